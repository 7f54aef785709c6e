/*
 * Implements the window fixture. Each test writes a book into a temporary home, starts the real
 * main window on it, and drives it with real key, mouse and wheel events. Each event is followed
 * by processing pending events, so the window reacts before the test checks anything. Saves go
 * through the file manager and are waited for explicitly. Free helpers build long unbroken texts
 * and read memo texts straight from a book file's bytes. TBoxAnswers answers message boxes on a
 * timer.
 */
#include "window_fixture.h"

#include "book/file_manager.h"
#include "test_support.h"
#include "view/display_cuts.h"
#include "view/pile_paper.h"
#include "view/pile_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

TBoxAnswers::TBoxAnswers() {
  Timer.callOnTimeout([this] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    // A box without a Cancel button counts as a report and its text is kept. Every box, question
    // or report, is then answered with OK.
    if (!box->button(QMessageBox::Cancel)) Reports << box->text();
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  });
  Timer.start(10);
}

// The window is destroyed at tear-down, before the fixture's temporary Home goes, so its closing
// writes still have a directory.
void WindowTest::TearDown() { Form.reset(); }

void WindowTest::WriteBook(const QString& relativePath, const QStringList& memoTexts) {
  TBook book;
  // Each text is appended at the current count, so the list order is top first.
  for (const QString& text : memoTexts) book.AddMemo(text, book.Count());
  book.SetPath(Home.filePath(relativePath));
  // The book's directory is created first, so Save has somewhere to write.
  QDir().mkpath(book.Dir());
  book.Save();
}

void WindowTest::Open(const QStringList& memoTexts, int current, QSize size) {
  ASSERT_TRUE(Home.isValid());
  // The window before writes its books at its close: before the new book is written, not over it.
  Form.reset();
  WriteBook(QStringLiteral("Books/Test.vopa"), memoTexts);
  Start(size);
  // -1 skips the selection, leaving no memo current.
  if (current >= 0) Form->GetCurrent().SelectMemoAt(current);
  QApplication::processEvents();
}

void WindowTest::Start(QSize size) {
  Form.reset();
  Form = std::make_unique<TForm1>(Root());
  // Errors left at shut-down would wait in message boxes nobody answers.
  Form->SetQuietShutdown(true);
  // An invalid size leaves the window where its settings file puts it.
  if (size.isValid()) Form->resize(size);
  Form->show();
  Form->activateWindow();
  // A failed ASSERT here only returns from Start; the calling test goes on.
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  // The autosave's first pass runs at the first idle moment: a test's own save must not find it
  // still writing, or that save would wait for the pass after it.
  QApplication::processEvents();
  WaitForSaves();
}

void WindowTest::Fill(const QStringList& texts, int current) {
  {
    // The guard spans both loops and ends before the selection. Removal runs from the last index
    // down, so the indices still to remove stay valid.
    TUpdateGuard update(Form->GetMemoCommands());
    for (int index = Book().Count() - 1; index >= 0; --index) Form->GetCurrent().RemoveMemo(index);
    for (const QString& text : texts) Form->GetCurrent().InsertMemo(text, Book().Count(), nullptr);
  }
  Form->GetCurrent().SelectMemoAt(current);
}

QStringList WindowTest::Texts(const TBook& book) {
  QStringList texts;
  for (int index = 0; index < book.Count(); ++index) texts << book.MemoAt(index)->Text();
  return texts;
}

QStringList TextsInBookFile(const QString& path) {
  const QByteArray bytes = ReadBytes(path);
  const QByteArray open("<text>");
  const QByteArray close("</text>");
  QStringList texts;
  // Takes the bytes between each "<text>" and the next "</text>" as UTF-8, without unescaping. An
  // unclosed tag ends the scan. For example, "<text>ab</text><text>c</text>" gives "ab", "c".
  for (qsizetype start = bytes.indexOf(open); start >= 0; start = bytes.indexOf(open, start)) {
    start += open.size();
    const qsizetype end = bytes.indexOf(close, start);
    if (end < 0) break;
    texts << QString::fromUtf8(bytes.mid(start, end - start));
  }
  return texts;
}

QString UnbrokenLine(int length) {
  const QString pattern = QStringLiteral("日本語textあいうABC漢字mixed");
  QString line;
  while (line.size() < length) line += pattern;
  return line.left(length);
}

// "first line" is 10 characters plus one unit for the break, so the second line starts at 11.
// NEEDLE then follows kDisplayBlockLimit - 3 characters, which leaves three of its letters before
// the cut.
int NeedleAcrossACutAt() { return 11 + kDisplayBlockLimit - 3; }  // the line starts at 11

QString MemoWithNeedleAcrossACut() {
  return QStringLiteral("first line\r\n") + UnbrokenLine(kDisplayBlockLimit - 3) + QStringLiteral("NEEDLE") +
         UnbrokenLine(kDisplayBlockLimit) + QStringLiteral("\r\nlast");
}

TPileView& WindowTest::Pile() const { return static_cast<TPileView&>(*Form->GetPileView()); }

TQumColListBox& WindowTest::List() const { return *Child<TQumColListBox>("QumColListBox1"); }

QPlainTextEdit* WindowTest::FocusedEditor() const { return qobject_cast<QPlainTextEdit*>(QApplication::focusWidget()); }

QPlainTextEdit* WindowTest::PileEditor(int index) const {
  // qobject_cast gives null when the paper's control is not a QPlainTextEdit.
  return qobject_cast<QPlainTextEdit*>(Pile().Papers().at(size_t(index))->Control.data());
}

void WindowTest::Enter(int index, int caret) {
  Form->GetCurrent().SelectMemoAt(index);
  if (Form->GetCurrentView() == Form->GetPageView()) {
    QPlainTextEdit* editor = PageEditor();
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(ToDocumentPosition(*editor->document(), caret));
    editor->setTextCursor(cursor);
    editor->setFocus();
    QApplication::processEvents();
    return;
  }
  auto* paper = static_cast<TSimplePilePaper*>(Pile().CurrentPaper());
  // The editor must exist before the caret is set and focus given.
  paper->EnsureEditor();
  paper->SetCaret(caret);
  paper->DoCommand(pcFocus);
  QApplication::processEvents();
}

// -1 when no plain text editor holds the focus.
int WindowTest::Caret() const { return FocusedEditor() ? FocusedEditor()->textCursor().position() : -1; }

int WindowTest::CaretTopInPile() const {
  const QPlainTextEdit* editor = PileEditor(CurrentIndex());
  // Maps the cursor rectangle's top from the editor into the pile sheet's coordinates.
  return editor->mapTo(Pile().Sheet(), editor->cursorRect().topLeft()).y();
}

bool WindowTest::CaretInSight() const {
  const int y = CaretTopInPile();
  // In sight only when the caret's top is not above the sheet and its bottom not below it.
  return y >= 0 && y + PileEditor(CurrentIndex())->cursorRect().height() <= Pile().Sheet()->height();
}

int WindowTest::ScrollPos() const { return Pile().ScrollBox()->verticalScrollBar()->value(); }

void WindowTest::SetScrollPos(int position) { Pile().ScrollBox()->verticalScrollBar()->setValue(position); }

void WindowTest::ShowPage() {
  Click(Child<QAbstractButton>("MiniPileViewBtn"));
  ASSERT_EQ(Form->GetCurrentView(), Form->GetPageView());
}

void WindowTest::Press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  // Keys go to the window when nothing has focus.
  QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : Form.get();
  QTest::keyClick(target, key, modifiers);
  QApplication::processEvents();
}

void WindowTest::Type(const char* text) {
  QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : Form.get();
  QTest::keyClicks(target, QString::fromLatin1(text));
  QApplication::processEvents();
}

void WindowTest::Click(QWidget* widget) {
  QTest::mouseClick(widget, Qt::LeftButton);
  QApplication::processEvents();
}

void WindowTest::Wheel(int notches, Qt::KeyboardModifiers modifiers, QWidget* over, Qt::MouseButtons buttons) {
  QWidget* target = over ? over : Pile().ScrollBox()->viewport();
  const QPointF at(target->width() / 2.0, target->height() / 2.0);
  // Each notch is a 120-unit angle delta, sent at the widget's centre; positive notches scroll up.
  QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, notches * 120), buttons, modifiers,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &event);
  QApplication::processEvents();
}

void WindowTest::WaitForSaves() { Form->GetFileManager()->WaitForSaves(); }

void WindowTest::SaveWithKeys() {
  Press(Qt::Key_S, Qt::ControlModifier);
  // Each try first waits for the pass in flight, since the key's pass may queue behind an
  // autosave. qWaitFor repeats until no open book is modified or its timeout ends.
  const bool written = QTest::qWaitFor([this] {
    WaitForSaves();
    const auto& books = Form->GetFileManager()->Files();
    return std::none_of(books.begin(), books.end(), [](const auto& book) { return book->Modified(); });
  });
  EXPECT_TRUE(written) << "a book is still to be written";
}
