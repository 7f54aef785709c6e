#pragma once

#include "book/text_find.h"

#include <QString>

// How long a snippet of a long line is, about.
inline constexpr int kSnippetLength = 80;

// Stands for the text a snippet leaves out.
inline constexpr QChar kSnippetEllipsis = u'\u2026';

// One line of text around match (the lines it spans, their breaks shown as blanks), cut to about
// kSnippetLength units around the match when longer, with kSnippetEllipsis where the line goes on;
// inSnippet is where the match is in it.
QString SnippetAround(const QString& text, TTextMatch match, TTextMatch& inSnippet);
