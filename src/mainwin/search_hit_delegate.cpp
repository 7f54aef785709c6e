/*
 * Paints the rows that carry SnippetRole data itself; rows without it go to the default painting.
 * The style first draws the row's background, selection and focus with the text removed. The title
 * and then the snippet's three pieces are drawn left to right by DrawPiece. Each piece starts
 * where the last one ended, and a piece that had to be elided pushes x to the right edge, so the
 * later pieces draw nothing.
 */
#include "mainwin/search_hit_delegate.h"

#include "mainwin/search_results_model.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>

namespace {

// The gap between a memo's title and its text.
constexpr int kGap = 12;
// A memo's title is its first line, which may be long: past this share of the row it gives way
// to the text, so the match stays in sight.
constexpr int kTitleShare = 3;
const QColor kMatchBackground(0xFF, 0xE8, 0x80);

// Draws text from x on; returns where the next piece starts (right when it did not fit).
int DrawPiece(QPainter& painter, const QRect& row, int x, const QString& text) {
  // Once x has reached the edge, nothing is drawn and x is passed on unchanged.
  if (x >= row.right()) return x;
  const QRect room(x, row.top(), row.right() - x, row.height());
  const QString shown = painter.fontMetrics().elidedText(text, Qt::ElideRight, room.width());
  painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
  // An elided piece filled its room, so the next piece starts at the right edge.
  return shown == text ? x + painter.fontMetrics().horizontalAdvance(text) : row.right();
}

}  // namespace

void TSearchHitDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const QVariant snippet = index.data(TSearchResultsModel::SnippetRole);
  if (!snippet.isValid()) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  QStyleOptionViewItem item = option;
  initStyleOption(&item, index);
  const QString text = snippet.toString();
  // The text is removed so that the style paints only the row's frame and state under the pieces
  // drawn below.
  item.text.clear();
  QStyle* style = item.widget ? item.widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);

  const QRect row = style->subElementRect(QStyle::SE_ItemViewItemText, &item, item.widget).adjusted(2, 0, -2, 0);
  const int start = index.data(TSearchResultsModel::SnippetMatchStartRole).toInt();
  const int length = index.data(TSearchResultsModel::SnippetMatchLengthRole).toInt();
  const bool selected = item.state.testFlag(QStyle::State_Selected);
  const QPalette::ColorRole ink = selected ? QPalette::HighlightedText : QPalette::Text;

  painter->save();
  painter->setFont(item.font);
  painter->setPen(item.palette.color(ink));
  const QString match = text.mid(start, length);
  QFont bold = item.font;
  bold.setBold(true);
  // The snippet is measured as it will be drawn, with the match in bold.
  const int textWidth = painter->fontMetrics().horizontalAdvance(text.left(start)) +
                        QFontMetrics(bold).horizontalAdvance(match) +
                        painter->fontMetrics().horizontalAdvance(text.mid(start + length));
  QRect titleRow = row;
  // The title gets at least a third of the row, and more when the snippet is short. In a 600-pixel
  // row, a 500-pixel snippet gives max(200, 88) = 200, and a 100-pixel snippet gives max(200, 488)
  // = 488.
  titleRow.setWidth(std::max(row.width() / kTitleShare, row.width() - textWidth - kGap));
  // An elided title returns titleRow's right edge, so the snippet starts kGap past the title's
  // share.
  int x = DrawPiece(*painter, titleRow, row.left(), index.data(Qt::DisplayRole).toString()) + kGap;
  painter->setPen(item.palette.color(selected ? ink : QPalette::PlaceholderText));
  x = DrawPiece(*painter, row, x, text.left(start));
  painter->setFont(bold);
  // The highlight is filled before the match is drawn and is clipped to the room left in the row.
  if (x < row.right()) {
    const int width = qMin(painter->fontMetrics().horizontalAdvance(match), row.right() - x);
    painter->fillRect(QRect(x, row.top() + 1, width, row.height() - 2), kMatchBackground);
  }
  // The match is always drawn in black, even on a selected row, so it stays readable on
  // kMatchBackground.
  painter->setPen(QColor(Qt::black));
  x = DrawPiece(*painter, row, x, match);
  painter->setFont(item.font);
  painter->setPen(item.palette.color(selected ? ink : QPalette::PlaceholderText));
  DrawPiece(*painter, row, x, text.mid(start + length));
  painter->restore();
}
