/*
 * An application-wide event filter that takes drags from other programs over one window and hands
 * their content to callbacks. SetWindow installs the filter; until then every event passes
 * through. On drag enter and on drop, the data is sorted into local files, plain text or nothing,
 * and that choice is kept in Offer through the drag moves. Only the drop itself calls OnFilesDrop
 * with the paths or OnTextDrop with the text.
 */
#include "mainwin/text_drop_target.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

QStringList LocalFiles(const QMimeData& data) {
  QStringList paths;
  for (const QUrl& url : data.urls())
    if (url.isLocalFile()) paths.append(url.toLocalFile());
  return paths;
}

}  // namespace

TVrTextDropTarget::TVrTextDropTarget(QObject* owner) : QObject(owner) {
  setObjectName(QStringLiteral("VrTextDropTarget1"));
}

void TVrTextDropTarget::SetWindow(QWidget* window) {
  // Only a window set earlier has the filter installed, so setting a second window does not
  // install it twice.
  if (FWindow) qApp->removeEventFilter(this);
  FWindow = window;
  if (!window) return;
  // Drops over any widget of the window come here first, the memo editors' included.
  window->setAcceptDrops(true);
  qApp->installEventFilter(this);
}

bool TVrTextDropTarget::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  auto* drop = static_cast<QDropEvent*>(event);
  // A drag with a source began inside this program and is left to the widgets. Returning true
  // below keeps the event from the widget under the cursor, so an editor does not also take the
  // text.
  if (!FWindow || !widget || widget->window() != FWindow || drop->source()) return false;
  const QMimeData& data = *drop->mimeData();
  // A file manager's drag names its files as text too: the files are what is meant.
  if (type != QEvent::DragMove)
    Offer = !LocalFiles(data).isEmpty()                    ? TOffer::Files
            : data.hasFormat(QStringLiteral("text/plain")) ? TOffer::Text
                                                           : TOffer::Nothing;
  if (Offer == TOffer::Nothing) {
    drop->ignore();
    return true;
  }
  drop->setDropAction(Qt::CopyAction);
  drop->accept();
  // Enter and move events only accept; nothing is handed on until the drop.
  if (type != QEvent::Drop) return true;
  if (Offer == TOffer::Files && OnFilesDrop) OnFilesDrop(LocalFiles(data));
  if (Offer == TOffer::Text && OnTextDrop) OnTextDrop(data.text());
  return true;
}
