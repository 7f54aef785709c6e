/*
 * Tests the cell drawing helpers: how ColorsFor turns a base colour into a colour set, and how
 * DrawCell fills a cell, frames only the edges it is given, draws ampersands literally, elides
 * long text on the right and places text and graphic at their offsets. Each DrawCell test goes
 * through Paint. Paint draws one cell at kCell on a grey image 10 pixels larger than the cell. It
 * returns that image and the bounds of every pixel inside the cell that is not white. The tests
 * then compare these ink extents or sample single pixels.
 */
#include "view/cell_painter.h"
#include "view/colors.h"

#include <gtest/gtest.h>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

namespace {

// 0xFFFFFF is white whatever the channel order, so Paint can find ink by comparing pixels against
// Qt::white.
constexpr TColor kBack = 0xFFFFFF;
// Whenever the frame colour is compared with a pixel it first goes through ToQColor, so the tests
// never depend on the byte order of TColor.
constexpr TColor kFrame = 0x0000FF;
// The cell starts at (5, 5) and the image is 10 pixels larger, so a 5-pixel grey margin surrounds
// it on every side. The frame test probes that margin.
const QRect kCell(5, 5, 60, 17);

struct Ink {
  // The bounds cover only pixels inside kCell, so the grey margin never counts as ink.
  QRect bounds;  // every pixel that differs from the back colour
  QImage image;
};

// Paints one cell on a grey image and measures the pixels the cell changed from its back colour.
Ink Paint(const QString& text, TColor frame = clNone, int edges = ceAll, QPoint textOffset = {2, 0},
          bool ellipsis = true, const QPixmap& graphic = {}, QPoint graphicOffset = {}) {
  // The grey fill shows any pixel that DrawCell paints outside the cell.
  QImage image(kCell.width() + 10, kCell.height() + 10, QImage::Format_RGB32);
  image.fill(Qt::gray);
  {
    // The painter lives in its own block so that it ends, and its painting is finished, before the
    // pixels are read below.
    QPainter canvas(&image);
    // The colour set is {0, kBack, frame}: a zero first entry, the white back, and the frame
    // colour under test. clNone as the frame means no frame is drawn.
    DrawCell(canvas, QGuiApplication::palette(), kCell, edges, {0, kBack, frame}, textOffset, ellipsis, text,
             graphicOffset, graphic);
  }
  QRect bounds;
  // The scan is a plain pixel walk over the cell only. It unites 1x1 rects, so an empty result
  // means the cell stayed all white.
  for (int y = kCell.top(); y <= kCell.bottom(); ++y)
    for (int x = kCell.left(); x <= kCell.right(); ++x)
      if (image.pixelColor(x, y) != QColor(Qt::white)) bounds |= QRect(x, y, 1, 1);
  return {bounds, image};
}

TEST(ColorsForTest, BuildsTheStateColourSets) {
  // Each case pairs a base colour with the whole set ColorsFor must return. An unlisted colour
  // such as 0x123456 falls back to a white back with no frame.
  struct Case {
    TColor base;
    TColorSet expected;
  };
  for (const Case& c : {Case{clRed, {0, 0xCCDDFF, 0x8080FF}}, Case{clGray, {0, 0xE0E0E0, clNone}},
                        Case{clBlue, {0, 0xFFEEDD, 0xFF8080}}, Case{clWhite, {0, clWindow, clNone}},
                        Case{0x123456, {0, 0xFFFFFF, clNone}}})
    EXPECT_EQ(ColorsFor(c.base), c.expected) << std::hex << c.base;
}

TEST(DrawCellTest, FillsTheCellAndFramesOnlyTheNamedEdges) {
  const QColor frame = ToQColor(kFrame), back = ToQColor(kBack);
  // The probes are the midpoint of each edge plus the centre, so each edge's frame is checked on
  // its own.
  const QPoint mid = kCell.center();
  const QPoint left(kCell.left(), mid.y()), top(mid.x(), kCell.top()), right(kCell.right(), mid.y()),
      bottom(mid.x(), kCell.bottom());
  struct Case {
    TColor frame;
    int edges;
    bool left, top, right, bottom;
  };
  for (const Case& c :
       {Case{kFrame, ceAll, true, true, true, true}, Case{kFrame, ceLeft | ceRight, true, false, true, false},
        Case{kFrame, ceBottom, false, false, false, true}, Case{clNone, ceAll, false, false, false, false}}) {
    // Empty text leaves only the fill and the frame, so every probed pixel is either frame colour
    // or back colour.
    const QImage image = Paint("", c.frame, c.edges).image;
    const auto expect = [&](QPoint at, bool framed) {
      EXPECT_EQ(image.pixelColor(at), framed ? frame : back) << c.edges;
    };
    expect(left, c.left);
    expect(top, c.top);
    expect(right, c.right);
    expect(bottom, c.bottom);
    EXPECT_EQ(image.pixelColor(mid), back);
    // The corner pixels just outside the cell must keep the grey fill.
    EXPECT_EQ(image.pixelColor(kCell.topLeft() - QPoint(1, 1)), QColor(Qt::gray)) << "nothing outside the cell";
    EXPECT_EQ(image.pixelColor(kCell.bottomRight() + QPoint(1, 1)), QColor(Qt::gray));
  }
}

TEST(DrawCellTest, AmpersandsAreDrawnAsThemselves) {
  // With mnemonic processing "&&&&&&&&" would show as four ampersands.
  const int eight = Paint("&&&&&&&&", clNone, ceAll, {2, 0}, false).bounds.width();
  // Ellipsis is off here, so both strings are measured at full width and not cut.
  const int four = Paint("&&&&", clNone, ceAll, {2, 0}, false).bounds.width();
  ASSERT_GT(four, 0);
  // With mnemonics, eight ampersands would draw as four, and the two widths would be about equal.
  // Drawn literally, eight are roughly twice four, which clears the 1.5 margin.
  EXPECT_GT(eight, four * 3 / 2);
  EXPECT_GT(Paint("&").bounds.width(), 0) << "a lone ampersand is visible";
}

TEST(DrawCellTest, OverlongTextEndsInAnEllipsisInsideTheCell) {
  // Forty capital Ms are far wider than the 58 pixels left after the 2-pixel text offset.
  const QString text(40, QChar('M'));
  // Height of the ink in the last columns: the dots of "…" sit low, a clipped "M" is full height.
  const auto tailHeight = [](const Ink& ink) {
    QRect tail;
    // Looks only at the last three columns of ink and takes the height of what is drawn there.
    for (int x = ink.bounds.right() - 2; x <= ink.bounds.right(); ++x)
      for (int y = ink.bounds.top(); y <= ink.bounds.bottom(); ++y)
        if (ink.image.pixelColor(x, y) != QColor(Qt::white)) tail |= QRect(x, y, 1, 1);
    return tail.height();
  };
  const Ink elided = Paint(text);
  const Ink clipped = Paint(text, clNone, ceAll, {2, 0}, false);
  // The elided text must end inside the cell and not run past its right edge.
  EXPECT_LE(elided.bounds.right(), kCell.right());
  EXPECT_LT(tailHeight(elided), clipped.bounds.height() / 2);
  // This guard proves the probe can tell the cases apart: the clipped text's tail is a full-height
  // M.
  EXPECT_GT(tailHeight(clipped), clipped.bounds.height() * 3 / 4) << "the probe tells an M from dots";
  // Text that fits draws the same with elision on or off.
  EXPECT_EQ(Paint("MM").bounds, Paint("MM", clNone, ceAll, {2, 0}, false).bounds) << "short text is not cut";
}

TEST(DrawCellTest, AHugeTitleLooksAsItsWholeTextElided) {
  // These are the four UTF-8 bytes of a single emoji outside the BMP. It takes two UTF-16 code
  // units, so a cut could split the pair.
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
  const QString cases[] = {
      QString(100000, QChar('M')),
      QString(100000, QChar('i')),  // narrow glyphs: many fit
      QString::fromUtf8("会議 meeting メモ ").repeated(20000),
      emoji.repeated(50000),  // surrogate pairs at either parity of the cut
      QStringLiteral("a") + emoji.repeated(50000),
  };
  for (const QString& text : cases) {
    // A painter on a 1x1 image supplies the default font metrics. With them, the expected elision
    // is computed independently of DrawCell.
    QImage font(1, 1, QImage::Format_RGB32);
    const QString elided =
        QPainter(&font).fontMetrics().elidedText(text, Qt::ElideRight, kCell.width() - 2, Qt::TextSingleLine);
    // The whole images are compared. A huge string must look exactly as its pre-elided form does
    // when drawn without elision.
    EXPECT_EQ(Paint(text).image, Paint(elided, clNone, ceAll, {2, 0}, false).image) << text.left(8).toStdString();
  }
}

TEST(DrawCellTest, OffsetsPlaceTextAndGraphic) {
  const QRect base = Paint("Ag", clNone, ceAll, {2, 0}).bounds;
  const QRect moved = Paint("Ag", clNone, ceAll, {12, 6}).bounds;
  // The x offsets are 12 and 2, so the text moves 10 pixels right.
  EXPECT_EQ(moved.left() - base.left(), 10);
  // The y offset is 6, but the text stays centred in the height below the offset, so its centre
  // moves only about half of 6.
  EXPECT_NEAR(moved.center().y() - base.center().y(), 3, 1) << "centred in the rest of the cell below the offset";

  QPixmap graphic(3, 3);
  graphic.fill(Qt::green);
  const QImage image = Paint("", clNone, ceAll, {2, 0}, true, graphic, {20, 4}).image;
  // The 3x3 graphic at offset (20, 4) covers cell pixels (20..22, 4..6). So (20, 4) is green and
  // (23, 7), just past it, keeps the back colour.
  EXPECT_EQ(image.pixelColor(kCell.topLeft() + QPoint(20, 4)), QColor(Qt::green));
  EXPECT_EQ(image.pixelColor(kCell.topLeft() + QPoint(23, 7)), QColor(Qt::white));
}

}  // namespace
