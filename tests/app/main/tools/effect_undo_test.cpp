// Undo of effect changes on the main window: what a bar changed from its first change until Apply
// or Cancel is one undo step, which Undo takes back before anything older (the inserted picture
// stays), whichever control the user undoes with; Redo puts it back.
#include "app/dialogs/histogram/frm_histogram.h"
#include "app/main/ribbon/ribbon.h"
#include "app/services/routines/routine_state.h"
#include "engine/effects/dtp_blur_effect.h"
#include "engine/effects/dtp_emboss_effect.h"
#include "engine/effects/dtp_hsl_adjust_effect.h"
#include "engine/effects/dtp_sepia_effect.h"
#include "engine/effects/dtp_shadow_effect.h"
#include "engine/effects/dtp_texture_effect.h"
#include "engine/page/dtp_page.h"
#include "engine/shapes/dtp_bitmap_shape.h"
#include "tests/app/main/tools/tools_test_support.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>
#include <cstdio>
#include <functional>

namespace {

using toolstest::ToolsTest;

// Drives the main window through its own controls and compares the undo list, the modified flag
// and the effects' values before and after. The fixture saves one picture file, which
// InsertPicture loads into a new shape; ChooseEffect brings up a bar, the tests work its sliders
// and buttons by control name, and Press, Run or real key presses undo and redo. Where counts are
// checked, the baseline is read after the insertion, because that has put records of its own on
// the list. UndoCount counts records, not steps: an emboss on fifty pictures adds fifty records
// that one Undo takes back.
class EffectUndoTest : public ToolsTest {
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its picture file.
        ASSERT_TRUE(FDir.isValid());
        FPictureFile = FDir.filePath("picture.png");
        QImage picture(120, 80, QImage::Format_ARGB32);
        picture.fill(QColor(200, 120, 40));
        ASSERT_TRUE(picture.save(FPictureFile));
    }
    // A picture inserted as the user's step before the effect, selected.
    TdtpBitmapShape* InsertPicture(bool selected = true)
    {
        auto* picture = Add<TdtpBitmapShape>(selected, 40, 30);
        picture->Image().LoadFromFile(FPictureFile);
        return picture;
    }
    // Finds the item by its exact text, so the name passed must match the menu's wording and case.
    // The ribbon page is made active first, as a user would have to do.
    void ChooseEffect(const char* item) const
    {
        Form->Ribbon()->SetActivePage(TRibbon::kEffects);
        for (QAction* action : C<QToolButton>("AdvGMbChooseEffect")->menu()->actions())
            if (action->text() == QLatin1String(item)) {
                action->trigger();
                return;
            }
        // This failure is not fatal: the test carries on without the bar it asked for, so later
        // failures in the same test may only follow from this one.
        ADD_FAILURE() << "no effect " << item;
    }
    void Run(const char* action) const { Form->Action(QString::fromLatin1(action))->trigger(); }
    // A menu or tool bar item, or a ribbon button.
    void Press(const char* name) const
    {
        // The name's prefix decides the route: "AdvGlowButtonUndo" is clicked as a button, while
        // "mnuUndo" and "tbtnUndo" are triggered as actions of the form. A ribbon button without
        // this prefix would be looked up as an action.
        if (QLatin1String(name).startsWith(QLatin1String("AdvGlow")))
            Click(name);
        else
            Run(name);
    }
    // Compares addresses only and does not look into the shape, so the question can be asked after
    // an undo that might have taken the shape off the page.
    bool OnPage(const TdtpShape* shape) const
    {
        const TdtpPage* page = Doc().GetCurrentPage();
        for (int i = 0; i < page->GetShapeCount(); ++i)
            if (page->GetShapes(i) == shape)
                return true;
        return false;
    }
    static TdtpEffect* Slot(TdtpShape* shape, int slot) { return svc::ConventionalSlot(shape, slot); }

private:
    // The directory is deleted together with the fixture, so the picture file lasts for one test.
    QTemporaryDir FDir;
    QString FPictureFile;
};

// One row of the bar test. Slot and the cast inside Value must name the same effect, since the
// cast is a static_cast that checks nothing.
struct TEffectCase {
    const char* Item;
    const char* Slider;
    int Slot;
    const char* Apply;
    // The value the slider gives the effect, read back.
    std::function<double(TdtpEffect&)> Value;
    // How the user undoes and redoes.
    const char* Undo;
    const char* Redo;
};

TEST_F(EffectUndoTest, EachBarsChangeIsOneStepThatUndoTakesBackBeforeThePicture)
{
    // The rows spread the ways to undo over the effects: menu, ribbon button and tool bar, and the
    // last row undoes by menu but redoes by ribbon button.
    const TEffectCase cases[] = {
        {"Emboss", "XiTrackBarEmbossHeight", svc::kSlotEmboss, "AdvGbEmbossApply",
         [](TdtpEffect& e) { return double(static_cast<TdtpEmbossEffect&>(e).Emboss()); }, "mnuUndo",
         "mnuRedo"},
        {"Blur", "XiTrackBarBlurRadius", svc::kSlotBlur, "AdvGbEBlurApply",
         [](TdtpEffect& e) { return double(static_cast<TdtpBlurEffect&>(e).OBlur()); }, "AdvGlowButtonUndo",
         "AdvGlowButtonRedo"},
        {"Shadow", "XTBShadowBlurRadious", svc::kSlotShadow, "AdvGbEShadowApply",
         [](TdtpEffect& e) { return double(static_cast<TdtpShadowEffect&>(e).Blur()); }, "tbtnUndo",
         "tbtnRedo"},
        {"Sepia", "SepiaTrackbar", svc::kSlotSepia, "btnSepiaApply",
         [](TdtpEffect& e) { return double(static_cast<TdtpSepiaEffect&>(e).Depth()); }, "mnuUndo",
         "AdvGlowButtonRedo"},
    };
    Form->show();
    for (const TEffectCase& c : cases) {
        SCOPED_TRACE(c.Item);
        // Pictures of earlier rows stay on the page, and adding a shape does not deselect the
        // others. Without this the bar would change the earlier pictures too, and the count would
        // rise by more than one record.
        Doc().DeselectAll();
        auto* picture = InsertPicture();
        TdtpEffect* effect = Slot(picture, c.Slot);
        ASSERT_NE(effect, nullptr);
        const double initial = c.Value(*effect);
        const int before = Doc().UndoCount();
        ASSERT_GT(before, 0) << "the insertion is the step before";
        // Cleared after the insertion, so that the flag found set below can only come from the
        // effect change. It is cleared again before Undo for the same reason.
        Doc().SetModified(false);

        ChooseEffect(c.Item);
        // A drag passes many positions: still one step.
        for (int position = 10; position <= 60; position += 5)
            Move(c.Slider, position);
        // Eleven slider positions, 10 to 60 in steps of 5, came before this click, yet the count
        // may rise by one only.
        Click(c.Apply);
        ASSERT_TRUE(effect->Enabled());
        const double applied = c.Value(*effect);
        // If the slider had left the value alone, the comparisons after Undo and Redo would pass
        // without proving anything.
        ASSERT_NE(applied, initial);
        EXPECT_EQ(Doc().UndoCount(), before + 1);
        EXPECT_TRUE(Doc().Modified());

        Doc().SetModified(false);
        Press(c.Undo);
        EXPECT_TRUE(OnPage(picture)) << "the picture stays";
        // Undo has to put the settings back into the same effect object. The check is fatal
        // because the lines after it read through the old pointer.
        ASSERT_EQ(Slot(picture, c.Slot), effect);
        EXPECT_FALSE(effect->Enabled());
        EXPECT_EQ(c.Value(*effect), initial);
        EXPECT_EQ(Doc().UndoCount(), before);
        EXPECT_TRUE(Doc().Modified());

        Press(c.Redo);
        EXPECT_TRUE(effect->Enabled());
        EXPECT_EQ(c.Value(*effect), applied);
        EXPECT_EQ(Doc().UndoCount(), before + 1);
    }
}

TEST_F(EffectUndoTest, CtrlZOnTheWindowUndoesTheEmbossAndLeavesThePicture)
{
    Form->show();
    // Key presses go to QApplication::focusWidget(), which is null while no widget of the
    // application has the focus, so the window must be active first.
    QApplication::setActiveWindow(Form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    // Pressed where the user's focus is: on the canvas, and on the slider just dragged.
    for (const char* focused : {"FDocument", "XiTrackBarEmbossHeight"}) {
        SCOPED_TRACE(focused);
        Doc().DeselectAll();
        auto* picture = InsertPicture();
        ChooseEffect("Emboss");
        Move("XiTrackBarEmbossHeight", 20);
        Move("XiTrackBarEmbossHeight", 45);
        Click("AdvGbEmbossApply");
        ASSERT_TRUE(Slot(picture, svc::kSlotEmboss)->Enabled());

        C<QWidget>(focused)->setFocus();
        QApplication::processEvents();
        // Sent to the focused widget rather than triggered as an action, so the test also fails if
        // the canvas or the slider keeps the key for itself.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(OnPage(picture));
        EXPECT_FALSE(Slot(picture, svc::kSlotEmboss)->Enabled());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::ControlModifier);
        EXPECT_TRUE(Slot(picture, svc::kSlotEmboss)->Enabled());
        EXPECT_EQ(static_cast<TdtpEmbossEffect*>(Slot(picture, svc::kSlotEmboss))->Emboss(), 45);
    }
}

TEST_F(EffectUndoTest, CancelThatPutsTheLookBackLeavesNoStep)
{
    Form->show();
    auto* picture = InsertPicture();
    auto* emboss = static_cast<TdtpEmbossEffect*>(Slot(picture, svc::kSlotEmboss));
    // Only the insertion is on the list here; the totals below are this number plus the steps
    // expected.
    const int inserted = Doc().UndoCount();
    ChooseEffect("Emboss");
    Move("XiTrackBarEmbossHeight", 30);
    Click("AdvGbEmbossCancel");
    // The emboss was off before the session and is off after Cancel, so the two states are equal
    // and no record remains.
    EXPECT_FALSE(emboss->Enabled());
    EXPECT_EQ(Doc().UndoCount(), inserted) << "nothing to see was changed";

    // With the emboss on before, Cancel switched it off: that is a step, back to the emboss as it was.
    Move("XiTrackBarEmbossHeight", 30);
    Click("AdvGbEmbossApply");
    Move("XiTrackBarEmbossHeight", 70);
    Click("AdvGbEmbossCancel");
    EXPECT_FALSE(emboss->Enabled());
    // Apply at 30 is the first step. The session that moved to 70 and was cancelled is the second,
    // because it began with the emboss on and ended with it off. Undoing it must therefore give
    // 30, the value at the session's start, and not the 70 passed on the way.
    EXPECT_EQ(Doc().UndoCount(), inserted + 2);
    Run("mnuUndo");
    EXPECT_TRUE(emboss->Enabled());
    EXPECT_EQ(emboss->Emboss(), 30);
    Run("mnuUndo");
    EXPECT_FALSE(emboss->Enabled());
    EXPECT_TRUE(OnPage(picture));
}

TEST_F(EffectUndoTest, OtherChangesSelectionsAndSingleChangesBeginNewSteps)
{
    Form->show();
    auto* picture = InsertPicture();
    auto* hsl = static_cast<TdtpHSLAdjustEffect*>(Slot(picture, svc::kSlotHSL));
    const int inserted = Doc().UndoCount();
    Form->Ribbon()->SetActivePage(TRibbon::kColor);
    Move("XTBHue", 100);
    Move("XTBHue", 200);
    // A change from outside the bar in the middle of a session. Hue 100 and 200 make one step,
    // this move the second, and hue 300 the third.
    picture->SetDocLeft(picture->DocLeft() + 5);
    Move("XTBHue", 300);
    EXPECT_EQ(Doc().UndoCount(), inserted + 3) << "the move splits the session";
    Run("mnuUndo");
    // Only the 300 is taken back, which leaves slider position 200, a hue of 0.2.
    EXPECT_FLOAT_EQ(hsl->Hue(), 0.2f);

    // A session after an undo is a step of its own.
    Move("XTBHue", 400);
    // The undo had brought the count down to two, and the 400 makes it three again. Had it joined
    // the first session, the count would have stayed at two and the next undo would have gone back
    // past 0.2.
    EXPECT_EQ(Doc().UndoCount(), inserted + 3);
    Run("mnuUndo");
    EXPECT_FLOAT_EQ(hsl->Hue(), 0.2f);

    // The dock's colour has no Apply: every colour is a step.
    Pick("CcoObjectColor", svc::clRed);
    Pick("CcoObjectColor", svc::clGreen);
    // Two steps remained after the last undo, and red and green add one each.
    EXPECT_EQ(Doc().UndoCount(), inserted + 4);

    // Another selection ends the session.
    Move("XTBHue", 500);
    // The same picture is selected again, so only the break in the selection separates 500 from
    // 600. They become steps five and six.
    Doc().DeselectAll();
    picture->SetSelected(true);
    Move("XTBHue", 600);
    EXPECT_EQ(Doc().UndoCount(), inserted + 6);

    // A shape mask comes and goes as a step each.
    Click("btnStarMask");
    // The mask is an effect added to the picture's twelve, so the number of effects shows whether
    // it is there.
    EXPECT_EQ(picture->GetEffectCount(), 13);
    Click("AdvGlowButton16");
    EXPECT_EQ(picture->GetEffectCount(), 12);
    EXPECT_EQ(Doc().UndoCount(), inserted + 8);
    Run("mnuUndo");
    EXPECT_EQ(picture->GetEffectCount(), 13);
    Run("mnuUndo");
    EXPECT_EQ(picture->GetEffectCount(), 12);
}

// A change made outside the bars, or a picture the settings leave out: still one step each that
// Undo takes back before the inserted picture, and Redo puts back.
TEST_F(EffectUndoTest, ChangesOutsideTheBarsAreStepsTooWithTheTexturesPicture)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The lambda returns a value, so it has to use EXPECT: the ASSERT macros return without one.
    // The single colour lets one pixel tell the pictures apart.
    const auto pictureFile = [&](const char* name, QColor colour) {
        const QString file = dir.filePath(QString::fromLatin1(name));
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(colour);
        EXPECT_TRUE(image.save(file));
        return file;
    };
    const QString red = pictureFile("red.png", Qt::red), green = pictureFile("green.png", Qt::green);
    auto dialogs = std::dynamic_pointer_cast<cmdtest::TScriptedDialogs>(cmd::CommandServices().Dialogs);
    ASSERT_TRUE(dialogs);
    // Opens the Histogram and clicks Auto-Levels so many times.
    const auto autoLevels = [&](int clicks) {
        // The answer must be queued before the menu item runs, because it is what operates the
        // dialog that the item opens. It holds its own copy of clicks, as it is stored in the
        // queue.
        dialogs->Answers.push_back([clicks](QDialog& dialog) {
            for (int i = 0; i < clicks; ++i)
                static_cast<TfmHistogram&>(dialog).chbAutoLevels()->click();
            return svc::mrOk;
        });
        Run("mnuHistogram");
    };
    const auto texture = [&](const QString& file, const char* browse) {
        // Set before the click, which is what asks for the file.
        Files->NextFile = file;
        Click(browse);
        Click("AdvGbPitureApply");
    };
    // What the user sees of the effects: their settings, and the texture's picture.
    const auto look = [](TdtpBitmapShape* picture) {
        QByteArray seen;
        for (const QByteArray& effect : picture->EffectSettings())
            seen += effect;
        TdtpBitmapResource& image =
            static_cast<TdtpTextureEffect*>(svc::ConventionalSlot(picture, svc::kSlotTexture))->Texture();
        TResourceAccess access(image);
        if (const TBitmap32* bitmap = image.Bitmap())
            seen += QByteArray::number(bitmap->Pixel(0, 0), 16);
        return seen;
    };
    // Before prepares a state that is not under test, such as the red fill that green replaces. It
    // runs ahead of the baseline, so its own steps are not counted.
    const struct {
        const char* Name;
        std::function<void()> Before;
        std::function<void()> Act;
        // Undo steps the action makes.
        int Steps;
        const char* Undo;
        const char* Redo;
    } cases[] = {
        {"Auto-Levels on", {}, [&] { autoLevels(1); }, 1, "mnuUndo", "mnuRedo"},
        {"Auto-Levels on and off again", {}, [&] { autoLevels(2); }, 2, "tbtnUndo", "tbtnRedo"},
        {"a first picture fill",
         {},
         [&] { texture(red, "btnBroewsImage"); },
         1,
         "AdvGlowButtonUndo",
         "AdvGlowButtonRedo"},
        {"another picture in the fill", [&] { texture(red, "btnBroewsImage"); },
         [&] { texture(green, "btnBroewsImage2"); }, 1, "mnuUndo", "mnuRedo"},
    };
    Form->show();
    // Counts steps instead of records: a record with Group set belongs to a step that another
    // record already counts. Three records of which two have Group set are one step.
    const auto steps = [this] {
        int count = 0;
        for (int i = 0; i < Doc().UndoCount(); ++i)
            count += Doc().UndoList().UndoCommand(i)->Group ? 0 : 1;
        return count;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Doc().DeselectAll();
        auto* picture = InsertPicture();
        if (c.Before)
            c.Before();
        const QByteArray before = look(picture);
        const int stepsBefore = steps();
        c.Act();
        const QByteArray after = look(picture);
        // Turning Auto-Levels on and off again may end with the look it began with, so only
        // single-step rows must differ here. The loop below checks that each undo changes
        // something.
        if (c.Steps == 1)
            EXPECT_NE(after, before);
        EXPECT_EQ(steps(), stepsBefore + c.Steps);

        for (int i = 0; i < c.Steps; ++i) {
            const QByteArray shown = look(picture);
            Press(c.Undo);
            EXPECT_TRUE(OnPage(picture)) << "the picture stays";
            EXPECT_NE(look(picture), shown) << "undo " << i + 1 << " changes what is seen";
        }
        // After as many undos as the action made steps, the look must match the baseline exactly;
        // the same number of redos must then restore the later look and the step count.
        EXPECT_EQ(look(picture), before);
        for (int i = 0; i < c.Steps; ++i)
            Press(c.Redo);
        EXPECT_EQ(look(picture), after);
        EXPECT_EQ(steps(), stepsBefore + c.Steps);
    }
}

TEST_F(EffectUndoTest, FiftyPicturesKeepASmallStep)
{
    Form->show();
    for (int i = 0; i < 50; ++i)
        InsertPicture();
    // Confirms that adding a picture leaves the earlier ones selected; otherwise the emboss would
    // reach fewer than fifty and the size measured would mean little.
    ASSERT_EQ(Doc().GetSelectionCount(), 50);
    const int inserted = Doc().UndoCount();
    // Taken after the insertions, so that the difference below is the size of the emboss step
    // alone.
    const std::int64_t bytes = Doc().UndoList().TotalBytes();
    ChooseEffect("Emboss");
    for (int position = 10; position <= 60; position += 10)
        Move("XiTrackBarEmbossHeight", position);
    Click("AdvGbEmbossApply");
    const std::int64_t step = Doc().UndoList().TotalBytes() - bytes;
    std::printf("[ bytes    ] the undo step of an emboss on 50 pictures: %lld bytes\n", (long long)step);
    RecordProperty("EffectStepBytes", int(step));
    // Six slider positions over fifty pictures are 300 changes, but each picture keeps one record.
    EXPECT_EQ(Doc().UndoCount(), inserted + 50) << "one record per picture, in one step";
    // The limit is 51,200 bytes, or 1,024 per picture. The pixels of a single 120 by 80 picture at
    // 4 bytes each take 38,400, so storing even two of them would break it.
    EXPECT_LT(step, 50 * 1024) << "the effects' settings, not the pictures";
    Run("mnuUndo");
    // One Undo takes back all fifty records, and the page must still hold its fifty pictures.
    EXPECT_EQ(Doc().UndoCount(), inserted);
    EXPECT_EQ(Doc().GetCurrentPage()->GetShapeCount(), 50);
}

} // namespace
