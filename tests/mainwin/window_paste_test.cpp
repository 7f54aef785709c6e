// Pasting what the clipboard holds into the memo editors, empty and non-text clipboards included.
#include "window_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

namespace {

// Selects what FillClipboard puts on the clipboard. Empty offers no format, ImageOnly offers only
// PNG-typed bytes with no text, and only Text gives a plain-text paste something to insert.
enum class TClipboard { Empty, ImageOnly, Text };

void FillClipboard(TClipboard content) {
  // A fresh QMimeData is built on every call and handed to the clipboard, so nothing from the
  // previous case carries over.
  auto* data = new QMimeData;
  if (content == TClipboard::ImageOnly) data->setData(QStringLiteral("image/png"), QByteArray("\x89PNG", 4));
  if (content == TClipboard::Text) data->setText(QStringLiteral("貼った"));
  QApplication::clipboard()->setMimeData(data);
}

}  // namespace

using PasteCommands = WindowTest;

TEST_F(PasteCommands, EmptyOrNonTextClipboardPastesNothingInBothViewsByKeyAndMenu) {
  Open({"abc"}, 0);
  for (const bool page : {false, true}) {
    if (page) ShowPage();
    QPlainTextEdit* editor = page ? PageEditor() : PileEditor(0);
    editor->setFocus();
    for (const bool byMenu : {false, true}) {
      // The loops run 2 views × 2 ways × 3 clipboards, 12 cases in all. SCOPED_TRACE names the
      // failing one.
      for (const TClipboard content : {TClipboard::Empty, TClipboard::ImageOnly, TClipboard::Text}) {
        SCOPED_TRACE(testing::Message() << "page " << page << ", menu " << byMenu << ", clipboard " << int(content));
        // Each case starts again from "abc" with the caret at the start. A text paste must give
        // "貼ったabc", and any other clipboard must leave "abc".
        editor->setPlainText(QStringLiteral("abc"));
        editor->moveCursor(QTextCursor::Start);
        FillClipboard(content);
        if (byMenu)
          Action("EditPaste1Item")->trigger();
        else
          Press(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Form->GetCurrent().Memo()->Text(), content == TClipboard::Text ? QStringLiteral("貼ったabc") : "abc");
        // canPaste must agree with the clipboard: it is true only when text is offered.
        EXPECT_EQ(editor->canPaste(), content == TClipboard::Text);
      }
    }
  }
}
