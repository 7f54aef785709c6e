/*
 * Builds the program's user-facing texts, each a function in Msg that fills a fixed Japanese
 * template from its arguments with QString::arg. The functions share no state and can be called in
 * any order. Placeholders are numbered in the order each template shows them, so some functions
 * pass their arguments in a different order or work out a number before filling it in.
 */
#pragma once

#include "book/book_format.h"

#include <QString>
#include <QtGlobal>

// Every text the program tells the user, grouped by where it is shown. Each is a function,
// with the parts it names as arguments, so a caller never fills in a template itself.
// Captions stay in the tables and panels that build them: main_actions.cpp, main_menus.cpp, settings_dialog.cpp.
namespace Msg {

// The program's own name, as titles and the default window caption show it.
inline QString ProgramName() { return QStringLiteral("ヴォパメモ"); }

// Names the program gives to what the user has not named yet.
inline QString NewMemoTitle() { return QStringLiteral("新規メモ"); }
// BlankArt is the last part of this title on its own.
inline QString ArtMemoTitle() { return QStringLiteral("(´･ω･`)ﾑﾀﾞｲ"); }
inline QString BlankArt() { return QStringLiteral("ﾑﾀﾞｲ"); }
inline QString NewFolderName() { return QStringLiteral("新規フォルダ"); }
// A restored book whose name was taken meanwhile: the first free of "<title> (復元)", then
// "<title> (復元) 2", 3, ...
inline QString RestoredBookTitle(const QString& title, int number) {
  // A number of 0 or 1 gives the plain form; from 2 the number follows: ("Notes", 3) gives "Notes
  // (復元) 3". Nothing here checks that the name is free; the caller counts up.
  return number < 2 ? QStringLiteral("%1 (復元)").arg(title) : QStringLiteral("%1 (復元) %2").arg(title).arg(number);
}

// Failures no command expected.
inline QString OutOfMemory() { return QStringLiteral("メモリが足りないため、処理を続けられませんでした。"); }
// what follows the colon as given, with nothing added after it.
inline QString UnexpectedError(const QString& what) {
  return QStringLiteral("予期しないエラーが起きました: %1").arg(what);
}

// Why a file could not be read, and what the user is told about it.
inline QString NoReadPermission() { return QStringLiteral("読み取りの権限がありません"); }
// These reason phrases have no closing full stop, so they fit into slots such as CannotOpenFile's
// "%2。".
inline QString FileMissing() { return QStringLiteral("ファイルがありません"); }
inline QString LinkLoop() { return QStringLiteral("リンクが循環しています"); }
inline QString IsAFolder() { return QStringLiteral("フォルダです"); }
inline QString NotARegularFile() { return QStringLiteral("通常のファイルではありません"); }
// limitMb is printed as a plain integer; no unit conversion happens here, and TooLargeForText
// takes the same form.
inline QString FileTooLarge(qint64 limitMb) {
  return QStringLiteral("ファイルが大きすぎます (上限 %1 MB)").arg(limitMb);
}
inline QString TooLargeForText(qint64 limitMb) {
  return QStringLiteral("テキストとして読むには大きすぎます (上限 %1 MB)").arg(limitMb);
}
inline QString CannotOpenFile(const QString& path, const QString& reason) {
  // The two-argument arg fills %1 and %2 in one pass, so a percent sign and digit inside path is
  // shown as written instead of taking the reason's place.
  return QStringLiteral("%1 を開けません: %2。").arg(path, reason);
}

// Opening a book: refusals, files kept aside and the note on a repaired book.
inline QString NotABook(const QString& path, const QString& rootName) {
  // rootName is shown in double quotes, so an empty root name appears as "".
  return QStringLiteral("%1 はブックではありません (ルート要素 \"%2\")。").arg(path, rootName);
}
inline QString NotATextFile(const QString& path) {
  return QStringLiteral("%1 はテキストファイルではないため、読み込めません。").arg(path);
}
inline QString CannotKeepAside(const QString& path) {
  return QStringLiteral("%1 を読めず、退避もできませんでした。").arg(path);
}
inline QString CannotKeepDamagedCopy(const QString& path, const QString& aside) {
  // aside is where the original would have been kept; the message says the book is not opened.
  return QStringLiteral("%1 は壊れていますが、元のファイルを %2 に残せないため開きません。").arg(path, aside);
}
inline QString RepairedBookOpened(const QString& path, const QString& aside, int memoCount) {
  // The paths fill %1 and %2 in one pass; the separate arg then fills %3, the lowest marker left,
  // with the memo count.
  return QStringLiteral("%1 は壊れていました。元のファイルを %2 として残し、読めたメモ %3 件を開きました。")
      .arg(path, aside)
      .arg(memoCount);
}

// Saving, creating and deleting book files.
inline QString DiskFull(const QString& path) {
  return QStringLiteral("ディスクの空き容量が足りないため保存できません: %1").arg(path);
}
inline QString CannotSaveBook(const QString& path, const QString& reason) {
  // The reason goes on a second line, after the path.
  return QStringLiteral("ブックを保存できません: %1\n%2").arg(path, reason);
}
inline QString BookFolderUnreachable(const QString& path, const QString& root) {
  // root is the missing book folder; the message says path was not saved.
  return QStringLiteral("%1 を保存していません: ブックのフォルダ %2 が見つかりません。").arg(path, root);
}
inline QString NotSavedBeforeTarget(const QString& path, const QString& target) {
  // target is the book a memo was being moved into; since it could not be saved, path was not
  // saved either.
  return QStringLiteral("%1 は、メモの移し先 %2 を保存できないため保存していません。").arg(path, target);
}
inline QString FileWriteProtected(const QString& path) {
  return QStringLiteral("%1 は書き込みが禁止されているため、変更も削除もできません。").arg(path);
}
inline QString FolderWriteProtected(const QString& path, const QString& folder) {
  // %1 appears twice in the template, and both places get path.
  return QStringLiteral("%1 のあるフォルダ %2 は書き込みが禁止されているため、%1 を変更も削除もできません。")
      .arg(path, folder);
}
// Both messages end in a full stop, so they can stand as whole sentences.
inline QString AlreadyExists(const QString& path) { return QStringLiteral("%1 は既にあります。").arg(path); }
inline QString CannotDelete(const QString& path) { return QStringLiteral("%1 を削除できませんでした。").arg(path); }

// Rescue files written for books that could not be saved.
inline QString CannotWriteRescueFile(const QString& path, const QString& error) {
  // path is the book that was not saved; error follows the colon.
  return QStringLiteral("%1 の退避ファイルも書けませんでした: %2").arg(path, error);
}
inline QString MemosRescuedTo(const QString& path, const QString& rescueFile) {
  // rescueFile is the file the memos were written to instead.
  return QStringLiteral("%1 のメモは %2 に書き出しました。").arg(path, rescueFile);
}

// Files of the folder tree and the program's own.
inline QString CannotWriteSortFile(const QString& path, const QString& error) {
  // The error goes on its own line after the sort-order file's path.
  return QStringLiteral("並び順のファイル %1 を書き込めませんでした。\n%2").arg(path, error);
}
inline QString CannotWriteSettings(const QString& path, const QString& error) {
  // The settings path is shown in double quotes, then the error after a colon.
  return QStringLiteral("設定ファイル \"%1\" を書き込めません: %2").arg(path, error);
}
inline QString CannotCreateFolder(const QString& path) {
  return QStringLiteral("フォルダ %1 を作成できません。").arg(path);
}

// The command line, answered on the terminal.
inline QString UnknownOption(const QString& option) { return QStringLiteral("不明なオプションです: %1").arg(option); }
// The command to run is written into the text as "vopamemo --help".
inline QString SeeHelp() { return QStringLiteral("使い方は vopamemo --help で表示できます。"); }
inline QString CannotReachRunningInstance() { return QStringLiteral("起動中のヴォパメモに接続できませんでした。"); }
inline QString Usage() {
  // The only placeholder, %1, in the second paragraph, becomes the book extension; the option list
  // is fixed text and has to be changed here when the options change.
  return QStringLiteral(
             "使い方: vopamemo [オプション] [ブックファイル...]\n"
             "\n"
             "ヴォパメモを起動します。ブックファイル (%1) を指定すると、そのブックを開きます。\n"
             "テキストファイルなどブックファイルでないものは、元のファイルを変えずに新しいブックとして読み込みます。\n"
             "ヴォパメモがすでに起動しているときは、そのウィンドウで開きます。\n"
             "\n"
             "オプション:\n"
             "  -h, --help     この使い方を表示して終了します\n"
             "  -v, --version  バージョンを表示して終了します\n"
             "  --             これより後はすべてファイル名として扱います\n"
             "\n"
             "Qt の標準オプション (-platform, -style など) も使えます。\n")
      .arg(kBookExtension);
}

// Start-up: the data folders, the settings file and the trash.
inline QString DataFoldersInUse(const QString& bookDir, const QString& trashDir) {
  // Both folders are named, and the text says another running instance is using them.
  return QStringLiteral("ブックフォルダ %1 (またはごみ箱のフォルダ %2) は、起動中の別のヴォパメモが使っています。")
      .arg(bookDir, trashDir);
}
inline QString CannotReadSettings(const QString& path, const QString& reason) {
  // The reason is in parentheses, and the text says the program starts with default settings.
  return QStringLiteral("設定ファイル %1 を読めませんでした (%2)。既定の設定で始めます。").arg(path, reason);
}
inline QString SettingsKeptAsideAs(const QString& aside) {
  // Used after a settings failure, naming where the original file was kept.
  return QStringLiteral("元のファイルは %1 として残しました。").arg(aside);
}
inline QString NotBookForm() { return QStringLiteral("ブックの形式ではありません。"); }
// The aside name comes first, the reason on a second line.
inline QString TrashReplaced(const QString& aside, const QString& reason) {
  return QStringLiteral("ごみ箱のファイルを読めなかったため、%1 として残し、新しいごみ箱を作りました。\n%2")
      .arg(aside, reason);
}

// Shut-down: a book that could not be saved, and where its memos are.
inline QString NotSavedMemosStayInFile(const QString& path, const QString& error) {
  // The error is in parentheses; the text says all memos remain in that file.
  return QStringLiteral("%1 を保存できませんでした (%2)。メモはどれもそのファイルに残っています。").arg(path, error);
}
inline QString NotSavedMemosRescuedTo(const QString& path, const QString& error, const QString& rescueFile) {
  // All three arguments fill in one pass: the book path, the error in parentheses, then the rescue
  // file.
  return QStringLiteral("%1 を保存できませんでした (%2)。メモは %3 に書き出しました。").arg(path, error, rescueFile);
}
inline QString NotSavedRescueFailed(const QString& path, const QString& error, const QString& rescueError) {
  // rescueError follows as a sentence of its own, after the full stop that closes the first one.
  return QStringLiteral("%1 を保存できませんでした (%2)。%3").arg(path, error, rescueError);
}

// Autosave notes in the bottom bar.
inline QString HistoryNotKept(const QString& folder, const QString& reason) {
  // folder is where earlier versions were to be kept; the text adds that saving memos goes on as
  // before.
  return QStringLiteral("以前の版を %1 に残せませんでした: %2。メモの保存はこれまでどおり続けます。")
      .arg(folder, reason);
}
// Ends with an ellipsis character, since the retry is still going on.
inline QString SaveRetrying() { return QStringLiteral("保存できません。再試行しています…"); }
inline QString SaveWorksAgain() { return QStringLiteral("保存できるようになりました。"); }

// Books changed on disk by other writers.
inline QString MergedFromElsewhere(const QString& title) {
  // title is the book whose changes from another machine were taken in.
  return QStringLiteral("他の端末での変更を取り込みました: %1").arg(title);
}
inline QString DiskChangesCaption() { return QStringLiteral("ディスク上の変更"); }
// Titles of memos kept twice, at most a few of them named.
inline QString KeptBothVersions(const QString& title, const QStringList& memos) {
  // At most five titles are named; the rest are only counted.
  constexpr qsizetype kNamed = 5;
  // The template wraps %2 in 「」, so joining with 」「 shows each title in its own brackets: {"a",
  // "b"} becomes 「a」「b」.
  QString names = memos.mid(0, kNamed).join(QStringLiteral("」「"));
  // With seven titles, the first five are named and the count 2 of the rest follows "ほか".
  if (memos.size() > kNamed) names += QStringLiteral("」ほか %1 件「").arg(memos.size() - kNamed);
  return QStringLiteral(
             "「%1」で、ほかの端末でも同時に変更されたメモがありました。両方の版を残しています。"
             "もう一方の版は、元のメモのすぐ下の「%2」です。")
      .arg(title, names);
}
inline QString UnmergeableKeptBeside(const QString& title, const QString& besideTitle) {
  // besideTitle is the book this program's changes were saved under instead; the text says the
  // file is taken in once it can be read.
  return QStringLiteral(
             "「%1」のファイルは、ほかのプログラムが書いている途中か、ブックとして読めない内容になっていました。"
             "このプログラムでの変更は「%2」に保存しました。ファイルが読めるようになりしだい取り込みます。")
      .arg(title, besideTitle);
}
inline QString DamagedChangeKeptAside(const QString& title, const QString& aside) {
  // aside is where the still-damaged file was copied; the text says what could be read was taken
  // into this book.
  return QStringLiteral(
             "「%1」のファイルは、ほかのプログラムが書いたあとも壊れたままでした。そのファイルは %2 に写して残し、"
             "読めたところまでをこのブックに取り込みました。")
      .arg(title, aside);
}
inline QString RelinkedKeptBeside(const QString& title, const QString& besideTitle) {
  // The text says the link target is neither read nor overwritten, and that saving goes to
  // besideTitle from now on.
  return QStringLiteral(
             "「%1」のファイルがほかの場所へのリンクに置き換えられていました。リンク先は読み込みも上書きもせず、"
             "このブックは同じフォルダの「%2」に保存しました。これからはそちらに保存します。")
      .arg(title, besideTitle);
}
inline QString WrittenAgainAtItsPlace(const QString& path) {
  // path had vanished from disk and was written again at the same place.
  return QStringLiteral("%1 はディスク上から消えていたため、元の場所に保存し直しました。").arg(path);
}
inline QString CannotReloadFromDisk(const QString& path, const QString& reason) {
  // The text says the open contents stay as they are; the reason goes on a second line.
  return QStringLiteral("%1 はディスク上で変更されましたが、読み込めませんでした。開いている内容はそのままです。\n%2")
      .arg(path, reason);
}
inline QString BookFolderOutOfReach(const QString& folder) {
  // The text says all memos stay open and nothing is written to disk until folder comes back.
  return QStringLiteral(
             "ブックのフォルダ %1 に届きません (ドライブが外れたか、同期の途中かもしれません)。"
             "メモはすべて開いたまま残し、フォルダが戻るまでディスクには何も書きません。")
      .arg(folder);
}
// The counterpart of BookFolderOutOfReach: saving starts again.
inline QString BookFolderBack() { return QStringLiteral("ブックのフォルダが戻りました。保存を再開します。"); }

// Book and folder commands of the books pane.
inline QString LineBreakInName() { return QStringLiteral("名前に改行は使えません。"); }
inline QString CannotMakeFolder(const QString& path) {
  // Unlike CannotCreateFolder, this one is for the books pane's folder commands.
  return QStringLiteral("フォルダ %1 を作れませんでした。").arg(path);
}
// Captions and prompts of the name dialogs; the new-folder caption reads the same as
// NewFolderName.
inline QString RenameFolderCaption() { return QStringLiteral("フォルダ名変更"); }
inline QString NewFolderCaption() { return QStringLiteral("新規フォルダ"); }
inline QString RenameFolderPrompt() { return QStringLiteral("新しいフォルダ名を入力してください。"); }
inline QString BookTitleCaption() { return QStringLiteral("ブックタイトル"); }
inline QString BookTitlePrompt() { return QStringLiteral("ブックのタイトルを入力してください。"); }
inline QString BookNotDeleted(const QString& title, const QString& reason) {
  // The book's title comes first, the reason on a second line.
  return QStringLiteral("ブック %1 は削除しませんでした。\n%2").arg(title, reason);
}
inline QString CannotOpenOrTrashBook(const QString& path) {
  // One message covers both cases: the book could not be opened, or could not be moved to the
  // trash.
  return QStringLiteral("ブック %1 を開けないか、ごみ箱へ移せません。").arg(path);
}
inline QString DeleteFolderCaption() { return QStringLiteral("フォルダの削除"); }
// The question covers the folder and everything in it.
inline QString DeleteFolderQuestion() { return QStringLiteral("フォルダとその中身を削除しますか？"); }
inline QString FolderNotDeleted(const QString& path, const QString& reason) {
  // Refused outright: nothing is deleted; FolderPartlyDeleted is for a deletion that stopped
  // partway.
  return QStringLiteral("フォルダ %1 は削除しませんでした。\n%2").arg(path, reason);
}
inline QString FolderPartlyDeleted(const QString& path) {
  return QStringLiteral("フォルダ %1 を削除しきれませんでした。").arg(path);
}
inline QString BookNotRestored(const QString& path, const QString& reason) {
  // The book's path comes first, the reason on a second line.
  return QStringLiteral("ブック %1 を復元できませんでした。\n%2").arg(path, reason);
}
inline QString EmptyTrashQuestion(int memoCount) {
  // memoCount is the number of memos that would be removed for good.
  return QStringLiteral("ごみ箱の %1 件のメモを完全に削除しますか？").arg(memoCount);
}

// Memo commands.
inline QString MemoTitleCaption() { return QStringLiteral("メモタイトル変更"); }
// The reason goes on a second line after the refusal.
inline QString MemoTitlePrompt() { return QStringLiteral("メモのタイトルを入力してください。"); }
inline QString MemoNotMoved(const QString& reason) {
  return QStringLiteral("メモを移しませんでした。\n%1").arg(reason);
}

// Earlier versions of a memo and of a book.
inline QString MemoVersionsCaption(const QString& memoTitle) { return QStringLiteral("以前の版 - %1").arg(memoTitle); }
// Both captions put the title after a dash.
inline QString BookVersionsCaption(const QString& bookTitle) {
  return QStringLiteral("ブックの以前の版 - %1").arg(bookTitle);
}
// Shown while the versions are searched for and while one is read.
inline QString VersionsSearching() { return QStringLiteral("検索中..."); }
inline QString VersionReading() { return QStringLiteral("読み込み中..."); }
inline QString NoMemoVersions() { return QStringLiteral("以前の版はありません"); }
inline QString VersionSameAsNow() { return QStringLiteral("今のテキストと同じです。"); }
// %1 is the total of both counts: 2 lines only in the earlier version and 3 only now gives 5, 2,
// 3.
inline QString VersionDiffers(int onlyEarlier, int onlyNow) {
  return QStringLiteral(
             "今のテキストと %1 行違います (この版だけの行 %2、今だけの行 %3)。色の付いた行がこの版だけの行です。")
      .arg(onlyEarlier + onlyNow)
      .arg(onlyEarlier)
      .arg(onlyNow);
}
inline QString BookVersionUnreadable(const QString& reason) {
  // The reason follows the colon.
  return QStringLiteral("この版は読めませんでした: %1").arg(reason);
}
inline QString BookVersionDamaged(int line, int memoCount) {
  // line is where the damage starts; memoCount counts the memos read before it.
  return QStringLiteral("この版は %1 行目から壊れています。その前までに読めたメモ %2 件を表示しています。")
      .arg(line)
      .arg(memoCount);
}
inline QString BookVersionNotRestored(const QString& path, const QString& reason) {
  // path is where the earlier version was to be restored; the reason goes on a second line.
  return QStringLiteral("以前の版を %1 として復元できませんでした。\n%2").arg(path, reason);
}

// The find bar of the current book.
inline QString FindCount(int number, int count) { return QStringLiteral("%1 / %2 件").arg(number).arg(count); }
// FindCount shows "number / count 件", so the caller passes the 1-based position.
inline QString FindNothing() { return QStringLiteral("見つかりません"); }
// The two wrap notes differ only in direction: one wraps from the end to the top, the other from
// the top to the end.
inline QString FindWrappedToTop() { return QStringLiteral("末尾まで検索したので先頭から検索しました"); }
inline QString FindWrappedToBottom() { return QStringLiteral("先頭まで検索したので末尾から検索しました"); }

// Number fields: what they take, told when they refuse an entry.
inline QString NumberRange(int low, int high) {
  // Both bounds are shown, which suggests they are inclusive; the caller sets them.
  return QStringLiteral("%1 から %2 までの数を入れてください。").arg(low).arg(high);
}

// Text in and out: the file dialogs and their failures.
inline QString OpenDialogCaption() { return QStringLiteral("読み込み"); }
inline QString SaveAsTextCaption() { return QStringLiteral("テキストファイルに書き出し"); }
// Both %1 markers become the book extension: once in the visible name and once after "*" in the
// pattern, which ends with a catch-all filter.
inline QString OpenDialogFilter() {
  return QStringLiteral("メモファイル(%1),テキストファイル(.txt) (*%1 *.txt);;すべてのファイル (*)")
      .arg(kBookExtension);
}
// The file types of the export, one for each encoding it writes.
inline QString Utf8TextFilter() { return QStringLiteral("テキストファイル UTF-8 (*.txt)"); }
// One filter per encoding; the export takes the encoding from the filter chosen.
inline QString Cp932TextFilter() { return QStringLiteral("テキストファイル Shift_JIS (*.txt)"); }
inline QString CannotWriteTextFile(const QString& path, const QString& error) {
  return QStringLiteral("テキストファイル %1 に書き出せませんでした。\n%2").arg(path, error);
}

// Find in all books: the results panel.
inline QString SearchRunning(int searched, int total) {
  // searched counts the books done so far, out of total.
  return QStringLiteral("検索中... %1 / %2 冊").arg(searched).arg(total);
}
inline QString SearchDone(int memos, int books) {
  // The template names the books before the memos, so books is filled first even though memos
  // comes first in the call.
  return QStringLiteral("%1 冊のブックの %2 件のメモが見つかりました。").arg(books).arg(memos);
}
inline QString SearchFoundNothing() { return QStringLiteral("見つかりません"); }
// searched and total show how far the search had got before it was cancelled.
inline QString SearchCancelled(int searched, int total) {
  return QStringLiteral("中止しました (%1 / %2 冊を検索)。").arg(searched).arg(total);
}
// The reason follows the colon.
inline QString BookNotSearched(const QString& reason) { return QStringLiteral("検索できませんでした: %1").arg(reason); }
inline QString BookSearchedUpToDamage(const QString& bookTitle, int line, int memoCount) {
  // As BookVersionDamaged, but it names the book and says only the memos read before the damage
  // were searched.
  return QStringLiteral("%1 は %2 行目から壊れています。その前までに読めたメモ %3 件だけを検索しました。")
      .arg(bookTitle)
      .arg(line)
      .arg(memoCount);
}
inline QString SearchMatchCount(int matches) { return QStringLiteral("%1 件").arg(matches); }
// Shown when a found memo changed after the search; the text asks the user to search again.
inline QString FoundMemoGone() {
  return QStringLiteral("このメモは検索の後で変わったため、開けませんでした。もう一度検索してください。");
}

}  // namespace Msg
