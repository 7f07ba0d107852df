// The frame's font boxes, the canvas option buttons, and the ribbon's answer to a release on an
// empty canvas.
#include "app/main/panels/dock_panel.h"
#include "app/main/ribbon/ribbon.h"
#include "app/main/tools/canvas_tools.h"
#include "app/main/tools/frame_controls.h"
#include "engine/document/dtp_document_editor.h"
#include "engine/shapes/dtp_rectangle_shape.h"
#include "engine/text/dtp_text_shape.h"
#include "tests/app/main/tools/tools_test_support.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QMouseEvent>
#include <QScrollArea>

namespace {

using toolstest::ToolsTest;

class FrameCanvasTest : public ToolsTest {};

TEST_F(FrameCanvasTest, FontSizeBoxMovesTheFontSizeSlider)
{
    auto* text = Add<TdtpTextShape>();
    const std::pair<const char*, int> cases[] = {{"0", 1}, {"12", 12}, {" 36 ", 36}, {"10.6", 11}};
    for (const auto& [typed, position] : cases) {
        FontSizeTyped(*Form, QString::fromLatin1(typed));
        EXPECT_EQ(Pos("XiTrackBar1"), position) << typed;
        EXPECT_DOUBLE_EQ(text->GetFontHeight(), position) << typed;
    }
    // Nothing for empty text or text that is no number.
    for (const char* typed : {"", "  ", "abc"}) {
        FontSizeTyped(*Form, QString::fromLatin1(typed));
        EXPECT_EQ(Pos("XiTrackBar1"), 11) << typed;
    }
    auto* box = C<QComboBox>("AdvComboBoxFontSize");
    box->lineEdit()->clear();
    QTest::keyClicks(box->lineEdit(), QStringLiteral("0"));
    EXPECT_EQ(Pos("XiTrackBar1"), 1);
}

TEST_F(FrameCanvasTest, TheRibbonFontBoxAppliesAndHidesTheDockAgain)
{
    auto* text = Add<TdtpTextShape>();
    auto* font = C<QFontComboBox>("AdvHomeTextFont11");
    const int index = font->findText(QStringLiteral("DejaVu Sans"));
    ASSERT_GE(index, 0);
    font->setCurrentIndex(index);
    emit font->textActivated(font->itemText(index));
    EXPECT_EQ(text->FontName(), QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(Form->Dock(QStringLiteral("dockPanelRight3"))->AutoHide());
}

TEST_F(FrameCanvasTest, ReleaseOnAnEmptyCanvasFallsBackToInsert)
{
    Add<TdtpRectangleShape>(false);
    Form->Ribbon()->SetActivePage(TRibbon::kColor);
    for (const char* bar : {"AdvToolBarGradient", "AdvFormatShape", "AdvToolBarPiture"})
        C<QWidget>(bar)->show();
    C<QWidget>("AdvToolBarShadowTool")->hide();
    ASSERT_TRUE(Doc().OnMouseUp);
    Doc().OnMouseUp(&Doc(), Qt::LeftButton, 0, 5, 5);
    EXPECT_EQ(Form->Ribbon()->ActivePage(), TRibbon::kInsert);
    for (const char* bar : {"AdvToolBarGradient", "AdvFormatShape", "AdvToolBarPiture", "AdvToolBarSolid2"})
        EXPECT_TRUE(C<QWidget>(bar)->isHidden()) << bar;
    for (const char* bar : {"AdvToolBarSolid", "AdvToolBarShadowTool"})
        EXPECT_FALSE(C<QWidget>(bar)->isHidden()) << bar;
    EXPECT_EQ(C<QWidget>("AdvToolBarSolid")->width(), 430);
    EXPECT_TRUE(C<QScrollArea>("ScrollBoxRight")->isHidden());

    // With a selection the release changes nothing.
    Add<TdtpRectangleShape>();
    Form->Ribbon()->SetActivePage(TRibbon::kCanvas);
    Doc().OnMouseUp(&Doc(), Qt::LeftButton, 0, 5, 5);
    EXPECT_EQ(Form->Ribbon()->ActivePage(), TRibbon::kCanvas);
}

TEST_F(FrameCanvasTest, CanvasOptionButtons)
{
    int preferences = 0;
    const auto saved = PreferencesRunner();
    PreferencesRunner() = [&preferences] { return ++preferences; };
    auto* logo = C<TRibbonToolBar>("AdvToolBar4");
    C<QWidget>("AdvFormatText")->show();
    emit logo->OptionClicked();
    EXPECT_EQ(preferences, 1);
    EXPECT_TRUE(C<QWidget>("AdvFormatText")->isHidden());
    PreferencesRunner() = saved;

    auto* info = Form->Dock(QStringLiteral("dockpanelLeft1"));
    info->HidePanel();
    emit C<TRibbonToolBar>("AdvToolBarNCCanvas")->OptionClicked();
    EXPECT_FALSE(info->isHidden());
}

TEST_F(FrameCanvasTest, ADoubleClickEndsAWaitingInsertionFirst)
{
    Click("BtnTxtSimple");
    ASSERT_EQ(Doc().Editor().InteractionMode(), imWaitInsert);
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(30, 30), QPointF(30, 30), Qt::LeftButton,
                      Qt::LeftButton, {});
    QCoreApplication::sendEvent(Doc().viewport(), &click);
    EXPECT_EQ(Doc().Editor().InteractionMode(), imIdle);
    EXPECT_EQ(Doc().GetCurrentPage()->GetShapeCount(), 0) << "nothing placed by the double click";
}

} // namespace
