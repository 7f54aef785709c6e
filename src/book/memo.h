#pragma once

#include "book/book_format.h"
#include "book/option_list.h"

#include <QString>
#include <functional>

class TBook;

// A text taken now and finished when called, on any thread: a save takes a huge memo's text
// this way, so the work of making it the memo's text runs where the file is written.
using TTextLater = std::function<QString()>;

// The newest text of a memo while an editor holds it: the memo asks for it only when its text
// is read, so typing in a long memo does not copy the whole text at every key.
class TPendingText {
 public:
  // The memo's text, CR LF breaks, untrimmed: only a copy is taken here, the rest is done when
  // the function is called.
  virtual TTextLater PendingMemoText() const = 0;
  // The first line of that text as the memo keeps it (see TrimMemoText): its title's source.
  virtual QString PendingFirstLine() const = 0;

 protected:
  ~TPendingText() = default;
};

// What a change of a memo touched: its text, its "Title" or "Type" option, or another option.
enum class TMemoAspect : quint8 { Text, Title, Type, Option };

// One memo: its book (not owned), its options and its text with CR LF line breaks.
class TSMemo {
 public:
  explicit TSMemo(TBook* book) : FBook(book) {}

  TBook* Book() const { return FBook; }
  const TOptionList& Options() const { return FOptions; }
  // Reading the text takes a pending text over first.
  const QString& Text() const {
    if (Pending) TakePendingText();
    return FText;
  }
  // The first line of Text(), read from a pending text without taking it over.
  QString FirstLine() const;
  // Whether Text() is empty, and Text() as a function that may run on another thread; both
  // leave a pending text pending, copied as it is now.
  bool TextEmpty() const;
  TTextLater TextLater() const;

  QString GetOption(const QString& name) const { return FOptions.Get(name); }
  // Sets (or deletes, for "") an option; touches the memo only when the value changes.
  void SetOption(const QString& name, const QString& value);
  // Takes over edited text trimmed as TrimMemoText does (the first line keeps its
  // indentation); touches only on change.
  void SetText(const QString& text);
  // An editor changed the text: marks the memo changed now and takes the text from source
  // when it is first read. The source stays valid until it calls TakePendingText or the memo
  // takes a text set otherwise.
  void SetPendingText(const TPendingText* source);
  // Takes over the pending text now, trimmed as SetText does.
  void TakePendingText() const;
  // Marks the book modified.
  void Touch();
  // The memo's "ID", given now when it has none. Not a change the user made: the book is not
  // marked modified and nobody is told; the next save writes it.
  QString EnsureId();

 private:
  // The book fills a memo it creates or reads as it is, untrimmed, and moves it between books.
  friend class TBook;

  // Touches the memo and tells its book what changed.
  void Changed(TMemoAspect aspect);

  // Changed in its text, title or type since its version last counted a change.
  bool Uncounted = false;

  TBook* FBook;
  TOptionList FOptions;
  // Filled from Pending on the first read after an edit.
  mutable QString FText;
  mutable const TPendingText* Pending = nullptr;
};

// The title shown for a memo in the list and wherever a memo is named.
QString MemoTitle(const TSMemo& memo);
