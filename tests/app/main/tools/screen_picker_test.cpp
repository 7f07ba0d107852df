// The screen colour picker through a scripted screen and pointer grab: its three sampling methods,
// the "Method" setting, the press that ends a pick, a lost grab, and where the colour goes.
#include "app/main/tools/screen_picker.h"
#include "engine/page/dtp_page.h"
#include "engine/shapes/dtp_rectangle_shape.h"
#include "engine/text/dtp_text_shape.h"
#include "platform/registry_store.h"
#include "platform/screen_sampler.h"
#include "tests/app/main/support/screen_doubles.h"
#include "tests/app/main/tools/tools_test_support.h"

#include <QListWidget>
#include <QMouseEvent>
#include <QTimer>

namespace {

using toolstest::ToolsTest;

using maintest::TFakeGrab;
using maintest::TFakeScreen;

// Runs the form's own picker on a fake screen and a fake pointer grab. Both fakes point at members
// of the fixture, so a test paints Screen, moves Cursor or clears Held and the running pick sees
// it. Sampling happens when a test calls Tick.
class ScreenPickerTest : public ToolsTest {
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        Screen = QImage(20, 20, QImage::Format_RGB32);
        Screen.fill(Qt::white);
        Picker = Form->findChild<TScreenPicker*>(QStringLiteral("ScreenPicker"));
        ASSERT_TRUE(Picker);
        // With the timers left running, a tick could sample between two steps of a test and make
        // the result depend on timing.
        Picker->Timer(1)->stop();
        Picker->Timer(2)->stop();
        Picker->SetSampler(std::make_unique<TFakeScreen>(&Screen, &Cursor));
        Picker->SetPointerGrab(std::make_unique<TFakeGrab>(&Held));
    }
    // The setting is kept in the user's registry store and stays there from one pick to the next.
    // No value means the entry is deleted, which is a different case from 0.
    static void SetMethod(std::optional<int> method)
    {
        plat::RegistryStore registry(plat::RegistryHive::HKEY_CURRENT_USER);
        registry.OpenKey(QStringLiteral("Software\\RGB Colour Picker"), true);
        if (method)
            registry.WriteInteger(QStringLiteral("Method"), *method);
        else
            registry.DeleteValue(QStringLiteral("Method"));
    }
    void Press(Qt::MouseButton button) const
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), button, button, {});
        // sendEvent delivers straight to the form and returns after the handling is done, so the
        // tests can check the outcome on the next line.
        QCoreApplication::sendEvent(Form.get(), &press);
    }

    QImage Screen;
    QPoint Cursor{10, 10};
    bool Held = false;
    TScreenPicker* Picker = nullptr;
};

TEST_F(ScreenPickerTest, MethodsSampleOneNineOrTwentyFivePixels)
{
    // One black pixel lies next to the usual cursor at 10, 10. The single pixel there is white,
    // but the squares of 3 and 5 around it include the black one.
    Screen.setPixelColor(9, 9, Qt::black);
    struct Case {
        std::optional<int> Method;
        QPoint Cursor;
        QColor Expected;
        int SampleSize;
    };
    // The averages are cut down to whole numbers: 8 * 255 / 9 = 226.7 gives 226, and 24 * 255 / 25
    // = 244.8 gives 244. A missing setting samples one pixel, as 0 does. The unknown method 7
    // yields black and an empty sample.
    const Case cases[] = {
        {std::nullopt, {9, 9}, Qt::black, 1},
        {0, {10, 10}, Qt::white, 1},
        {1, {10, 10}, QColor(226, 226, 226), 3},
        {2, {10, 10}, QColor(244, 244, 244), 5},
        // At the screen's edge the square moves inside it.
        {2, {0, 0}, Qt::white, 5},
        {7, {10, 10}, Qt::black, 0},
    };
    for (const Case& c : cases) {
        // The setting must be stored before the click, since starting a pick already deals with a
        // missing value, as the end of this test shows.
        SetMethod(c.Method);
        Cursor = c.Cursor;
        Click("bColorPicker");
        ASSERT_TRUE(Picker->Picking());
        EXPECT_FALSE(C<QWidget>("bColorPicker")->isEnabled());
        Picker->Tick(1);
        EXPECT_EQ(QColor(Pos("TrackR"), Pos("TrackG"), Pos("TrackB")), c.Expected)
            << (c.Method ? *c.Method : -1);
        EXPECT_EQ(Picker->Sample().width(), c.SampleSize);
        // Ends the pick, so that the next case can start one of its own with the new method.
        Press(Qt::LeftButton);
        EXPECT_FALSE(Picker->Picking());
    }
    plat::RegistryStore registry(plat::RegistryHive::HKEY_CURRENT_USER);
    registry.OpenKey(QStringLiteral("Software\\RGB Colour Picker"), false);
    SetMethod(std::nullopt);
    Click("bColorPicker");
    // The click alone wrote the default: no tick has run between deleting the value and reading
    // it.
    EXPECT_EQ(registry.ReadInteger(QStringLiteral("Method")), 0) << "written when missing";
    Press(Qt::RightButton);
}

TEST_F(ScreenPickerTest, APressGivesTheColourToItsTarget)
{
    SetMethod(0);
    auto* rect = Add<TdtpRectangleShape>();
    Screen.fill(QColor(10, 20, 30));
    Click("bColorPicker");
    Picker->Tick(1);
    Press(Qt::RightButton);
    EXPECT_TRUE(C<QWidget>("bColorPicker")->isEnabled());
    // A TColor keeps red in the lowest byte, then green, then blue, so 10, 20, 30 becomes
    // 0x1E140A.
    const TColor picked = 10 | (20 << 8) | (30 << 16);
    EXPECT_EQ(rect->FillColor(), picked);
    EXPECT_EQ(Color("CpbshapesFillColor"), picked);

    // Takes the rectangle out of the selection, so the next pick has the text as its target and
    // sets the font colour. Red 200 sits in the low byte, hence plain 200.
    rect->SetSelected(false);
    auto* text = Add<TdtpTextShape>();
    Screen.fill(QColor(200, 0, 0));
    Click("bColorPicker");
    Picker->Tick(1);
    Press(Qt::LeftButton);
    EXPECT_EQ(text->FontColor(), 200);

    Screen.fill(QColor(0, 0, 99));
    // The second button uses target 2 and its own tick. Its colour goes to the page even though
    // the text is still selected.
    Click("btncolPicker");
    Picker->Tick(2);
    Press(Qt::LeftButton);
    EXPECT_EQ(Doc().GetCurrentPage()->PageColor(), TColor(99 << 16));
    EXPECT_EQ(Picker->Target(), 2);
}

// The press is the window's own first (effect bars back to Shadow Tools alone, the shape list
// filled again), while the pick still runs; then the pick ends.
TEST_F(ScreenPickerTest, ThePressThatEndsAPickRunsTheWindowsOwnHandlingFirst)
{
    SetMethod(0);
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        // Sets up the opposite of what the press has to restore: the Shadow bar hidden, the Frame
        // bar shown and the shape list empty.
        C<QWidget>("AdvToolBarShadowTool")->hide();
        C<QWidget>("AdvToolBarFrameTool")->show();
        auto* shapes = C<QListWidget>("LvShapesList");
        shapes->clear();
        bool pickingWhileFilled = false;
        // After the press the pick is over, so the order can be observed only from inside.
        // rowsInserted is emitted while the list is being filled, and the lambda notes whether the
        // pick was still running then.
        const auto connection = QObject::connect(shapes->model(), &QAbstractItemModel::rowsInserted, shapes,
                                                 [&] { pickingWhileFilled = Picker->Picking(); });
        Click("bColorPicker");
        Press(button);
        // The lambda refers to a variable of this loop pass, and the list outlives it, so the
        // connection must go before the pass ends.
        QObject::disconnect(connection);
        EXPECT_FALSE(Picker->Picking());
        EXPECT_EQ(shapes->count(), 10) << button;
        EXPECT_TRUE(pickingWhileFilled) << button;
        EXPECT_TRUE(C<QWidget>("AdvToolBarFrameTool")->isHidden()) << button;
        EXPECT_FALSE(C<QWidget>("AdvToolBarShadowTool")->isHidden()) << button;
    }
}

TEST_F(ScreenPickerTest, APickedFillShowsInEveryFillSwatchAndIsOneChange)
{
    SetMethod(0);
    auto* rect = Add<TdtpRectangleShape>();
    rect->SetFillColor(0x00FF00);
    // Loads the swatches from the shape, so that all of them have an old colour to replace.
    Form->RefreshShapeTools();
    ASSERT_EQ(Color("cpbAdvPolFillCol"), TColor(0x00FF00));
    // A step is a command that does not continue the group of the one before it.
    const auto steps = [this] {
        // Three commands with Group false, true, true count as one step, because the last two
        // belong to the first.
        int count = 0;
        for (int i = 0; i < Doc().UndoCount(); ++i)
            count += Doc().UndoList().UndoCommand(i)->Group ? 0 : 1;
        return count;
    };
    const int undoSteps = steps();

    Screen.fill(QColor(10, 20, 30));
    Click("bColorPicker");
    Picker->Tick(1);
    Press(Qt::LeftButton);
    const TColor picked = 10 | (20 << 8) | (30 << 16);
    EXPECT_EQ(rect->FillColor(), picked);
    for (const char* swatch : {"CpbshapesFillColor", "CcbFillColor", "cpbAdvPolFillCol"})
        EXPECT_EQ(Color(swatch), picked) << swatch;
    // Updating the other swatches must not record further changes, or one undo would leave part of
    // the pick in place.
    EXPECT_EQ(steps(), undoSteps + 1);
    Doc().Undo();
    EXPECT_EQ(rect->FillColor(), TColor(0x00FF00)) << "one undo takes the pick back";
}

TEST_F(ScreenPickerTest, ALostGrabEndsThePickWithoutAColour)
{
    SetMethod(0);
    auto* rect = Add<TdtpRectangleShape>();
    const TColor before = rect->FillColor();
    Screen.fill(Qt::green);
    Click("bColorPicker");
    // Drops the grab in the middle of the pick. The next tick notices it and ends the pick, with
    // no press involved.
    Held = false;
    Picker->Tick(1);
    EXPECT_FALSE(Picker->Picking());
    EXPECT_TRUE(C<QWidget>("bColorPicker")->isEnabled());
    EXPECT_EQ(rect->FillColor(), before);
    // Presses after it take nothing; ticks before any pick sample nothing either.
    Press(Qt::LeftButton);
    EXPECT_EQ(rect->FillColor(), before);
}

TEST_F(ScreenPickerTest, BeforeTheFirstPickTicksSampleNothing)
{
    Screen.fill(Qt::red);
    Picker->Tick(1);
    // The screen is red, so a tick that sampled would have moved this slider to 255.
    EXPECT_EQ(Pos("TrackR"), 0);
    Press(Qt::LeftButton);
    EXPECT_TRUE(C<QWidget>("bColorPicker")->isEnabled());
}

} // namespace
