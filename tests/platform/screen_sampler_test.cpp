// Where the sampled square lies: centred on the pointer's pixel, moved inside the screen at its edges.
#include "platform/screen_sampler.h"

#include <gtest/gtest.h>

TEST(ScreenSampler, SquaresStayInsideTheScreen)
{
    struct Case {
        int Center, Size, Extent, Start;
    };
    const Case cases[] = {
        {10, 1, 20, 10}, {10, 3, 20, 9},  {10, 5, 20, 8}, {0, 5, 20, 0},   {1, 5, 20, 0},
        {19, 5, 20, 15}, {19, 3, 20, 17}, {-4, 3, 20, 0}, {30, 3, 20, 17}, {2, 5, 3, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::ClampedSquareStart(c.Center, c.Size, c.Extent), c.Start)
            << c.Center << " " << c.Size << " " << c.Extent;
}
