#pragma once

#include "book/book_format.h"
#include "book/option_list.h"

#include <QString>

class TBook;

// What a change of a memo touched: its text, its "Title" or "Type" option, or another option.
enum class TMemoAspect : quint8 { Text, Title, Type, Option };

// One memo: its book (not owned), its options and its text with CR LF line breaks.
class TSMemo {
 public:
  explicit TSMemo(TBook* book) : FBook(book) {}

  TBook* Book() const { return FBook; }
  const TOptionList& Options() const { return FOptions; }
  const QString& Text() const { return FText; }

  QString GetOption(const QString& name) const { return FOptions.Get(name); }
  // Sets (or deletes, for "") an option; touches the memo only when the value changes.
  void SetOption(const QString& name, const QString& value);
  // Takes over edited text trimmed as TrimMemoText does (the first line keeps its
  // indentation); touches only on change.
  void SetText(const QString& text);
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

  TBook* FBook;
  TOptionList FOptions;
  QString FText;
};

// The title shown for a memo in the list and wherever a memo is named.
QString MemoTitle(const TSMemo& memo);
