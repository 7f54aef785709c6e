/*
 * Checks that InstallQtJapanese makes Qt's own dialog buttons, file dialog strings and line-edit
 * context menu come out in Japanese while the default locale is US English. The fixture installs
 * the translator before each test, then removes it, deletes it and restores the system locale
 * afterwards, so an application object must exist before any test runs.
 */
#include "app/qt_japanese.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <memory>

namespace {

// Qt's texts while the program's translator is installed, under a locale that is not Japanese.
class QtJapaneseTest : public testing::Test {
 protected:
  void SetUp() override {
    // English is forced so that Japanese text can only have come from the installed translator,
    // not from the machine's locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Translator = InstallQtJapanese(*QCoreApplication::instance());
    ASSERT_NE(Translator, nullptr) << "Debian package qt6-translations-l10n is missing";
  }
  void TearDown() override {
    // Removed before it is deleted, so the application never keeps a pointer to a freed
    // translator; the caller owns the returned object.
    QCoreApplication::removeTranslator(Translator);
    delete Translator;
    QLocale::setDefault(QLocale::system());
  }

  QTranslator* Translator = nullptr;
};

TEST_F(QtJapaneseTest, DialogButtonsAreJapanese) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("q"),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  // startsWith allows any text after the word, such as a keyboard marker appended to the label.
  EXPECT_TRUE(box.button(QMessageBox::Yes)->text().startsWith(QStringLiteral("はい")));
  EXPECT_TRUE(box.button(QMessageBox::No)->text().startsWith(QStringLiteral("いいえ")));
  EXPECT_TRUE(box.button(QMessageBox::Cancel)->text().startsWith(QStringLiteral("キャンセル")));
}

TEST_F(QtJapaneseTest, FileDialogsAndEditMenusAreJapaneseToo) {
  // Only asks that the text differ from its English source, so any translation passes.
  EXPECT_NE(QCoreApplication::translate("QFileDialog", "Open"), QStringLiteral("Open"));
  QLineEdit edit(QStringLiteral("text"));
  const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
  QStringList texts;
  for (const QAction* action : menu->actions())
    if (!action->isSeparator()) texts << action->text();
  // Without this, a menu with no text entries would let the loop below pass with nothing checked.
  ASSERT_FALSE(texts.isEmpty());
  for (const QString& text : texts)
    EXPECT_FALSE(text.contains(QStringLiteral("Undo")) || text.contains(QStringLiteral("Paste")) ||
                 text.contains(QStringLiteral("Select All")))
        << text.toStdString();
}

}  // namespace
