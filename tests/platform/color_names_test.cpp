// Colour constants named both ways, and values without a name as hexadecimal text.
#include "platform/color.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

TEST(ColorNames, ColourToTextAndBack)
{
    // Red sits in the lowest byte, so 0x0000FF is clRed and not blue. Values without a name are
    // written as $ and eight digits, padded with zeros. Every row is checked in both directions,
    // so each text must lead back to exactly the same value.
    const struct {
        TColor color;
        QString text;
    } cases[] = {
        {0x000000, "clBlack"},
        {0x0000FF, "clRed"},
        {0x00FF00, "clLime"},
        {0xFFFFFF, "clWhite"},
        {0xC0DCC0, "clMoneyGreen"},
        {0xA4A0A0, "clMedGray"},
        {plat::clBtnFace, "clBtnFace"},
        {TColor(0x80000000u), "clScrollBar"},
        {plat::clNone, "clNone"},
        {plat::clDefault, "clDefault"},
        {0x398DDF, "$00398DDF"},
        // A system colour index without a name keeps its own value.
        {TColor(0x80000019u), "$80000019"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plat::ColorToString(c.color), c.text) << c.color;
        EXPECT_EQ(plat::StringToColor(c.text), c.color) << c.text.toStdString();
    }
}

TEST(ColorNames, TextToColourReadsNamesWithoutCaseAndNumbers)
{
    EXPECT_EQ(plat::StringToColor("CLWINDOWTEXT"), plat::clWindowText);
    EXPECT_EQ(plat::StringToColor("clskyblue"), 0xF0CAA6);
    EXPECT_EQ(plat::StringToColor("$FF8000"), 0xFF8000);
    EXPECT_EQ(plat::StringToColor("255"), 255);
    // A known name followed by more characters is not accepted as that name. Failure is reported
    // as nullopt, since 0 would be mistaken for clBlack.
    EXPECT_EQ(plat::StringToColor("clBlue2"), std::nullopt);
    EXPECT_EQ(plat::StringToColor(""), std::nullopt);
}
