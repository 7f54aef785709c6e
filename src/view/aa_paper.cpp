/*
 * Shows an ASCII-art memo as a picture. The memo's text is rendered into TextBitmap, scaled to
 * ImageSize into ScaledBitmap, and coloured into ShownBitmap, which the paint box draws inside a
 * frame. The paint box forwards paint, mouse, resize and context-menu events to its paper. Each
 * subclass's ComputeSize picks the size, and Relayout rescales and recolours only when that size
 * changed. The pile paper fits the pile's width and visible height and reports height changes,
 * while the page paper fits and centres the picture in its whole box.
 */
#include "view/aa_paper.h"

#include "book/book.h"
#include "view/aa_image.h"
#include "view/colors.h"
#include "view/pile_view.h"

#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

namespace {

constexpr int kImageMargin = 5;  // room the frame and the gaps take around the picture
constexpr int kPileImageTop = 2;

}  // namespace

TAAPaintBox::TAAPaintBox(TCustomAAPaper& paper, QWidget* parent) : QWidget(parent), Paper(&paper) {
  setObjectName(QStringLiteral("AAPaintBox"));
}

void TAAPaintBox::paintEvent(QPaintEvent*) {
  // Paper is null once the paper's destructor has detached the box, so a late paint draws nothing.
  if (!Paper) return;
  QPainter painter(this);
  Paper->Paint(painter);
}

void TAAPaintBox::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  if (Paper) Paper->MousePressed();
}

void TAAPaintBox::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  if (Paper) Paper->MouseReleased();
}

void TAAPaintBox::contextMenuEvent(QContextMenuEvent* event) {
  // The memo menu opens only when the host gives one and the paper has a memo; otherwise the
  // default handling runs.
  QMenu* popup = Paper ? Paper->View.Host.PopupMemo() : nullptr;
  if (popup && Paper->Memo)
    popup->exec(event->globalPos());
  else
    QWidget::contextMenuEvent(event);
}

void TAAPaintBox::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (Paper) Paper->Resized();
}

TCustomAAPaper::TCustomAAPaper(TView& view, QWidget* parent) : TPaper(view) {
  // The box starts hidden; the pile paper's Relayout shows it.
  auto* box = new TAAPaintBox(*this, parent);
  box->hide();
  Control = box;
}

TCustomAAPaper::~TCustomAAPaper() {
  // The box can outlive its paper, so it is cut loose before the paper's members go.
  if (PaintBox()) PaintBox()->Detach();
}

void TCustomAAPaper::RenderText() {
  TextBitmap = RenderAAText(Memo ? Memo->Text() : QString(), AAFont(View.Host.Prm().AAFontName));
  // A new picture is scaled and coloured anew at the next layout, whatever its size.
  ImageSize = QSize();
}

void TCustomAAPaper::SetColors(const TColorSet& colors) {
  TPaper::SetColors(colors);
  // The picture is stretched again from TextBitmap on every call, so a colour change alone also
  // rescales it.
  ScaledBitmap = StretchAA(TextBitmap, ImageSize);
  ShownBitmap = ColorAA(ScaledBitmap, ToQColor(colors.FontColor), ToQColor(colors.BackColor));
  if (Control) Control->update();
}

bool TCustomAAPaper::StoreSize(QSize size) {
  if (size == ImageSize) return false;
  ImageSize = size;
  return true;
}

void TCustomAAPaper::Paint(QPainter& painter) const {
  const QRect frame = PaintBox()->rect().adjusted(0, 0, -2, -2);
  painter.setPen(ToQColor(clBtnShadow));
  painter.setBrush(ToQColor(Colors.BackColor));
  painter.drawRect(frame);
  if (!ShownBitmap.isNull()) painter.drawImage(ImageOrigin(), ShownBitmap);
}

void TCustomAAPaper::DoCommand(TPaperCommand command) {
  switch (command) {
    case pcLeave:
      SetColors(View.Colors);
      break;
    case pcEnter:
      SetColors(View.Host.Prm().ActivePaperColors);
      break;
    case pcRelayout:
      Relayout();
      break;
    default:
      break;
  }
}

TPileAAPaper::TPileAAPaper(TPileView& view) : TCustomAAPaper(view, view.Sheet()), Pile(view) {}

std::unique_ptr<TPaper> CreatePileAAPaper(TPileView& pile) { return std::make_unique<TPileAAPaper>(pile); }

void TPileAAPaper::Load() {
  RenderText();
  if (Memo->GetOption(kOptTransfered) == kOptionTrue) SetColors(View.Host.Prm().TransferedPaperColors);
}

bool TPileAAPaper::ComputeSize() {
  const int textWidth = TextBitmap.width();
  const int textHeight = TextBitmap.height();
  // An empty picture stores an empty size, which counts as a change only when a size was stored
  // before.
  if (textWidth <= 0 || textHeight <= 0) return StoreSize(QSize());
  int a = std::max(1, Pile.PaperWidth() - kImageMargin);
  if (textWidth < a) a = textWidth;
  // For example, a paper 205 wide gives a = 200, and a 400x100 picture gives b = 200*100/400+1 =
  // 51; a picture narrower than that keeps its natural width.
  int b = a * textHeight / textWidth + 1;
  const int visibleHeight = Pile.ScrollBox()->viewport()->height();
  // A zero viewport height skips the cap. For a 100x400 picture, a = 100 and b = 401; with a
  // visible height of 40, b = 40 and a = 40*100/400+1 = 11.
  if (b > visibleHeight && visibleHeight > 0) {
    b = visibleHeight;
    a = b * textWidth / textHeight + 1;
  }
  return StoreSize(QSize(a, b));
}

QPoint TPileAAPaper::ImageOrigin() const { return {(Pile.PaperWidth() - ShownBitmap.width()) / 2, kPileImageTop}; }

void TPileAAPaper::Relayout() {
  if (ComputeSize()) SetColors(Colors);
  const int height = ShownBitmap.height() + kImageMargin;
  // True on any change of height, shrinking included.
  const bool grew = height != Height;
  Height = height;
  Pile.PlaceEditor(*this);
  PaintBox()->show();
  if (grew) Pile.PaperHeightChanged(*this);
  PaintBox()->update();
}

void TPileAAPaper::MousePressed() { Pile.PaperPressed(*this); }

void TPileAAPaper::MouseReleased() { Pile.PaperReleased(); }

TPageAAPaper::TPageAAPaper(TView& view, QWidget* page) : TCustomAAPaper(view, page) {
  PaintBox()->setObjectName(QStringLiteral("PageAAPaper"));
  // Below the page's title bar, taking all the room left.
  if (auto* column = qobject_cast<QBoxLayout*>(page ? page->layout() : nullptr)) column->addWidget(PaintBox(), 1);
}

void TPageAAPaper::Load() {
  RenderText();
  ComputeSize();
  SetColors(Colors);
}

bool TPageAAPaper::ComputeSize() {
  const int textWidth = TextBitmap.width();
  const int textHeight = TextBitmap.height();
  const int w = PaintBox()->width() - kImageMargin;
  const int h = PaintBox()->height() - kImageMargin;
  // Until the box has room past the margin, the size stays empty.
  if (textWidth <= 0 || textHeight <= 0 || w <= 0 || h <= 0) return StoreSize(QSize());
  const float ratio = float(textHeight) / float(textWidth);
  QSize size = TextBitmap.size();
  // The picture is only ever shrunk. With a 505x305 box, w = 500 and h = 300; a 1000x200 picture
  // has ratio 0.2 < 0.6, so width binds and the size becomes 500x101.
  if (double(h) / w > ratio) {
    if (textWidth >= w) size = QSize(w, int(w * ratio) + 1);
  } else if (textHeight >= h) {
    size = QSize(int(h / ratio) + 1, h);
  }
  return StoreSize(size);
}

QPoint TPageAAPaper::ImageOrigin() const {
  return {(PaintBox()->width() - ShownBitmap.width()) / 2, (PaintBox()->height() - ShownBitmap.height()) / 2};
}

void TPageAAPaper::Relayout() {
  // Resized calls this too, so every resize of the box refits the picture.
  if (ComputeSize()) SetColors(Colors);
  PaintBox()->update();
}
