/*
 * The panel holds a search bar, a status row and a results tree over a model it is given by
 * reference. It only asks for searches: the owner reads Query and CaseSensitive, runs the search,
 * and reports back through ShowRunning and ShowStatus. Typing restarts the single-shot Pause
 * timer, so SearchRequested fires kTypingPauseMs after the last edit. Return or a case toggle
 * fires it at once and stops the timer, so one request is not followed by a second. An event
 * filter on each control claims the navigation keys before the window's shortcuts and closes the
 * panel on Escape. The panel starts hidden until Open.
 */
#include "mainwin/search_results_panel.h"

#include "mainwin/search_hit_delegate.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

namespace {

// How long typing rests before the search starts by itself.
constexpr int kTypingPauseMs = 400;

// The keys the panel's own controls use, which the window would otherwise take as shortcuts.
bool IsPanelKey(const QKeyEvent& key) {
  // Keys with Ctrl, Alt or Meta are left to the window's shortcuts.
  if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  switch (key.key()) {
    case Qt::Key_Escape:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return true;
    default:
      return false;
  }
}

}  // namespace

TSearchResultsPanel::TSearchResultsPanel(QAbstractItemModel& results, QWidget* parent)
    : QWidget(parent),
      SearchText(new QLineEdit(this)),
      CaseSensitiveBox(new QCheckBox(QStringLiteral("大文字と小文字を区別する"), this)),
      CancelButton(new QPushButton(QStringLiteral("中止"), this)),
      Status(new QLabel(this)),
      Results(new QTreeView(this)),
      Pause(new QTimer(this)) {
  setObjectName(QStringLiteral("SearchResultsPanel"));
  SearchText->setObjectName(QStringLiteral("SearchText"));
  SearchText->setPlaceholderText(QStringLiteral("すべてのブックから検索"));
  SearchText->setClearButtonEnabled(true);
  CaseSensitiveBox->setObjectName(QStringLiteral("SearchCaseSensitive"));
  CancelButton->setObjectName(QStringLiteral("SearchCancel"));
  CancelButton->setEnabled(false);
  Status->setObjectName(QStringLiteral("SearchStatus"));
  Status->setTextFormat(Qt::PlainText);
  auto* close = new QToolButton(this);
  close->setObjectName(QStringLiteral("SearchClose"));
  close->setText(QStringLiteral("×"));
  close->setToolTip(QStringLiteral("閉じる (Esc)"));
  close->setAutoRaise(true);
  Results->setObjectName(QStringLiteral("SearchResults"));
  Results->setModel(&results);
  Results->setItemDelegate(new TSearchHitDelegate(Results));
  Results->setHeaderHidden(true);
  Results->setUniformRowHeights(true);
  Results->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Results->setExpandsOnDoubleClick(false);
  // Books come in expanded: what was found shows at once.
  connect(&results, &QAbstractItemModel::rowsInserted, Results, [this](const QModelIndex& parent, int first, int last) {
    // Only book rows are expanded; memo rows come in under their book in the same insertion.
    if (parent.isValid()) return;
    for (int row = first; row <= last; ++row) Results->expand(Results->model()->index(row, 0));
  });

  // Two rows, so that a narrow right pane neither squeezes the query nor widens the window.
  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(4, 2, 2, 0);
  bar->addWidget(SearchText, 1);
  bar->addWidget(CancelButton);
  bar->addWidget(close);
  auto* state = new QHBoxLayout;
  state->setContentsMargins(4, 0, 2, 2);
  state->setSpacing(8);
  state->addWidget(CaseSensitiveBox);
  Status->setWordWrap(true);
  state->addWidget(Status, 1);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addLayout(bar);
  column->addLayout(state);
  column->addWidget(Results, 1);

  Pause->setSingleShot(true);
  Pause->setInterval(kTypingPauseMs);
  connect(Pause, &QTimer::timeout, this, &TSearchResultsPanel::SearchRequested);
  // textEdited fires only for the user's edits, so the text that Open sets starts no search by
  // itself.
  connect(SearchText, &QLineEdit::textEdited, Pause, qOverload<>(&QTimer::start));
  connect(SearchText, &QLineEdit::returnPressed, this, [this] {
    Pause->stop();
    emit SearchRequested();
  });
  connect(CaseSensitiveBox, &QCheckBox::toggled, this, [this] {
    Pause->stop();
    emit SearchRequested();
  });
  connect(CancelButton, &QPushButton::clicked, this, &TSearchResultsPanel::CancelRequested);
  connect(close, &QToolButton::clicked, this, &TSearchResultsPanel::Close);
  connect(Results, &QTreeView::activated, this, &TSearchResultsPanel::HitActivated);
  // Tab goes along the bar, then into the results.
  const std::initializer_list<QWidget*> controls{SearchText, CaseSensitiveBox, CancelButton, close, Results};
  // Links each control to the next in the list, from the query field to the results.
  for (auto control = controls.begin(); control + 1 != controls.end(); ++control) setTabOrder(*control, *(control + 1));
  // Installed on every control, so the keys are claimed whichever of them has focus.
  for (QWidget* control : controls) control->installEventFilter(this);
  hide();
}

void TSearchResultsPanel::Open(const QString& proposal) {
  if (!proposal.isEmpty()) SearchText->setText(proposal);
  show();
  // The text is selected, so typing replaces the old or proposed query.
  SearchText->setFocus(Qt::ShortcutFocusReason);
  SearchText->selectAll();
}

QString TSearchResultsPanel::Query() const { return SearchText->text(); }

bool TSearchResultsPanel::CaseSensitive() const { return CaseSensitiveBox->isChecked(); }

void TSearchResultsPanel::ShowRunning(bool running) { CancelButton->setEnabled(running); }

void TSearchResultsPanel::ShowStatus(const QString& text) { Status->setText(text); }

bool TSearchResultsPanel::eventFilter(QObject* watched, QEvent* event) {
  // Accepting the override makes the key arrive as an ordinary key press in the focused control
  // instead of firing a window shortcut.
  if (event->type() == QEvent::ShortcutOverride && IsPanelKey(*static_cast<QKeyEvent*>(event))) {
    event->accept();
    return true;
  }
  // Escape closes the panel from any of its controls, including the results tree.
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    Close();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TSearchResultsPanel::Close() {
  // Stopping the timer keeps a pending typing pause from asking for a search after the panel has
  // closed.
  Pause->stop();
  hide();
  emit Closed();
}
