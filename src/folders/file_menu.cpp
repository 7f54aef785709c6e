/*
 * Fills a menu with the book files under a root: the top-level entries go right after a target
 * action, a disabled "No Files" item shown only when the root has no entries. Folders become
 * submenus that list their contents the first time they open. Refresh deletes the previous
 * entries, reopens the root node with a fresh extension filter and builds them again; it runs on
 * each show of the menu for the popup and parent-click timings, or when the root is set for the
 * set-path timing. Every menu made here scrolls in one column.
 */
#include "folders/file_menu.h"

#include "folders/extension_filter.h"
#include "folders/folder_paths.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QProxyStyle>

namespace {

const QString kNoFiles = QStringLiteral("No Files");
const QString kEmptyFolder = QStringLiteral("ﾌｧｲﾙがありません");

// A folder of a thousand books would otherwise spread over columns past the screen's edge;
// one scrolling column keeps every entry within reach of the mouse and the keys.
class TScrollingMenuStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    // Returning 1 for the scrollable hint makes a long menu scroll instead of adding columns;
    // every other hint goes to the base style.
    if (hint == SH_Menu_Scrollable) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

void MakeScrolling(QMenu* menu) {
  // Widgets never own their style; this one lives as long as the application.
  static QStyle* const style = [] {
    auto* made = new TScrollingMenuStyle;
    // Parented to qApp, the one shared style is deleted with the application.
    made->setParent(qApp);
    return made;
  }();
  menu->setStyle(style);
}

}  // namespace

QString MenuText(const QString& name) {
  QString text = name;
  // A lone "&" would mark the next letter as a shortcut, so each is doubled: "A&B" becomes "A&&B"
  // and shows as "A&B".
  return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

TVopaFileMenu::TVopaFileMenu(QObject* owner)
    : QObject(owner), RootNode(std::make_unique<TVopaFileNode>(true, nullptr, QString())) {
  RootNode->SetSaveSort(false);
}

TVopaFileMenu::~TVopaFileMenu() { ClearItems(); }

void TVopaFileMenu::SetTargetMenu(QMenu* menu, QAction* target) {
  // The target may be set only once.
  Q_ASSERT_X(!Target, "TVopaFileMenu", "実行時の使い回しはなしよ");
  Menu = menu;
  Target = target;
  MakeScrolling(menu);
  target->setText(kNoFiles);
  target->setEnabled(false);
  // Hooking here covers a timing chosen before the menu was set.
  Hook();
}

void TVopaFileMenu::SetRefreshTiming(TVopaMenuRefreshTiming timing) {
  if (timing == Timing) return;
  // The old connection is dropped before hooking anew, so one is held at a time.
  Unhook();
  Timing = timing;
  Hook();
}

void TVopaFileMenu::Hook() {
  // Other timings connect nothing to the show.
  if (!Menu || (Timing != TVopaMenuRefreshTiming::tmrOnPopup && Timing != TVopaMenuRefreshTiming::tmrOnParentClick))
    return;
  // A popup and a submenu both announce themselves before they show.
  Trigger = connect(Menu, &QMenu::aboutToShow, this, &TVopaFileMenu::Refresh);
}

void TVopaFileMenu::Unhook() { disconnect(Trigger); }

void TVopaFileMenu::SetRootPath(const QString& path) {
  // An empty path clears the root without touching the node, and Refresh then opens nothing.
  if (path.isEmpty()) {
    FRootPath.clear();
    return;
  }
  QString normal = path;
  // A path that fails to normalize keeps the previous root.
  if (!NormalizeDir(normal, true)) return;
  FRootPath = normal;
  RootNode->SetPath(normal);
  if (Timing == TVopaMenuRefreshTiming::tmrOnSetPath) Refresh();
}

void TVopaFileMenu::SetFileExtention(const QString& extension) { FFileExtention = DottedExtension(extension); }

void TVopaFileMenu::ClearItems() {
  // The entries go before the nodes they show; a folder's entry goes with its submenu.
  for (const QPointer<QAction>& item : Items) {
    // Entries Qt already deleted are null and skipped.
    if (!item) continue;
    // Deleting a submenu deletes its menuAction with it, so the action is not deleted twice.
    if (QMenu* submenu = item->menu())
      delete submenu;
    else
      delete item.data();
  }
  Items.clear();
}

void TVopaFileMenu::Refresh() {
  if (!Menu || !Target) return;
  ClearItems();
  // Closing before the new filter is set makes Open list the root again under the current
  // extension.
  RootNode->Close();
  RootNode->SetFilter(ExtensionFilter(FFileExtention, HideExtention));
  if (!FRootPath.isEmpty()) RootNode->Open();
  const QList<QAction*> actions = Menu->actions();
  const qsizetype at = actions.indexOf(Target.data());
  // Entries go before the action after Target, so they sit just below it in order; with Target
  // last, a null before appends them.
  QAction* before = at + 1 < actions.size() ? actions[at + 1] : nullptr;
  for (const auto& child : RootNode->Children()) Items.emplace_back(AddItem(Menu, before, child.get()));
  Target->setVisible(RootNode->Children().empty());
}

QAction* TVopaFileMenu::AddItem(QMenu* menu, QAction* before, TVopaNode* node) {
  if (node->IsFolder()) {
    auto* submenu = new QMenu(MenuText(node->Caption()), menu);
    MakeScrolling(submenu);
    // The placeholder stays visible while the folder has no entries.
    QAction* placeholder = submenu->addAction(kEmptyFolder);
    placeholder->setEnabled(false);
    // Filled once, when first opened; the next rebuild makes a fresh submenu.
    auto fill = std::make_shared<QMetaObject::Connection>();
    *fill = connect(submenu, &QMenu::aboutToShow, this, [this, submenu, placeholder, node, fill] {
      // The handler disconnects itself so later shows keep the filled items; the shared_ptr lets
      // the lambda reach its own connection.
      disconnect(*fill);
      FillSubmenu(submenu, placeholder, node);
    });
    menu->insertMenu(before, submenu);
    return submenu->menuAction();
  }
  auto* item = new QAction(MenuText(node->Caption()), menu);
  const QString path = PathOf(node);
  connect(item, &QAction::triggered, this, [this, path] {
    // The path is copied when the item is built, so the click reports it without the node.
    if (OnFileItemClick) OnFileItemClick(path, this);
  });
  menu->insertAction(before, item);
  return item;
}

void TVopaFileMenu::FillSubmenu(QMenu* submenu, QAction* placeholder, TVopaNode* folder) {
  // A folder that fails to open keeps only its placeholder.
  if (!folder->Open()) return;
  // Nested items are not kept in Items; they go with their submenu.
  for (const auto& child : folder->Children()) AddItem(submenu, nullptr, child.get());
  placeholder->setVisible(folder->Children().empty());
}
