#pragma once

#include <QDateTime>
#include <QString>

// The names the files on disk are made of: every reader, writer and command that spells a
// file name, an option or an element of a book file uses these.

// The extension of a book file; the folder tree, the menus and every command that names a book
// file use this one.
inline const QString kBookExtension = QStringLiteral(".vopa");

// Files the program names itself.
inline const QString kSortFileName = QStringLiteral("VopaSort.dat");
inline const QString kTrashFileName = QStringLiteral("Trash") + kBookExtension;
// The folder of earlier versions of books, in the extra folder: apart from the books, so that
// deleting or syncing the book folder never takes the history with it.
inline const QString kHistoryFolderName = QStringLiteral("History");
inline const QString kNewBookFileName = QStringLiteral("NewBook") + kBookExtension;
// The books made when there is none to open: "Book1.vopa", "Book2.vopa", ...
inline QString NumberedBookFileName(int n) { return QStringLiteral("Book%1").arg(n) + kBookExtension; }
// A book saved aside because its own file could not be written: "<title> (rescued <stamp>).vopa".
inline QString RescueFileName(const QString& title, const QDateTime& when) {
  return QStringLiteral("%1 (rescued %2)%3")
      .arg(title, when.toString(QStringLiteral("yyyyMMdd-HHmmss")), kBookExtension);
}
// A book's own version written beside its file when another writer changed the file first:
// "<title> (競合 <stamp>)", before any number and the extension.
inline QString ConflictTitle(const QString& title, const QDateTime& when) {
  return QStringLiteral("%1 (競合 %2)").arg(title, when.toString(QStringLiteral("yyyyMMdd-HHmmss")));
}
// What is appended to a file kept aside: unreadable ones are moved, damaged ones copied.
inline const QString kUnreadableSuffix = QStringLiteral(".unreadable");
inline const QString kDamagedSuffix = QStringLiteral(".damaged");

// Elements of a book file. Earlier-form files keep options in header blocks and text in "MemoText".
inline constexpr char kXmlBook[] = "VopaMemoBook";
inline constexpr char kXmlMemo[] = "Memo";
inline constexpr char kXmlText[] = "text";
inline constexpr char kXmlBookHeader[] = "BookHeader";
inline constexpr char kXmlMemoHeader[] = "MemoHeader";
inline constexpr char kXmlMemoText[] = "MemoText";

// Book option names and values.
inline const QString kOptSaveVersion = QStringLiteral("SaveVirsion");
inline const QString kOptCreateDateTime = QStringLiteral("CreateDateTime");
inline const QString kOptCreator = QStringLiteral("Creator");
// The memos taken out of the book lately (see TRemovedMemos).
inline const QString kOptRemovedMemos = QStringLiteral("RemovedMemos");
inline const QString kTypeBook = QStringLiteral("Book");
inline const QString kTypeTrash = QStringLiteral("Trash");

// Memo option names.
inline const QString kOptType = QStringLiteral("Type");
inline const QString kOptTitle = QStringLiteral("Title");
inline const QString kOptTrashDateTime = QStringLiteral("TrashDateTime");
inline const QString kOptTransfered = QStringLiteral("Transfered");
inline const QString kOptImported = QStringLiteral("Imported");
// A memo's identity across versions of its book's files, and the identities of the memos
// joined into it, separated by blanks.
inline const QString kOptId = QStringLiteral("ID");
inline const QString kOptJoinedIds = QStringLiteral("JoinedIDs");
// A memo's version (see TMemoRev), and the time a merge kept it beside another machine's
// version of the same memo changed at the same time.
inline const QString kOptRev = QStringLiteral("Rev");
inline const QString kOptConflict = QStringLiteral("Conflict");

// The "Type" option values the program writes for memos, and the value of a set mark
// ("Transfered", "Imported").
inline const QString kTypeTextMemo = QStringLiteral("Memo");
inline const QString kTypeAAMemo = QStringLiteral("AA");
inline const QString kOptionTrue = QStringLiteral("True");
