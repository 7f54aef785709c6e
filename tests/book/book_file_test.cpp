/*
 * Tests that books save to and load from files exactly. A fixture file fixes the written byte
 * layout, round trips keep texts and options, big files split into pieces read the same as a
 * single read, and earlier forms, plain text, UTF-16 text and binary files are either loaded or
 * refused. BookFileTest owns a temporary directory. Its helpers write bytes there, save books into
 * it and load files back through SetPath then LoadClean, so each helper-loaded book is expected to
 * report success. Failure cases call Load directly, catch EVopaError to check the message, and
 * check that the book stayed empty.
 */
#include "book/book.h"
#include "book/book_file_reader.h"
#include "book/vopa_error.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <functional>
#include <utility>

namespace {

// Every helper puts its files in Dir, so each test's files go away with its own temporary
// directory.
class BookFileTest : public testing::Test {
 protected:
  // Turns a bare file name into a path inside this test's temporary directory.
  QString PathOf(const QString& name) const { return Dir.filePath(name); }

  // Loads path into a fresh book; the book is clean afterwards.
  std::unique_ptr<TBook> Loaded(const QString& path) const {
    auto book = std::make_unique<TBook>();
    book->SetPath(path);
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value;
    // a failed load still returns the book, so the caller's checks show what was read.
    EXPECT_TRUE(book->LoadClean());
    return book;
  }

  // Changes the given book's own path to round.vopa in Dir, saves it and reads it into a second
  // book. Save's result is ignored here, so the load's check is what reports a failure.
  std::unique_ptr<TBook> RoundTrip(TBook& book) const {
    book.SetPath(PathOf("round.vopa"));
    book.Save();
    return Loaded(book.GetPath());
  }

  // Writes bytes to a file called name and loads it.
  std::unique_ptr<TBook> LoadedFrom(const QString& name, const QByteArray& bytes) const {
    WriteBytes(PathOf(name), bytes);
    return Loaded(PathOf(name));
  }

  // Created anew for each test when the fixture is constructed.
  QTemporaryDir Dir;
};

// The saved bytes must equal the fixture book_layout.vopa byte for byte, so any change to
// escaping, attribute order or line breaks in the writer makes this fail.
TEST_F(BookFileTest, WrittenBookHasTheExactLayout) {
  TBook book;
  book.SetOptions(TOptionList{QStringList{"Type=Book", "CreateDateTime=2024/01/02 3:04:05", "Creator=tester"}});
  TOptionList greeting;
  greeting.Lines = QStringList{"Title=Greeting", "Transfered=True", "ID=0123456789abcdef"};
  book.AddMemo("first line\r\nsecond & <third> \"q\"\r\n\tindented", 0, &greeting);
  // An empty memo between two others; the fixture holds only two memos, which matches the rule,
  // tested below, that empty memos are not written.
  book.AddMemo("", 1);
  TOptionList art;
  art.Lines = QStringList{"Type=AA", "ID=fedcba9876543210"};
  book.AddMemo("x", 2, &art);
  book.SetPath(PathOf("layout.vopa"));
  EXPECT_TRUE(book.Save());
  EXPECT_EQ(ReadBytes(book.GetPath()), ReadBytes(FixturePath("book_layout.vopa")));
}

// Reading that fixture gives back the first memo's CR LF text and its option lines in order, a
// SaveVirsion book option added by the writer, and a book not marked modified.
TEST_F(BookFileTest, FixtureReadsBackWithVersionAndCrLf) {
  const auto book = Loaded(FixturePath("book_layout.vopa"));
  EXPECT_EQ(book->Options().Get("SaveVirsion"), "1.7.0.31");
  ASSERT_EQ(book->Count(), 2);
  EXPECT_EQ(book->MemoAt(0)->Text(), "first line\r\nsecond & <third> \"q\"\r\n\tindented");
  EXPECT_EQ(book->MemoAt(0)->Options().Lines,
            (QStringList{"Title=Greeting", "Transfered=True", "ID=0123456789abcdef"}));
  EXPECT_FALSE(book->Modified());
}

// A big book is read on several threads: every memo keeps its own text, options and place.
TEST_F(BookFileTest, BigBookReadsBackInOrder) {
  TBook book;
  constexpr int kMemos = 5000;
  for (int i = 0; i < kMemos; ++i) {
    TOptionList options;
    options.Lines = QStringList{QStringLiteral("Title=題名%1").arg(i)};
    // Every third memo gets a second option line, so option lists differ in length from memo to
    // memo.
    if (i % 3 == 0) options.Lines.append(QStringLiteral("Type=AA"));
    book.AddMemo(QStringLiteral("メモ %1\r\nline & <%2>\r\n\t二行目").arg(i).arg(i * 7), i, &options);
  }
  const auto read = RoundTrip(book);
  ASSERT_EQ(read->Count(), kMemos);
  for (int i = 0; i < kMemos; ++i) {
    ASSERT_EQ(read->MemoAt(i)->Text(), book.MemoAt(i)->Text()) << i;
    ASSERT_EQ(read->MemoAt(i)->Options().Lines, book.MemoAt(i)->Options().Lines) << i;
    // Each memo read back must belong to the book that loaded it, so memos built while parsing are
    // attached to that book.
    ASSERT_EQ(read->MemoAt(i)->Book(), read.get());
  }
}

// A big book is parsed in pieces cut before memo tags. Wherever a cut falls, inside a
// section, a comment or an element around memos too, the book reads as one piece reads it.
TEST_F(BookFileTest, BigBookReadsTheSameWhereverItIsCut) {
  // Filler makes each memo large, and its &amp; must come back as a plain &, so fillerText is the
  // decoded form expected in every memo.
  const QByteArray filler = QByteArray("日本語のメモ text &amp; more, ").repeated(30);
  const QString fillerText = QString::fromUtf8(QByteArray(filler).replace("&amp;", "&"));
  const QByteArray head = "<?xml version=\"1.0\"?>\r\n<VopaMemoBook Type=\"Book\">\r\n";
  const QByteArray tail = "</VopaMemoBook>\r\n";
  constexpr int kMemos = 2400;  // over two megabytes
  // Memo i has an ID attribute of i and a text of content, filler and i, so each memo's expected
  // text and option can be rebuilt from its index alone.
  const auto memo = [&filler](int i, const QByteArray& content) {
    return "  <Memo ID=\"" + QByteArray::number(i) + "\">\r\n    <text>" + content + filler + QByteArray::number(i) +
           "</text>\r\n  </Memo>\r\n";
  };
  // Builds a whole file. A non-empty start replaces the default head so a case can change the root
  // tag, and end is appended after the closing root.
  const auto book = [&](const std::function<QByteArray(int)>& memoAt, const QByteArray& start = {},
                        const QByteArray& end = {}) {
    QByteArray bytes = start.isEmpty() ? head : start;
    for (int i = 0; i < kMemos; ++i) bytes += memoAt(i);
    return bytes + tail + end;
  };
  // Bytes that would close the current memo and open a fake one if read as markup; inside CDATA
  // they must stay text, and inside a comment they must be ignored.
  const QByteArray fake = "</text></Memo>\r\n  <Memo ID=\"fake\"><text>";
  const struct {
    const char* Name;
    QByteArray Bytes;
    QString TextStart;  // of every memo, before the filler
    // With Step 2 the odd memos, wrapped in Group, are not read, so read memo i is written memo
    // 2i: 1200 of the 2400 are expected.
    int Step = 1;       // of the memos read, every step-th one written
    QStringList BookOptions = {"Type=Book"};
  } cases[] = {
      {"as written", book([&](int i) { return memo(i, {}); }), {}},
      {"sections holding memo tags", book([&](int i) { return memo(i, "<![CDATA[" + fake + "]]>"); }),
       QString::fromUtf8(fake)},
      {"comments holding memos",
       book([&](int i) { return "<!-- <Memo ID=\"fake\"><text>x</text></Memo> -->" + memo(i, {}); }),
       {}},
      {"every other memo inside another element",
       book([&](int i) { return i % 2 ? "<Group>" + memo(i, {}) + "</Group>" : memo(i, {}); }),
       {},
       2},
      {"quoted > and / in the root tag",
       book([&](int i) { return memo(i, {}); }, "<VopaMemoBook Type=\"Book\" Note='a > b/' Other=\"x/\">"),
       {},
       1,
       {"Type=Book", "Note=a > b/", "Other=x/"}},
      {"a comment after the root", book([&](int i) { return memo(i, {}); }, {}, "<!-- after -->\r\n"), {}},
      {"a declaration among the memos",
       book([&](int i) { return i == kMemos / 2 ? "<?xml version=\"1.0\"?>" + memo(i, {}) : memo(i, {}); }),
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // For every case the book must read as Xml, with the expected root options, and match memo for
    // memo.
    const auto read = LoadedFrom("big.vopa", c.Bytes);
    EXPECT_EQ(read->LoadedForm(), TBookForm::Xml);
    EXPECT_EQ(read->Options().Lines, c.BookOptions);
    ASSERT_EQ(read->Count(), kMemos / c.Step);
    for (int i = 0; i < read->Count(); ++i) {
      // Read memo i is written memo i*Step. For example, with Step 2, read memo 5 must end with 10
      // and carry ID=10.
      ASSERT_EQ(read->MemoAt(i)->Text(), c.TextStart + fillerText + QString::number(i * c.Step)) << i;
      ASSERT_EQ(read->MemoAt(i)->Options().Lines, QStringList{"ID=" + QString::number(i * c.Step)}) << i;
    }
  }
  // Damage in any piece is read up to the damage, as in a small book.
  const QByteArray stray =
      book([&](int i) { return i == kMemos - 1 ? QByteArray("  <Memo><text>a < b</text></Memo>\r\n") : memo(i, {}); });
  // Only the last memo has a bare < in its text, so the damage sits in the last piece. The book is
  // Repaired, earlier memos are whole, and the last memo keeps its text up to the <, which is "a
  // ".
  const auto damaged = LoadedFrom("damaged.vopa", stray);
  EXPECT_EQ(damaged->LoadedForm(), TBookForm::Repaired);
  ASSERT_EQ(damaged->Count(), kMemos);
  EXPECT_EQ(damaged->MemoAt(kMemos / 2)->Text(), fillerText + QString::number(kMemos / 2));
  EXPECT_EQ(damaged->MemoAt(kMemos - 1)->Text(), "a ");
}

// Each text tests one escaping or line-break rule: XML specials and a CDATA end marker, control
// characters, NUL, lone CR and LF, leading breaks, spaces only, control-picture characters, a
// character outside the BMP, and byte-order marks. All must come back unchanged, even though lone
// breaks in a hand-written file become CR LF.
TEST_F(BookFileTest, TrickyTextsAndOptionValuesReadBackExactly) {
  const QString texts[] = {
      "<&> ]]> \"'",
      "a\r\nb\r\n",
      "\ttab\fform\x01\x1b\x1f end\x7f",
      QString(QChar(0)) + "nul",
      "lone\rcr",
      "lone\nlf then\r\ncrlf",
      "\r\n\r\nleading breaks",
      "\r\r\n",
      "   ",
      QString::fromUtf16(u"pictures \u2400 \u240D \u241F and escape \u2420\u2420 stay"),
      QString::fromUtf16(u"日本語と\U0001F600 emoji"),
      QString::fromUtf16(u"\uFEFF\uFEFFmarks <\uFEFF stay, after an escape too"),
  };
  TBook book;
  for (const QString& text : texts) {
    TOptionList options;
    // The title is the text with its whitespace collapsed plus control, tab, quote and <
    // characters, and a Custom value looks like an entity, so option values are checked for
    // escaping as well as texts.
    options.Lines = QStringList{"Title=" + text.simplified() + "\x01\t\"<", "Custom=&amp;"};
    book.AddMemo(text, book.Count(), &options);
  }
  const auto read = RoundTrip(book);
  ASSERT_EQ(read->Count(), book.Count());
  for (int i = 0; i < book.Count(); ++i) {
    EXPECT_EQ(read->MemoAt(i)->Text(), book.MemoAt(i)->Text()) << i;
    // Compares whole option lists, not only their lines.
    EXPECT_EQ(read->MemoAt(i)->Options(), book.MemoAt(i)->Options()) << i;
  }
}

// The empty memo is dropped on save, so nothing is read back. The existing SaveVirsion line is
// given the writer's value in its own first place rather than being appended.
TEST_F(BookFileTest, EmptyMemosAreNotWrittenAndVersionKeepsItsPlace) {
  TBook book;
  book.SetOptions(TOptionList{QStringList{"SaveVirsion=1.0.0.0", "Type=Book"}});
  book.AddMemo("", 0);
  const auto read = RoundTrip(book);
  EXPECT_EQ(read->Count(), 0);
  EXPECT_EQ(read->Options().Lines, (QStringList{"SaveVirsion=1.7.0.31", "Type=Book"}));
}

// Every line break in the file is one line break of the text, whatever its kind, as after
// XML end-of-line handling; mixed breaks in a hand-edited file all become CR LF.
TEST_F(BookFileTest, OtherLineBreaksBecomeCrLf) {
  // Four memos with LF only, CR only, mixed breaks, and CR CR LF. For the last, a lone CR and then
  // a CR LF count as two breaks, giving a, CR LF, CR LF, b.
  const auto book = LoadedFrom("lf.vopa",
                               "<?xml version=\"1.0\"?>\n<VopaMemoBook><Memo><text>a\nb\nc</text></Memo>"
                               "<Memo><text>a\rb</text></Memo><Memo><text>a\r\nb\nc\rd\n\r</text></Memo>"
                               "<Memo><text>a\r\r\nb</text></Memo></VopaMemoBook>");
  ASSERT_EQ(book->Count(), 4);
  EXPECT_EQ(book->MemoAt(0)->Text(), "a\r\nb\r\nc");
  EXPECT_EQ(book->MemoAt(1)->Text(), "a\r\nb");
  EXPECT_EQ(book->MemoAt(2)->Text(), "a\r\nb\r\nc\r\nd\r\n\r\n");
  EXPECT_EQ(book->MemoAt(3)->Text(), "a\r\n\r\nb");
}

TEST_F(BookFileTest, UnknownRootAttributesSurviveAndOtherElementsAreDropped) {
  // A byte-order mark comes before the declaration. The Custom root attribute survives as a book
  // option while the empty-valued one does not; BookHeader and Other are dropped; the memo element
  // without text reads as an empty memo.
  auto book =
      LoadedFrom("extra.vopa",
                 "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<VopaMemoBook Type=\"Book\" Custom=\"kept\" Empty=\"\">\r\n"
                 "  <BookHeader Lost=\"yes\"/>\r\n  <Memo Imported=\"True\"><text>t</text><Other/></Memo>\r\n"
                 "  <Memo Title=\"no text\"/>\r\n</VopaMemoBook>\r\n");
  EXPECT_EQ(book->Options().Lines, (QStringList{"Type=Book", "Custom=kept"}));
  ASSERT_EQ(book->Count(), 2);
  EXPECT_EQ(book->MemoAt(1)->Text(), "");
  book->Save();
  const QByteArray written = ReadBytes(book->GetPath());
  // On save the root keeps Type then Custom and gets SaveVirsion last. The memo keeps Imported and
  // gets an ID option whose value the book assigned, since the file had none.
  EXPECT_TRUE(written.contains("<VopaMemoBook Type=\"Book\" Custom=\"kept\" SaveVirsion=\"1.7.0.31\">"));
  EXPECT_TRUE(written.contains("<Memo Imported=\"True\" ID=\"" + book->MemoAt(0)->GetOption(kOptId).toUtf8() + "\">"));
  EXPECT_FALSE(written.contains("BookHeader"));
  EXPECT_FALSE(written.contains("Other"));
}

TEST_F(BookFileTest, MemoOptionWithInvalidNameIsSkippedNotFatal) {
  TBook book;
  // The name checks apply to book options too: "bad name=1" is left out.
  book.SetOptions(TOptionList{QStringList{"bad name=1", "Type=Book"}});
  TOptionList options;
  // Lines the writer cannot turn into attributes (a space in the name, a leading digit, an empty
  // name, no separator) are skipped rather than failing the save. Valid lines keep their order,
  // and an ID is appended after them.
  options.Lines = QStringList{"Title=kept", "1st=x", "with space=y", "=z", "no separator", "Type=AA"};
  book.AddMemo("text", 0, &options);
  book.SetPath(PathOf("names.vopa"));
  // The save succeeds despite the bad names and clears the modified flag.
  EXPECT_TRUE(book.SaveIfModified());
  EXPECT_FALSE(book.Modified());
  const auto read = Loaded(book.GetPath());
  EXPECT_EQ(read->Options().Lines, (QStringList{"Type=Book", "SaveVirsion=1.7.0.31"}));
  EXPECT_EQ(read->MemoAt(0)->Options().Lines,
            (QStringList{"Title=kept", "Type=AA", "ID=" + book.MemoAt(0)->GetOption(kOptId)}));
}

// An earlier, non-XML form in code page 932 loads from a fixture. The trailing empty header line
// stays as an option, memo texts keep <, and the first memo gets an ID it did not have in the
// file.
TEST_F(BookFileTest, EarlierFormInCodePage932) {
  const auto book = Loaded(FixturePath("earlier_form_cp932.vopa"));
  EXPECT_EQ(book->Options().Lines, (QStringList{"Type=Book", "Creator=旧ユーザー", ""}));
  ASSERT_EQ(book->Count(), 2);
  EXPECT_EQ(book->MemoAt(0)->Options().Lines,
            (QStringList{"Title=古いメモ", "Transfered=True", "ID=" + book->MemoAt(0)->GetOption(kOptId)}));
  EXPECT_EQ(book->MemoAt(0)->Text(), "日本語のa<bテキスト\r\n二行目");
  EXPECT_EQ(book->MemoAt(1)->Text(), "<<tag>>");
}

// A file of the earlier form that is also well-formed XML is still read as that form. Header lines
// become options, and the MemoText body, without its leading and trailing breaks, becomes the
// text.
TEST_F(BookFileTest, EarlierFormThatIsWellFormedXmlKeepsItsTexts) {
  const auto book =
      LoadedFrom("ascii.vopa",
                 "<VopaMemoBook>\r\n<BookHeader>\r\nType=Book\r\n</BookHeader>\r\n<Memo>\r\n<MemoHeader>\r\n"
                 "Title=Old\r\n</MemoHeader>\r\n<MemoText>\r\nhello\r\nworld\r\n</MemoText>\r\n</Memo>\r\n"
                 "</VopaMemoBook>\r\n");
  EXPECT_EQ(book->Options().Lines, QStringList{"Type=Book"});
  ASSERT_EQ(book->Count(), 1);
  EXPECT_EQ(book->MemoAt(0)->Options().Lines, (QStringList{"Title=Old", "ID=" + book->MemoAt(0)->GetOption(kOptId)}));
  EXPECT_EQ(book->MemoAt(0)->Text(), "hello\r\nworld");
}

// A file that is not a book becomes a book with an empty first memo, which is also LastMemo, plus
// a second memo holding the whole text. That text gets CR LF breaks and a final break when one is
// missing; an empty file gives an empty second memo.
TEST_F(BookFileTest, PlainTextBecomesAnEmptyMemoAndTheWholeText) {
  const struct {
    QByteArray Bytes;
    QString Text;
  } cases[] = {
      {"one\ntwo & <three>\n", "one\r\ntwo & <three>\r\n"},
      {"last line without break", "last line without break\r\n"},
      {"\x93\xfa\x96\x7b\r\n\r\nend", "日本\r\n\r\nend\r\n"},  // code page 932
      {"日本語\rUTF-8", "日本語\r\nUTF-8\r\n"},
      {"", ""},
      // Tags in text that is not well-formed XML: pugixml would take these for another root.
      {"hello <b>x</b>", "hello <b>x</b>\r\n"},
      {"<b>note</b> and more", "<b>note</b> and more\r\n"},
      {"<a>x</a>\n<b>y</b>", "<a>x</a>\r\n<b>y</b>\r\n"},
      {"<b>x & y</b>", "<b>x & y</b>\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Bytes.constData());
    const auto book = LoadedFrom("plain.txt", c.Bytes);
    EXPECT_EQ(book->Options().Get("Type"), "Book");
    ASSERT_EQ(book->Count(), 2);
    EXPECT_EQ(book->MemoAt(0)->Text(), "");
    EXPECT_EQ(book->LastMemo(), book->MemoAt(0));
    EXPECT_EQ(book->MemoAt(1)->Text(), c.Text);
  }
}

// UTF-16 with a byte-order mark is read as plain text. Bytes that are not text make Load throw an
// EVopaError whose message names the file, and the book stays empty.
TEST_F(BookFileTest, TextInUtf16BecomesItsTextAndBinaryIsRefused) {
  const QString text = QStringLiteral("牛乳\neggs\n");
  const QByteArray utf16 = QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom).encode(text);
  ASSERT_TRUE(utf16.startsWith("\xFF\xFE"));
  const auto book = LoadedFrom("utf16.txt", utf16);
  EXPECT_EQ(book->LoadedForm(), TBookForm::PlainText);
  ASSERT_EQ(book->Count(), 2);
  EXPECT_EQ(book->MemoAt(1)->Text(), "牛乳\r\neggs\r\n");

  // The explicit length keeps the embedded NUL bytes, which a plain C string would cut off.
  WriteBytes(PathOf("picture.png"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
  TBook binary;
  binary.SetPath(PathOf("picture.png"));
  try {
    binary.Load();
    // Reached only if Load returns instead of throwing.
    ADD_FAILURE() << "binary read as a book";
  } catch (const EVopaError& error) {
    EXPECT_TRUE(error.Message.contains("picture.png")) << error.Message.toStdString();
    EXPECT_TRUE(error.Message.contains("テキストファイルではない")) << error.Message.toStdString();
  }
  EXPECT_EQ(binary.Count(), 0);
}

// One memo of the whole text is refused above the limit before a byte is read; a book file
// is not, however large.
TEST_F(BookFileTest, TextAboveTheLimitIsRefusedUnreadBookFilesAreNot) {
  // Writes ten bytes, then resizes the file past kMaxTextFileSize, so the file is large without
  // that many bytes being written.
  QFile sparse(PathOf("huge.txt"));
  ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
  sparse.write("milk\neggs\n");
  ASSERT_TRUE(sparse.resize(kMaxTextFileSize + 1));
  sparse.close();
  TBook huge;
  huge.SetPath(sparse.fileName());
  try {
    huge.Load();
    ADD_FAILURE() << "read as a book";
  } catch (const EVopaError& error) {
    EXPECT_TRUE(error.Message.contains("大きすぎます (上限 64 MB)")) << error.Message.toStdString();
  }
  // The refused text adds no memo.
  EXPECT_EQ(huge.Count(), 0);

  TBook big;
  // kMaxTextFileSize / 3 characters at three UTF-8 bytes each, plus markup, make the saved book
  // larger than the limit, yet it must still load as Xml.
  big.AddMemo(QString(int(kMaxTextFileSize / 3), QChar(u'あ')), 0);  // three bytes each in UTF-8
  big.AddMemo(QStringLiteral("last"), 1);
  big.SetPath(PathOf("big.vopa"));
  big.Save();
  ASSERT_GT(QFileInfo(big.GetPath()).size(), kMaxTextFileSize);
  const auto read = Loaded(big.GetPath());
  EXPECT_EQ(read->LoadedForm(), TBookForm::Xml);
  ASSERT_EQ(read->Count(), 2);
  EXPECT_EQ(read->MemoAt(1)->Text(), "last");
}

// A well-formed file whose root is not VopaMemoBook throws, and the book's options and memos stay
// empty.
TEST_F(BookFileTest, AnotherRootIsAnErrorAndChangesNothing) {
  WriteBytes(PathOf("other.vopa"), "<?xml version=\"1.0\"?><Other Type=\"x\"><Memo><text>t</text></Memo></Other>");
  TBook book;
  book.SetPath(PathOf("other.vopa"));
  EXPECT_THROW(book.Load(), EVopaError);
  EXPECT_TRUE(book.Options().Lines.isEmpty());
  EXPECT_EQ(book.Count(), 0);
}

// A path with no file makes Load return false rather than throw.
TEST_F(BookFileTest, MissingFileCannotBeLoaded) {
  TBook book;
  book.SetPath(PathOf("missing.vopa"));
  EXPECT_FALSE(book.Load());
}

// Saving the book grown by 4096 characters is expected to throw while the 1024-byte TFileSizeLimit
// is in scope. The previous bytes and the modified flag must stay, and no temporary file may be
// left beside the book.
TEST_F(BookFileTest, FailedSaveKeepsPreviousFileAndModified) {
  TBook book;
  book.SetPath(PathOf("full.vopa"));
  book.AddMemo("small", 0);
  book.Save();
  const QByteArray previous = ReadBytes(book.GetPath());
  book.AddMemo(QString(4096, QLatin1Char('x')), 1);
  {
    TFileSizeLimit limit(1024);
    EXPECT_THROW(book.SaveIfModified(), EVopaError);
  }
  EXPECT_TRUE(book.Modified());
  EXPECT_EQ(ReadBytes(book.GetPath()), previous);
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{"full.vopa"}) << "no temporary file is left";

  // A path inside a missing directory also throws and keeps the book modified.
  book.SetPath(PathOf("no such dir/book.vopa"));
  EXPECT_THROW(book.SaveIfModified(), EVopaError);
  EXPECT_TRUE(book.Modified());
}

}  // namespace
