// Polygon shapes in XML and in the undo list: defaults that differ from the constructor's, stored
// points, figure keys, values from hostile files, undo records of the setters.
#include "engine/shapes/dtp_polygon_shape.h"
#include "engine/shapes/dtp_round_rect_shape.h"
#include "engine/shapes/dtp_star_shape.h"
#include "platform/exception.h"
#include "tests/engine/shape/shape_test_support.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Takes polygon shapes through XML and back, and their setters through the undo list of a stub
// document. A load does not keep what the constructor set: a missing key gives the read default,
// which for fill and outline means off. A save may in turn leave out a value that equals its write
// default, so the tests check both the stored text and the loaded shape. Bad numbers are replaced
// or limited, but too many stored contours make the load throw.
class PolygonXml : public ::testing::Test {
protected:
    void SetUp() override { shapetest::RegisterTestClasses(); }

    // The document is returned by value and its root has the same name as the one Parse makes, so
    // either can feed a load.
    static TXmlDocument Save(TdtpShape& shape)
    {
        TXmlDocument xml;
        shape.SaveToXmlNode(xml.CreateRoot("shape"));
        return xml;
    }

    // Takes only the inside of the root element; the body must be a zero-terminated string.
    static TXmlDocument Parse(const char* body)
    {
        TXmlDocument xml;
        xml.LoadFromBytes(QByteArray("<shape>") + body + "</shape>");
        return xml;
    }
};

TEST_F(PolygonXml, ALoadedShapeWithoutStyleKeysHasNoFillAndNoOutline)
{
    TdtpStarShape star;
    // The parsed document is a temporary that lives to the end of this statement, so the load is
    // over before its nodes go.
    star.LoadFromXmlNode(Parse("<ClassName>TdtpStarShape</ClassName><DocWidth>40</DocWidth>"
                               "<DocHeight>30</DocHeight>")
                             .Root());
    // A new star has fill and outline on and an alpha of 255, so these values show that the load
    // overwrote them.
    EXPECT_FALSE(star.UseFill());
    EXPECT_FALSE(star.UseOutline());
    EXPECT_EQ(star.FillAlpha(), 0);
    EXPECT_EQ(star.FillColor(), 0);
    EXPECT_EQ(star.OutlineWidth(), 0);
    EXPECT_EQ(star.StippleSize(), 2.0f);
    EXPECT_TRUE(star.IsClosed());
    EXPECT_EQ(star.CornerCount(), 10);
    EXPECT_EQ(star.CornerX(), 1.0f);
    EXPECT_EQ(star.CornerY(), 0.384f);
    // The load also rebuilt the outline from the default 10 corners, plus the closing point.
    EXPECT_EQ(star.Contours()[0].size(), 11u);
    // Without an outline the curb is 0.1 and not half the width, which would be 0.
    EXPECT_EQ(star.CurbLeft(), 0.1f);
}

TEST_F(PolygonXml, RoundTripKeepsEveryValue)
{
    // Most values differ from both the constructor's and the read default, so a key lost on the
    // way would show.
    TdtpStarShape star;
    star.SetFillAlpha(128);
    star.SetFillColor(0x00FF00);
    star.SetOutlineColor(0x0000FF);
    star.SetOutlineWidth(1.5f);
    star.SetUseStipple(true);
    star.SetStippleSize(3);
    star.SetIsClosed(false);
    star.SetCornerCount(12);
    star.SetCornerX(0.9f);
    star.SetCornerY(0);
    TXmlDocument xml = Save(star);
    // A zero CornerY is the write default: not stored, read back as the read default.
    EXPECT_TRUE(xml.Root().NodeByName("CornerY").IsNull());
    // False has to be written out, because a missing key reads as closed.
    EXPECT_EQ(xml.Root().ReadString("IsClosed"), "False");
    TdtpStarShape loaded;
    loaded.LoadFromXmlNode(xml.Root());
    EXPECT_EQ(loaded.FillAlpha(), 128);
    EXPECT_EQ(loaded.FillColor(), 0x00FF00);
    EXPECT_EQ(loaded.OutlineColor(), 0x0000FF);
    EXPECT_EQ(loaded.OutlineWidth(), 1.5f);
    // Fill and outline were never set here, yet they must be stored: without their keys the load
    // would turn them off.
    EXPECT_TRUE(loaded.UseFill() && loaded.UseOutline() && loaded.UseStipple());
    EXPECT_EQ(loaded.StippleSize(), 3);
    EXPECT_FALSE(loaded.IsClosed());
    EXPECT_EQ(loaded.CornerCount(), 12);
    EXPECT_EQ(loaded.CornerX(), 0.9f);
    EXPECT_EQ(loaded.CornerY(), 0.384f);
    // Half the loaded outline width: 1.5 / 2.
    EXPECT_EQ(loaded.CurbTop(), 0.75f);

    TdtpRoundRectShape round;
    // The switch does not convert the sizes: the untouched height stays 7.5 and now counts as a
    // percentage. The corners become 30 % of 40 = 12 by 7.5 % of 30 = 2.25 mm.
    round.SetCornerPropertiesArePercentage(true);
    round.SetCornerWidth(30);
    TdtpRoundRectShape roundLoaded;
    roundLoaded.LoadFromXmlNode(Save(round).Root());
    EXPECT_TRUE(roundLoaded.CornerPropertiesArePercentage());
    EXPECT_EQ(roundLoaded.CornerWidth(), 30);
    EXPECT_EQ(roundLoaded.CornerHeight(), 7.5f);
    EXPECT_EQ(roundLoaded.Contours(), round.Contours());
}

TEST_F(PolygonXml, StoredPoints)
{
    TdtpPolygonShape shape;
    shape.SetStorePoints(true);
    shape.AddPoint(1, 2);
    shape.AddPoint(3.5f, 0);
    shape.NewContour();
    // The second call in a row leaves an empty contour in the middle. It must be saved as an empty
    // Line, or the last contour would come back as the second.
    shape.NewContour();
    shape.AddPoint(0, 7);
    TXmlDocument xml = Save(shape);
    const std::vector<TXmlNode> lines = xml.Root().NodeByName("Polygon").Nodes("Line");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].Nodes("Point").size(), 2u);
    TdtpPolygonShape loaded;
    loaded.LoadFromXmlNode(xml.Root());
    EXPECT_TRUE(loaded.StorePoints());
    // Comparing whole contours also covers the zero coordinates, which must survive the round
    // trip.
    EXPECT_EQ(loaded.Contours(), shape.Contours());

    // Without a Polygon element there is one empty contour.
    TdtpPolygonShape bare;
    bare.LoadFromXmlNode(Parse("<StorePoints>True</StorePoints>").Root());
    EXPECT_TRUE(bare.IsEmpty());
    EXPECT_EQ(bare.Contours().size(), 1u);
}

TEST_F(PolygonXml, HostileValuesAreHeldToTheirRange)
{
    // Whole numbers outside the range go to its nearest end, so 300 becomes 255 and -5 becomes 0.
    // Floats that are not finite, or too large for a float as 1e300 is, fall back to the read
    // default: 0 for the outline width, 2 for the stipple size, 1 for CornerX. The huge corner
    // count still fits 32 bits, so it is the building of the points that limits it.
    const struct {
        const char* body;
        std::function<void(const TdtpStarShape&)> check;
    } cases[] = {
        {"<FillAlpha>300</FillAlpha>", [](const TdtpStarShape& s) { EXPECT_EQ(s.FillAlpha(), 255); }},
        {"<FillAlpha>-5</FillAlpha>", [](const TdtpStarShape& s) { EXPECT_EQ(s.FillAlpha(), 0); }},
        {"<OutlineWidth>nan</OutlineWidth>", [](const TdtpStarShape& s) { EXPECT_EQ(s.OutlineWidth(), 0); }},
        {"<StippleSize>1e300</StippleSize>",
         [](const TdtpStarShape& s) { EXPECT_EQ(s.StippleSize(), 2.0f); }},
        {"<CornerCount>0</CornerCount>", [](const TdtpStarShape& s) { EXPECT_TRUE(s.IsEmpty()); }},
        {"<CornerCount>2000000000</CornerCount><DocWidth>40</DocWidth><DocHeight>30</DocHeight>",
         [](const TdtpStarShape& s) { EXPECT_EQ(s.Contours()[0].size(), kMaxStarCorners + 1u); }},
        {"<CornerX>inf</CornerX>", [](const TdtpStarShape& s) { EXPECT_EQ(s.CornerX(), 1.0f); }},
    };
    for (const auto& c : cases) {
        TdtpStarShape star;
        star.LoadFromXmlNode(Parse(c.body).Root());
        SCOPED_TRACE(c.body);
        c.check(star);
    }
}

TEST_F(PolygonXml, TooManyStoredPointsAreRefused)
{
    // Many empty lines cost as much as points.
    QByteArray body = "<StorePoints>True</StorePoints><Polygon>";
    // One line more than the limit, each without a point.
    body += QByteArray("<Line/>").repeated(int(kMaxPolygonPoints) + 1);
    body += "</Polygon>";
    TdtpPolygonShape shape;
    // The load throws instead of cutting the list short, unlike the corner count, which is quietly
    // limited.
    EXPECT_THROW(shape.LoadFromXmlNode(Parse(body.constData()).Root()), Exception);
}

TEST_F(PolygonXml, SettersRecordTheirOldValuesAndUndoRestoresThem)
{
    // Shared by all the cases and declared before the stars, so it outlives each of them.
    shapetest::TStubDocument doc;
    // Old values are recorded as text: colours in decimal (16711680 is 0xFF0000), switches as True
    // or False, floats in their short form.
    const struct {
        const char* name;
        std::function<void(TdtpStarShape&)> change;
        const char* oldText;
        std::function<bool(const TdtpStarShape&)> restored;
    } cases[] = {
        {"FillAlpha", [](TdtpStarShape& s) { s.SetFillAlpha(10); }, "255",
         [](const TdtpStarShape& s) { return s.FillAlpha() == 255; }},
        {"FillColor", [](TdtpStarShape& s) { s.SetFillColor(0x123456); }, "16711680",
         [](const TdtpStarShape& s) { return s.FillColor() == 0xFF0000; }},
        {"OutlineColor", [](TdtpStarShape& s) { s.SetOutlineColor(255); }, "0",
         [](const TdtpStarShape& s) { return s.OutlineColor() == 0; }},
        {"OutlineWidth", [](TdtpStarShape& s) { s.SetOutlineWidth(2); }, "0.5",
         [](const TdtpStarShape& s) { return s.OutlineWidth() == 0.5f; }},
        {"IsClosed", [](TdtpStarShape& s) { s.SetIsClosed(false); }, "True",
         [](const TdtpStarShape& s) { return s.IsClosed(); }},
        {"UseFill", [](TdtpStarShape& s) { s.SetUseFill(false); }, "True",
         [](const TdtpStarShape& s) { return s.UseFill(); }},
        {"UseOutline", [](TdtpStarShape& s) { s.SetUseOutline(false); }, "True",
         [](const TdtpStarShape& s) { return s.UseOutline(); }},
        {"CornerCount", [](TdtpStarShape& s) { s.SetCornerCount(6); }, "10",
         [](const TdtpStarShape& s) { return s.CornerCount() == 10 && s.Contours()[0].size() == 11; }},
        {"CornerX", [](TdtpStarShape& s) { s.SetCornerX(0.5f); }, "1",
         [](const TdtpStarShape& s) { return s.CornerX() == 1.0f; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TdtpStarShape star;
        // The document must be attached before the change, as the setter records into its list.
        star.SetDocument(&doc);
        // Emptied just before the change, so that the count below covers this one setter and
        // nothing from attaching or an earlier case.
        doc.UndoList.clear();
        c.change(star);
        ASSERT_EQ(doc.UndoList.size(), 1u);
        EXPECT_EQ(doc.UndoList.back()->PropertyName, c.name);
        EXPECT_EQ(doc.UndoList.back()->Value, c.oldText);
        // Applies the newest record to the star. The CornerCount case also checks that undo
        // rebuilds the outline, back to 11 points.
        EXPECT_TRUE(doc.UndoLast(star));
        EXPECT_TRUE(c.restored(star));
        star.SetDocument(nullptr);
    }
    // The stipple switch records nothing.
    TdtpStarShape star;
    star.SetDocument(&doc);
    doc.UndoList.clear();
    // The stipple is off in a new star, so this is a real change and the empty list is not due to
    // an equal value.
    star.SetUseStipple(true);
    EXPECT_TRUE(doc.UndoList.empty());
    star.SetDocument(nullptr);
}

} // namespace
