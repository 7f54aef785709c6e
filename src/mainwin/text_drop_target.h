#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <utility>

class QWidget;

// Receives plain text or files dragged from other programs and dropped anywhere on Window.
// Drags inside the program (text moved within a memo) are left to the widgets.
class TVrTextDropTarget : public QObject {
  Q_OBJECT
 public:
  using TTextDropEvent = std::function<void(const QString& text)>;
  using TFilesDropEvent = std::function<void(const QStringList& paths)>;

  explicit TVrTextDropTarget(QObject* owner);

  void SetWindow(QWidget* window);
  QWidget* Window() const { return FWindow; }
  void SetOnTextDrop(TTextDropEvent onDrop) { OnTextDrop = std::move(onDrop); }
  // Local files, as a file manager drags them; they win over the text that names them.
  void SetOnFilesDrop(TFilesDropEvent onDrop) { OnFilesDrop = std::move(onDrop); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class TOffer { Nothing, Text, Files };
  TTextDropEvent OnTextDrop;
  TFilesDropEvent OnFilesDrop;
  QPointer<QWidget> FWindow;
  // What the data being dragged offers.
  TOffer Offer = TOffer::Nothing;
};
