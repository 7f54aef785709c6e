#pragma once

#include <QStyledItemDelegate>

// Paints a memo row of the search results as its title, then its line of text with the match in
// bold on a highlight; book rows are painted as usual.
class TSearchHitDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
