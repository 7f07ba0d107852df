// The paper table: sizes are found in either orientation, compared as stored singles.
#include "engine/page/dtp_page.h"

#include <gtest/gtest.h>

TEST(PaperSizeTest, LookupComparesSinglesInEitherOrientation)
{
    struct Case {
        float w, h;
        int index;
    };
    const Case cases[] = {{297, 420, 0},       {210, 297, 1},       {297, 210, 1},       {148, 210, 2},
                          {215.9f, 279.4f, 3}, {279.4f, 431.7f, 4}, {279.4f, 431.8f, 7}, {355.6f, 215.9f, 5},
                          {184.1f, 266.7f, 6}, {215.9, 279.4, 3},   {100, 100, 7},       {210.0001f, 297, 7}};
    for (const Case& c : cases)
        EXPECT_EQ(TdtpPage::FindPaperSize(c.w, c.h), c.index) << c.w << " x " << c.h;
}
