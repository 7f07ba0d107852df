// The slider wrapper: every assignment fires its change after clamping, user moves fire it too.
#include "app/widgets/track_bar.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(TrackBar, AssignmentsClampAndAlwaysFire)
{
    TTrackBar bar(0, 255);
    int fired = 0, seen = -1;
    QObject::connect(&bar, &TTrackBar::Change, [&] {
        ++fired;
        seen = bar.Position();
    });
    const struct {
        int assigned, position;
    } cases[] = {{10, 10}, {10, 10}, {300, 255}, {-5, 0}, {0, 0}};
    for (const auto& c : cases) {
        fired = 0;
        bar.SetPosition(c.assigned);
        EXPECT_EQ(bar.Position(), c.position) << c.assigned;
        EXPECT_EQ(fired, 1) << "one change, seen at the new position, for " << c.assigned;
        EXPECT_EQ(seen, c.position);
    }

    fired = 0;
    bar.triggerAction(QAbstractSlider::SliderSingleStepAdd); // a key press or a click on the groove
    EXPECT_EQ(bar.Position(), 1);
    EXPECT_EQ(fired, 1);
}
