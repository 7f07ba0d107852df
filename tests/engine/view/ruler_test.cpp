// Ruler spacing at several zooms and units, the scale's pixels in every direction, hair-line
// repaints, the corner's unit text, and resolutions that leave no scale to draw.
#include "engine/view/rs_ruler.h"
#include "engine/view/rs_ruler_corner.h"
#include "tests/support/test_support.h"

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

// Checks the ruler first as arithmetic and then as pixels. The scale tests feed zooms and units to
// RulerScale and compare the label step it picks. The widget tests draw rulers and corners with
// fixed fonts and colours, grab them as images and read single pixels, so each part must keep a
// colour of its own. Hair-line tests also record paint events, which have to be collected between
// steps to tell one repaint from the next.
TEST(RulerScale, LabelStepsFollowTheZoom)
{
    struct Case {
        TRulerUnit unit;
        double dpm;
        double dpi;
        double labelUnits;
        // Counted in ticks, not units. With labels every 10 mm the ticks are 1 mm apart and every
        // 5th is long; with labels every 50 mm they are 5 mm apart and every 2nd is long.
        int longEvery;
    };
    // In the notes e is 40 divided by the pixels per unit: 40 / 5.9055 = 6.77. Scaled into 1 to
    // 10, it is taken up to 5 or 10 from 2.5 on, but 2 stays 2. Inches and centimetres at 5.9055
    // give e below 1 and still get whole units.
    const Case cases[] = {
        {ruMilli, 5.9055, 300, 10, 5},   // e = 6.77: every 10 mm, long ticks every 5 mm
        {ruMilli, 1.5, 300, 50, 2},      // e = 26.7 -> 2.67: every 50 mm, long ticks every 10 mm
        {ruPixel, 5.9055, 300, 100, 5},  // c = 0.5, e = 80: every 100 design pixels
        {ruPixel, 96 / 25.4, 96, 50, 2}, // one design pixel a screen pixel: e = 40 -> 4
        {ruInch, 5.9055, 300, 1, 5},     // 150 pixels an inch
        {ruInch, 0.5, 300, 5, 2},        // e = 3.15
        {ruCenti, 5.9055, 300, 1, 5},    {ruCenti, 1.5, 300, 5, 2},    {ruMilli, 20, 300, 2, 5}, // e = 2
        {ruMilli, 16, 300, 5, 2}, // e = 2.5 exactly takes the larger step
        {ruMilli, 4, 300, 10, 5}, // e = 10 exactly needs no decade
        {ruMilli, 40, 300, 1, 5}, // e = 1
        {ruMilli, 0.5, 300, 100, 5},     {ruNone, 5.9055, 300, 50, 2}, // one unit a pixel, whatever the zoom
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "unit " << c.unit << " dpm " << c.dpm);
        const TRulerScale s = RulerScale(c.unit, c.dpm, c.dpi);
        ASSERT_TRUE(s.Valid);
        EXPECT_DOUBLE_EQ(s.LabelUnits, c.labelUnits);
        EXPECT_EQ(s.LongTickEvery, c.longEvery);
        EXPECT_DOUBLE_EQ(s.LabelPixels, s.PixelsPerUnit * c.labelUnits);
        // The smallest spacing occurs just below e = 2.5, where the step is still 2: 40 x 2 / 2.5
        // = 32 pixels.
        EXPECT_GE(s.LabelPixels, 32.0);
    }
}

TEST(RulerScale, ResolutionsWithoutAScale)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        TRulerUnit unit;
        double dpm;
        double dpi;
    };
    // The design resolution is varied for pixels only, the unit whose size depends on it. The
    // denormal zoom 1e-320 fails because 40 divided by it is beyond the range of a double.
    const Case cases[] = {{ruMilli, 0, 300},   {ruCenti, -2, 300},    {ruInch, nan, 300},
                          {ruMilli, inf, 300}, {ruPixel, 5.9, 0},     {ruPixel, 5.9, -300},
                          {ruPixel, 5.9, nan}, {ruMilli, 1e-320, 300}};
    for (const Case& c : cases)
        EXPECT_FALSE(RulerScale(c.unit, c.dpm, c.dpi).Valid) << c.unit << " " << c.dpm << " " << c.dpi;
    // Tiny but normal resolutions still get a (huge) finite step.
    const TRulerScale tiny = RulerScale(ruMilli, 1e-300, 300);
    EXPECT_TRUE(tiny.Valid);
    // Here e is about 4e301, still below the largest double of about 1.8e308.
    EXPECT_TRUE(std::isfinite(tiny.LabelUnits));
}

// ---- Widgets ----

class Rulers : public ::testing::Test {
protected:
    static QFont Font()
    {
        QFont f(QStringLiteral("DejaVu Sans"));
        // A pixel size, unlike a point size, does not change with the screen's resolution.
        f.setPixelSize(11);
        return f;
    }

    // Gives background, band, ticks and labels four different colours, which the pixel checks
    // below depend on. Colour values hold red in the lowest byte.
    static void Prepare(TRsBaseRuler& r)
    {
        r.setFont(Font());
        r.SetScaleColor(plat::clWhite);
        r.SetColor(0xC0C0C0);
        r.SetTickColor(plat::clBlack);
        r.SetFontColor(0x0000FF); // labels red, to tell them from ticks
    }

    // In RGB32 each pixel reads back with alpha 255, so it can be compared directly with the
    // opaque constants below.
    static QImage Grab(QWidget& w) { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // Writes an enlarged copy for looking at; no check reads it. The fast transformation repeats
    // pixels instead of blending them.
    static void Save(const QImage& image, const QString& name)
    {
        image.scaled(image.size() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation)
            .save(testsupport::OutputDir() + "/" + name);
    }
};

constexpr QRgb kTick = 0xFF000000, kBack = 0xFFC0C0C0, kBand = 0xFFFFFFFF;

TEST_F(Rulers, TicksStandAtTheirPixelsInEveryDirection)
{
    // 5.9055 pixels per mm from offset 0: ticks every 5.9055 pixels from pixel 1, long every 5th.
    struct Mark {
        int at;
        bool isLong;
    };
    // Tick n stands at 1 + 5.9055 n, rounded: n = 1 gives 6.9, so 7; n = 5 gives 30.5, so 31; n =
    // 10 gives 60.06, so 60. Those with n divisible by 5 are long.
    const Mark marks[] = {{1, true}, {7, false}, {13, false}, {31, true}, {60, true}, {54, false}};
    for (TRulerDir dir : {rdTop, rdBottom, rdLeft, rdRight}) {
        SCOPED_TRACE(int(dir));
        TRsRuler r;
        Prepare(r);
        r.SetDirection(dir);
        r.SetUnits(ruMilli);
        r.SetScreenDpm(5.9055);
        r.SetOffset(0);
        const QImage image = Grab(r);
        Save(image, QStringLiteral("ruler_dir%1.png").arg(int(dir)));
        const int w = r.width(), h = r.height();
        // The pixel `depth` steps in from the ticks' edge at position p along the ruler.
        const auto at = [&](int p, int depth) -> QRgb {
            // Ticks grow from the edge that faces the page: the bottom row of a top ruler, the
            // right column of a left one. Counting depth from there lets one set of checks serve
            // all four directions.
            switch (dir) {
            case rdTop:
                return image.pixel(p, h - 1 - depth);
            case rdBottom:
                return image.pixel(p, depth);
            case rdLeft:
                return image.pixel(w - 1 - depth, p);
            case rdRight:
                return image.pixel(depth, p);
            }
            return 0;
        };
        for (const Mark& m : marks) {
            // Short ticks are 5 pixels long and long ones 7, so depths 5 and 6 tell them apart and
            // depth 7 is past both.
            for (int d = 0; d < 5; ++d)
                EXPECT_EQ(at(m.at, d), kTick) << m.at << " " << d;
            EXPECT_EQ(at(m.at, 5), m.isLong ? kTick : kBack) << m.at;
            EXPECT_EQ(at(m.at, 6), m.isLong ? kTick : kBack) << m.at;
            EXPECT_NE(at(m.at, 7), kTick) << m.at;
        }
        // Between ticks: background below the band, then the band.
        EXPECT_EQ(at(4, 3), kBack);
    }
}

TEST_F(Rulers, BandAndLabelsOfATopRuler)
{
    TRsRuler r;
    Prepare(r);
    r.SetUnits(ruMilli);
    r.SetScreenDpm(5.9055);
    const QImage image = Grab(r);
    const int th = QFontMetrics(Font()).height();
    // The ruler is 200 x 33. Ticks take the bottom 7 rows, and the band ends one row above them;
    // the raised edge leaves 2 pixels free at each end.
    EXPECT_EQ(r.ScaleBand(), QRect(2, 33 - th - 7, 196, th - 1));
    // The raised edge: highlight top-left, dark shadow bottom-right.
    EXPECT_EQ(image.pixel(100, 1), 0xFFFFFFFF);
    EXPECT_NE(image.pixel(100, 0), kBack);
    EXPECT_EQ(image.pixel(0, 10) == kBack, false);
    // The label "10" centred on pixel 60: red text on both sides of the centre, inside the band.
    const auto redIn = [&](int x0, int x1) {
        // The thresholds also accept the blended pixels at the edge of smoothed letters.
        int n = 0;
        for (int x = x0; x < x1; ++x)
            for (int y = r.ScaleBand().top(); y <= r.ScaleBand().bottom(); ++y)
                n += qRed(image.pixel(x, y)) > 128 && qGreen(image.pixel(x, y)) < 100;
        return n;
    };
    EXPECT_GT(redIn(53, 60), 0);
    EXPECT_GT(redIn(60, 67), 0);
    // The label "20" is centred near pixel 119, so this stretch ends before it starts.
    EXPECT_EQ(redIn(70, 112), 0); // nothing between "10" and "20"
    r.SetFlat(true);
    const QImage flat = Grab(r);
    EXPECT_EQ(flat.pixel(100, 0), kBack);
    // Without the raised edge the band begins one pixel further out.
    EXPECT_EQ(r.ScaleBand().left(), 1);
}

TEST_F(Rulers, NegativeOffsetsLabelWithOrWithoutMinus)
{
    // 20 mm before the page: the label at pixel 60 is -10, or 10 without minus, which is what a
    // ruler from the page's start shows there.
    const auto render = [&](double offset, bool minus) {
        TRsRuler r;
        Prepare(r);
        r.SetUnits(ruMilli);
        r.SetScreenDpm(5.9055);
        r.SetOffset(offset);
        r.SetShowMinus(minus);
        // Only the surroundings of pixel 60 are compared, because the neighbouring labels differ:
        // at pixel 1 stands 0 in one ruler and 20 in the other. The ticks coincide, as 20 mm is a
        // whole number of label steps.
        return Grab(r).copy(40, 0, 40, 33);
    };
    const QImage fromPage = render(0, true);
    const QImage withMinus = render(-20, true);
    const QImage withoutMinus = render(-20, false);
    Save(withMinus, QStringLiteral("ruler_minus.png"));
    EXPECT_EQ(withoutMinus, fromPage);
    EXPECT_NE(withMinus, fromPage);
}

TEST_F(Rulers, DirectionChangeTurnsTheSize)
{
    TRsRuler r;
    EXPECT_EQ(r.size(), QSize(200, 33));
    r.SetDirection(rdLeft);
    EXPECT_EQ(r.size(), QSize(33, 200));
    // Left to right keeps the ruler upright, so the sides must not be swapped a second time.
    r.SetDirection(rdRight);
    EXPECT_EQ(r.size(), QSize(33, 200));
    r.SetDirection(rdBottom);
    EXPECT_EQ(r.size(), QSize(200, 33));
}

TEST_F(Rulers, UnitChangeConvertsTheOffset)
{
    TRsRuler r;
    EXPECT_EQ(r.Units(), ruCenti);
    EXPECT_DOUBLE_EQ(r.ScreenDpm(), 2.3);
    // Still in centimetres, the starting unit; 10 cm become 100 mm when the unit changes.
    r.SetOffset(10);
    r.SetUnits(ruMilli);
    EXPECT_DOUBLE_EQ(r.Offset(), 100);
    r.SetUnits(ruInch);
    EXPECT_DOUBLE_EQ(r.Offset(), 100 * 0.03937007874015748);
    r.SetUnits(ruPixel);
    // Pixels here are those of the widget's own logical resolution, not of the design resolution.
    EXPECT_NEAR(r.Offset(), 100.0 * r.logicalDpiX() / 25.4, 1e-9);
    // Back to the start after three conversions, so errors must not pile up.
    r.SetUnits(ruMilli);
    EXPECT_NEAR(r.Offset(), 100, 1e-9);
}

TEST_F(Rulers, CornerNamesTheUnit)
{
    TRsRulerCorner c;
    EXPECT_EQ(c.size(), QSize(24, 24));
    EXPECT_EQ(c.UnitText(), QStringLiteral("cm"));
    EXPECT_EQ(c.Hint(), QStringLiteral("centimeter"));
    struct Case {
        TRulerUnit unit;
        const char* text;
        const char* hint;
    };
    // Ends with centimetres to show that the text and the hint return after the unit without a
    // name.
    const Case cases[] = {{ruMilli, "mm", "millimeter"},
                          {ruInch, "in", "inch"},
                          {ruPixel, "px", "pixel"},
                          {ruNone, "", ""},
                          {ruCenti, "cm", "centimeter"}};
    for (const Case& k : cases) {
        c.SetUnits(k.unit);
        EXPECT_EQ(c.UnitText(), QString::fromUtf8(k.text));
        EXPECT_EQ(c.Hint(), QString::fromUtf8(k.hint));
    }
}

TEST_F(Rulers, CornerRendersItsBands)
{
    const int th = QFontMetrics(Font()).height();
    for (TCornerPos pos : {cpLeftTop, cpRightTop, cpLeftBottom, cpRightBottom}) {
        SCOPED_TRACE(int(pos));
        TRsRulerCorner c;
        Prepare(c);
        // As thick as a ruler, so that the bands can be compared with the ruler's own.
        c.resize(33, 33);
        c.SetPosition(pos);
        c.SetUnits(ruMilli);
        const QImage image = Grab(c);
        Save(image, QStringLiteral("ruler_corner%1.png").arg(int(pos)));
        const QRect across = c.HorizontalBand(), down = c.VerticalBand();
        // The bands meet the rulers' bands beside the corner.
        const bool top = pos == cpLeftTop || pos == cpRightTop;
        const bool left = pos == cpLeftTop || pos == cpLeftBottom;
        // For the top corners this is the top of a top ruler's band. At the bottom the ticks are
        // on the other side, and the band starts at 8.
        EXPECT_EQ(across.top(), top ? 33 - th - 7 : 8);
        EXPECT_EQ(down.left(), left ? 33 - th - 6 : 8);
        // The band runs to the side where the ruler joins on. QRect::right() is inclusive, so the
        // last column of 33 is 32.
        EXPECT_EQ(left ? across.right() : across.left(), left ? 32 : 0);
        EXPECT_EQ(top ? down.bottom() : down.top(), top ? 32 : 0);
        // The band colour must reach the outermost row, or a gap would show between corner and
        // ruler.
        EXPECT_EQ(image.pixel(down.center().x(), top ? 32 : 0), kBand);
        // The unit text in the horizontal band.
        int red = 0;
        for (int y = across.top(); y <= across.bottom(); ++y)
            for (int x = across.left(); x <= across.right(); ++x)
                red += qRed(image.pixel(x, y)) > 128 && qGreen(image.pixel(x, y)) < 100;
        EXPECT_GT(red, 0);
    }
}

// Records the regions the ruler is asked to paint.
class PaintRecorder : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            Regions.push_back(static_cast<QPaintEvent*>(event)->region());
        // Lets the event through, so the ruler still paints.
        return false;
    }
    QRegion Take()
    {
        // Updates are only queued, so pending paint events must be delivered before the regions
        // are read.
        QApplication::processEvents();
        QRegion all;
        for (const QRegion& r : Regions)
            all += r;
        // Each call reports only what was painted since the last one; the tests also call it just
        // to throw earlier repaints away.
        Regions.clear();
        return all;
    }
    std::vector<QRegion> Regions;
};

TEST_F(Rulers, HairLineMovesRepaintOnlyTheStrips)
{
    for (THairLineStyle style : {hlsLine, hlsRect}) {
        SCOPED_TRACE(int(style));
        TRsRuler r;
        Prepare(r);
        r.SetUnits(ruMilli);
        r.SetScreenDpm(5.9055);
        r.SetHairLineStyle(style);
        r.SetHairLine(true);
        PaintRecorder recorder;
        r.installEventFilter(&recorder);
        r.show();
        // Drops the full paint caused by showing the widget.
        recorder.Take();

        const QRect band = r.ScaleBand();
        r.SetHairLinePos(50);
        // The line at position 50 covers column 49. The rectangle style covers everything from
        // column 1 up to it, 49 columns in all.
        const QRect at50 = style == hlsLine ? QRect(49, band.top(), 1, band.height())
                                            : QRect(1, band.top(), 49, band.height());
        EXPECT_EQ(r.HairLineRect(50), at50);
        EXPECT_EQ(recorder.Take(), QRegion(at50));
        QImage image = Grab(r);
        // Grabbing paints the whole widget through the same filter, so that region is discarded
        // here.
        recorder.Take();
        // Inverted: the white band turns black under the hair line.
        EXPECT_EQ(image.pixel(49, band.top() + 1), kTick);
        EXPECT_EQ(image.pixel(50, band.top() + 1), kBand);
        if (style == hlsRect) {
            EXPECT_EQ(image.pixel(20, band.top() + 1), kTick);
        }

        r.SetHairLinePos(80);
        const QRegion moved = recorder.Take();
        if (style == hlsLine) {
            // The old line has to be erased as well as the new one drawn, so two strips are
            // repainted.
            EXPECT_EQ(moved, QRegion(at50) + QRegion(QRect(79, band.top(), 1, band.height())));
        } else {
            // The rectangle only grows: columns 50 to 79 are added, and those already inverted
            // stay as they are.
            EXPECT_EQ(moved, QRegion(QRect(50, band.top(), 30, band.height())));
        }
        image = Grab(r);
        if (style == hlsLine) {
            EXPECT_EQ(image.pixel(49, band.top() + 1), kBand);
        }
        EXPECT_EQ(image.pixel(79, band.top() + 1), kTick);
        Save(image, QStringLiteral("ruler_hairline%1.png").arg(int(style)));

        // A repaint of the whole ruler forgets the hair line; the next move only draws.
        r.SetOffset(5);
        // -1 stands for no hair line drawn. After a full repaint there is nothing to erase, and
        // inverting the old place again would leave a mark.
        EXPECT_EQ(r.HairLinePos(), -1);
        recorder.Take();
        r.SetHairLinePos(30);
        EXPECT_EQ(recorder.Take(), QRegion(r.HairLineRect(30)));
        // So does a new font, which moves the band.
        QFont larger = Font();
        larger.setPixelSize(14);
        r.setFont(larger);
        EXPECT_EQ(r.HairLinePos(), -1);
        // With the hair line off, moves repaint nothing.
        r.SetHairLine(false);
        // Discards what switching the hair line off may have painted, so that only the move is
        // judged.
        recorder.Take();
        r.SetHairLinePos(90);
        EXPECT_TRUE(recorder.Take().isEmpty());
    }
}

TEST_F(Rulers, DegenerateResolutionsDrawNoScale)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        TRulerUnit unit;
        double dpm;
        double dpi;
        double offset;
        // Whether the scale itself is usable. An offset that is not a number leaves the spacing
        // valid, but still no tick may be drawn.
        bool valid;
    };
    const Case cases[] = {
        {"zero zoom", ruMilli, 0, 300, 0, false},
        {"zero design resolution", ruPixel, 5.9055, 0, 0, false},
        {"no zoom", ruCenti, nan, 300, 0, false},
        {"denormal zoom", ruMilli, 1e-320, 300, 0, false},
        {"offset not a number", ruMilli, 5.9055, 300, nan, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (TRulerDir dir : {rdTop, rdLeft}) {
            TRsRuler r;
            Prepare(r);
            r.SetDirection(dir);
            r.SetUnits(c.unit);
            r.SetDesignResolution(c.dpi);
            r.SetScreenDpm(c.dpm);
            r.SetOffset(c.offset);
            EXPECT_EQ(r.Scale().Valid, c.valid);
            const QImage image = Grab(r);
            // No tick anywhere in the ticks' rows.
            int ticks = 0;
            // Row or column 28 is depth 4 of 33 pixels, which short and long ticks both reach, so
            // one line of pixels finds any tick. The ends are left out because of the raised edge.
            for (int p = 3; p < 197; ++p)
                ticks += (dir == rdTop ? image.pixel(p, 28) : image.pixel(28, p)) == kTick;
            EXPECT_EQ(ticks, 0);
        }
    }
}

TEST_F(Rulers, OffsetsBeyondThePrecisionOfDoublesDoNotHang)
{
    // At 1e17 neighbouring doubles are 16 apart, so adding a tick of 1 mm changes nothing and a
    // loop that waits for the position to advance would never end. The test only asks that
    // painting finishes.
    for (double offset : {1e300, -1e300, 1e17}) {
        TRsRuler r;
        Prepare(r);
        r.SetUnits(ruMilli);
        r.SetScreenDpm(5.9055);
        r.SetOffset(offset);
        EXPECT_FALSE(Grab(r).isNull()) << offset;
    }
}

} // namespace
