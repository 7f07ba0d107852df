// The Advanced Tools dock, the ribbon's tool bars and the Layers opacity slider show what is selected
// now, after the user changes pages or picks a layer in the grid; with nothing selected the dock is
// empty, so no old shape's values can be typed into.
#include "app/main/ribbon/ribbon.h"
#include "app/widgets/color_picker_button.h"
#include "app/widgets/track_bar.h"
#include "engine/page/dtp_page.h"
#include "engine/shapes/dtp_polygon_shape.h"
#include "engine/shapes/dtp_rectangle_shape.h"
#include "engine/shapes/dtp_star_shape.h"
#include "engine/text/dtp_text_shape.h"
#include "tests/app/main/commands/commands_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <map>

namespace {

// What the dock and the ribbon show for a selection: the dock's containers and the class bars.
using TToolsShown = std::map<QString, bool>;

const char* const kShownNames[] = {
    "ScrollBoxRight",   "ContainerpreAsRatio", "ContainerDuplicate", "ContainerRotate",
    "Containerfilp",    "ContainerOpacity",    "containerPolFill",   "ContainerPolOutLine",
    "ContainerStar",    "ContainerRect",       "ContainerLine",      "ContainerAdvpale",
    "AdvFormatShape",   "AdvFormatObject",     "AdvFormatText",      "AdvToolBarSolid",
    "AdvToolBarSolid2", "AdvToolBarGradient",  "AdvToolBarHSlight",  "AdvToolBarShadowTool",
};

enum { kColSelect = 0, kColVisible = 1, kColName = 3, kColOpacity = 4 };

class ToolsFollowTest : public cmdtest::CommandsTest {
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        Form->resize(1280, 800);
        Form->show();
        Pump();
    }

    QTableWidget& Grid() const { return *C<QTableWidget>("grdlayerOptions"); }
    QListView& Thumbs() const { return *C<QListView>("lvThumbs"); }
    TTrackBar& LayersOpacity() const { return *C<TTrackBar>("tbarOpacityCommon"); }
    TRibbon& Ribbon() const { return *C<TRibbon>("AdvToolBarPager"); }

    TToolsShown Shown() const
    {
        TToolsShown shown;
        for (const char* name : kShownNames)
            shown[QString::fromLatin1(name)] = !C<QWidget>(QString::fromLatin1(name))->isHidden();
        return shown;
    }
    // Nothing selected: no dock contents, the Solid and Shadow Tools bars alone on the ribbon.
    void ExpectNothingSelected(const std::string& step) const
    {
        EXPECT_TRUE(C<QWidget>("ScrollBoxRight")->isHidden()) << step;
        for (const char* bar : {"AdvFormatShape", "AdvFormatObject", "AdvFormatText", "AdvToolBarSolid2",
                                "AdvToolBarGradient", "AdvToolBarHSlight"})
            EXPECT_TRUE(C<QWidget>(bar)->isHidden()) << step << ": " << bar;
        EXPECT_FALSE(C<QWidget>("AdvToolBarSolid")->isHidden()) << step;
        EXPECT_FALSE(C<QWidget>("AdvToolBarShadowTool")->isHidden()) << step;
        EXPECT_EQ(C<TTrackBar>("XiTrackBar1")->Position(), 1) << step;
    }
    // The dock shows this polygon's containers and its own fill.
    void ExpectDockShows(const TdtpPolygonShape& shape, const std::string& step) const
    {
        EXPECT_FALSE(C<QWidget>("ScrollBoxRight")->isHidden()) << step;
        EXPECT_FALSE(C<QWidget>("containerPolFill")->isHidden()) << step;
        EXPECT_FALSE(C<QWidget>("AdvToolBarSolid2")->isHidden()) << step;
        EXPECT_EQ(C<TColorPickerButton>("cpbAdvPolFillCol")->SelectionColor(), shape.FillColor()) << step;
    }

    // The grid row of a shape of the current page (frontmost first).
    int RowOf(const TdtpShape* shape) const
    {
        const TdtpPage& page = *Doc().GetCurrentPage();
        for (int i = 0; i < page.GetShapeCount(); ++i)
            if (page.GetShapes(i) == shape)
                return page.GetShapeCount() - 1 - i;
        return -1;
    }
    void ClickCell(int row, int column) const
    {
        QTableWidgetItem* item = Grid().item(row, column);
        ASSERT_NE(item, nullptr) << row << "," << column;
        Grid().scrollToItem(item);
        QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, Grid().visualItemRect(item).center());
        Pump();
    }
    // The layer's selection box, as its click changes it.
    void TickSelectionBox(const TdtpShape* shape, bool on) const
    {
        QTableWidgetItem* box = Grid().item(RowOf(shape), kColSelect);
        ASSERT_NE(box, nullptr);
        box->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        Pump();
    }
    void ClickThumbnail(int page) const
    {
        const QModelIndex index = Thumbs().model()->index(page, 0);
        Thumbs().scrollTo(index);
        QTest::mouseClick(Thumbs().viewport(), Qt::LeftButton, {}, Thumbs().visualRect(index).center());
        Pump();
    }
    void ClickCanvas(QPoint at) const
    {
        QTest::mouseClick(Doc().viewport(), Qt::LeftButton, {}, at);
        Pump();
    }

    void ChooseFromMenu(const char* button, const char* item) const
    {
        for (QAction* action : C<QToolButton>(button)->menu()->actions())
            if (action->text() == QLatin1String(item)) {
                action->trigger();
                Pump();
                return;
            }
        ADD_FAILURE() << "no menu item " << item;
    }

    template <class T> T* AddNamed(const char* name, int alpha = 255)
    {
        T* shape = Add<T>(false);
        shape->SetName(QString::fromLatin1(name));
        shape->SetMasterAlpha(alpha);
        return shape;
    }
};

TEST_F(ToolsFollowTest, APageChangeShowsThatPagesSelectionOrNothing)
{
    auto* rect = AddNamed<TdtpRectangleShape>("Box");
    rect->SetFillColor(0x3366CC);
    Form->RefreshShapeTools();
    TickSelectionBox(rect, true);
    ASSERT_TRUE(rect->Selected());
    ExpectDockShows(*rect, "selected by its box");
    // Paging from the Insert page keeps the user there.
    Ribbon().SetActivePage(TRibbon::kInsert);

    TdtpPage* shapesPage = Doc().GetCurrentPage();
    auto backToShapes = [&](const std::string& step) {
        ClickThumbnail(Doc().IndexOfPage(shapesPage));
        ASSERT_EQ(Doc().GetCurrentPage(), shapesPage) << step;
        ASSERT_TRUE(rect->Selected()) << step;
        ExpectDockShows(*rect, step + ", back by thumbnail");
        EXPECT_EQ(Ribbon().ActivePage(), TRibbon::kInsert) << step;
    };
    for (const char* add : {"mnuAddPageEnd", "AdvGBtnNew", "mnuAddPageCurrentLocation"}) {
        Run(add);
        ASSERT_NE(Doc().GetCurrentPage(), shapesPage) << add;
        ExpectNothingSelected(add);
        backToShapes(add);
    }
    QTest::keyClick(&Thumbs(), Qt::Key_Insert);
    ASSERT_NE(Doc().GetCurrentPage(), shapesPage);
    ExpectNothingSelected("Insert key");
    backToShapes("Insert key");

    ClickThumbnail(0);
    ExpectNothingSelected("another page's thumbnail");
    backToShapes("another page's thumbnail");
    for (const char* next : {"mnuNextPage", "AdvGBtnNext"}) {
        Run(next);
        ExpectNothingSelected(next);
        backToShapes(next);
    }

    // The page with the selection goes; the page shown instead has none.
    Messages->Answers = {svc::mrYes};
    Run("mnuDeletePage");
    ASSERT_EQ(Doc().IndexOfPage(shapesPage), -1);
    ExpectNothingSelected("page deleted");
}

TEST_F(ToolsFollowTest, EveryWayOfChoosingALayerShowsItsTools)
{
    auto* rect = AddNamed<TdtpRectangleShape>("Box");
    auto* star = AddNamed<TdtpStarShape>("Star");
    Form->RefreshShapeTools();
    // What the dock and the ribbon show for each, chosen by its selection box.
    std::map<const TdtpShape*, TToolsShown> expected;
    for (TdtpShape* shape : {static_cast<TdtpShape*>(rect), static_cast<TdtpShape*>(star)}) {
        TickSelectionBox(shape, true);
        expected[shape] = Shown();
        TickSelectionBox(shape, false);
    }
    ASSERT_NE(expected[rect], expected[star]) << "the two shapes need different tools";
    ASSERT_TRUE(expected[star]["ContainerStar"]);

    struct Case {
        TdtpShape* Shape;
        int Column;
    };
    const Case cases[] = {{star, kColName}, {rect, kColName}, {star, kColOpacity}, {rect, kColOpacity}};
    for (const Case& c : cases) {
        ClickCell(RowOf(c.Shape), c.Column);
        ASSERT_EQ(Doc().GetSelectionCount(), 1) << c.Column;
        ASSERT_EQ(Doc().GetSelection(0), c.Shape) << c.Column;
        EXPECT_EQ(Shown(), expected[c.Shape]) << c.Shape->GetName().toStdString() << " column " << c.Column;
    }

    // The box above the grid selects all, then none.
    auto* all = C<QCheckBox>("chkAllLayer");
    ClickCell(RowOf(star), kColName);
    QTest::mouseClick(all, Qt::LeftButton, {}, QPoint(6, all->height() / 2));
    Pump();
    ASSERT_EQ(Doc().GetSelectionCount(), 2);
    EXPECT_EQ(Shown(), expected[Doc().GetSelection(0)]) << "all layers ticked";
    QTest::mouseClick(all, Qt::LeftButton, {}, QPoint(6, all->height() / 2));
    Pump();
    ASSERT_EQ(Doc().GetSelectionCount(), 0);
    ExpectNothingSelected("all layers unticked");
}

TEST_F(ToolsFollowTest, TheLayersOpacitySliderShowsTheChosenLayersOpacity)
{
    auto* full = AddNamed<TdtpRectangleShape>("Full");
    auto* faint = AddNamed<TdtpRectangleShape>("Faint", 102);
    Form->RefreshShapeTools();
    // A click on an empty page's canvas puts the tool sliders back to zero.
    TdtpPage* shapesPage = Doc().GetCurrentPage();
    Run("mnuAddPageEnd");
    ClickCanvas(Doc().viewport()->rect().center());
    Run("mnuPreviousPage");
    ASSERT_EQ(Doc().GetCurrentPage(), shapesPage);

    struct Case {
        TdtpShape* Shape;
        int Column;
        int Alpha;
    };
    const Case cases[] = {{full, kColName, 255}, {faint, kColName, 102}, {full, kColVisible, 255}};
    for (const Case& c : cases) {
        ClickCell(RowOf(c.Shape), c.Column);
        ASSERT_EQ(Doc().GetSelection(0), c.Shape);
        EXPECT_EQ(LayersOpacity().Position(), c.Alpha) << c.Shape->GetName().toStdString();
        EXPECT_EQ(c.Shape->MasterAlpha(), c.Alpha) << "showing the value changed it";
    }
    ClickCell(RowOf(full), kColVisible);
    ASSERT_TRUE(full->Visible());

    // A click in the groove left of the handle moves one step down from 100 %.
    TTrackBar& slider = LayersOpacity();
    ASSERT_TRUE(slider.isVisible() && slider.isEnabled());
    QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(slider.width() / 2, slider.height() / 2));
    Pump();
    EXPECT_LT(full->MasterAlpha(), 255);
    EXPECT_GE(full->MasterAlpha(), 255 - slider.pageStep()) << "moved from another value than 100 %";
    EXPECT_EQ(full->MasterAlpha(), slider.Position());
    EXPECT_EQ(faint->MasterAlpha(), 102);
}

// Each slider sets the selection's opacity at its first touch, so each shows the chosen shape's own
// opacity, also after an empty page's click put the tools to zero and for a class without tools of
// its own.
TEST_F(ToolsFollowTest, EveryOpacitySliderShowsTheChosenLayersOpacity)
{
    auto* polygon = AddNamed<TdtpPolygonShape>("Polygon", 60);
    auto* rect = AddNamed<TdtpRectangleShape>("Box", 102);
    auto* text = AddNamed<TdtpTextShape>("Text", 77);
    Form->RefreshShapeTools();
    TdtpPage* shapesPage = Doc().GetCurrentPage();
    Run("mnuAddPageEnd");
    ClickCanvas(Doc().viewport()->rect().center());
    ASSERT_EQ(C<TTrackBar>("XTBImageOpacity")->Position(), 0);
    Run("mnuPreviousPage");
    ASSERT_EQ(Doc().GetCurrentPage(), shapesPage);

    // Slider and the box that shows its value, where it has one.
    const std::pair<const char*, const char*> controls[] = {
        {"XTBImageOpacity", "txtImageOpacityValue"},
        {"XTBShadowOpacity", "txtEffectShadowOpacity"},
        {"XiTrackBarBlurOpacity", "txtEffectBlurOpacity"},
        {"XTBShapesOpacity", "txtShapesOpacityValue"},
        {"XTBAdvTPOpacity", "txtAdvTPOpacityValue"},
        {"XTBObjectOpacity", nullptr},
        {"tbarOpacityCommon", nullptr},
    };
    for (TdtpShape* shape :
         {static_cast<TdtpShape*>(polygon), static_cast<TdtpShape*>(text), static_cast<TdtpShape*>(rect)}) {
        const int alpha = shape->MasterAlpha();
        ClickCell(RowOf(shape), kColName);
        ASSERT_EQ(Doc().GetSelection(0), shape);
        for (const auto& [slider, box] : controls) {
            EXPECT_EQ(C<TTrackBar>(slider)->Position(), alpha)
                << shape->GetName().toStdString() << " " << slider;
            if (box) {
                EXPECT_EQ(C<QLineEdit>(box)->text(), QString::number(alpha))
                    << shape->GetName().toStdString() << " " << box;
            }
        }
        EXPECT_EQ(shape->MasterAlpha(), alpha) << "showing the value changed it";
    }

    // A click in the groove left of the handle moves one step down from the box's own opacity.
    struct Touch {
        int Page;
        const char* Slider;
    };
    for (const Touch& touch :
         {Touch{TRibbon::kEffects, "XTBShadowOpacity"}, Touch{TRibbon::kEffects, "XiTrackBarBlurOpacity"},
          Touch{TRibbon::kColor, "XTBImageOpacity"}}) {
        SCOPED_TRACE(touch.Slider);
        rect->SetMasterAlpha(102);
        ClickCell(RowOf(rect), kColName);
        Ribbon().SetActivePage(touch.Page);
        if (touch.Page == TRibbon::kColor)
            ChooseFromMenu("ColorButton", "Fill With Picture");
        else if (QLatin1String(touch.Slider) == QLatin1String("XiTrackBarBlurOpacity"))
            ChooseFromMenu("AdvGMbChooseEffect", "Blur");
        Pump();
        auto& slider = *C<TTrackBar>(touch.Slider);
        ASSERT_TRUE(slider.isVisible() && slider.isEnabled());
        ASSERT_EQ(slider.Position(), 102);
        QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(slider.width() / 10, slider.height() / 2));
        Pump();
        EXPECT_LT(rect->MasterAlpha(), 102);
        EXPECT_GE(rect->MasterAlpha(), 102 - slider.pageStep()) << "moved from another value";
        EXPECT_EQ(text->MasterAlpha(), 77);
    }

    // A touch of one slider moves all the others with their boxes, as one undo step.
    ClickCell(RowOf(rect), kColName);
    const int steps = Doc().UndoCount();
    TTrackBar& layers = LayersOpacity();
    QTest::mouseClick(&layers, Qt::LeftButton, {}, QPoint(layers.width() / 10, layers.height() / 2));
    Pump();
    const int alpha = rect->MasterAlpha();
    ASSERT_LT(alpha, 102);
    EXPECT_EQ(Doc().UndoCount(), steps + 1);
    for (const auto& [slider, box] : controls) {
        EXPECT_EQ(C<TTrackBar>(slider)->Position(), alpha) << slider;
        if (box) {
            EXPECT_EQ(C<QLineEdit>(box)->text(), QString::number(alpha)) << box;
        }
    }
}

} // namespace

TEST_F(ToolsFollowTest, ASelectionThatGoesEmptiesTheDock)
{
    struct Step {
        const char* Name;
        std::function<void()> Empty;
    };
    const QString saved = SaveCopy(QStringLiteral("Saved.ywq"));
    const Step steps[] = {
        {"Undo of the insertion", [&] { Run("mnuUndo"); }},
        {"Ctrl+Z on the canvas",
         [&] {
             Doc().setFocus();
             QTest::keyClick(&Doc(), Qt::Key_Z, Qt::ControlModifier);
         }},
        {"Open of a project", [&] { Files->NextFile = saved, Run("mnuOpenLogo"); }},
    };
    for (const Step& step : steps) {
        // Inserted as a user's shape is: one undo step, selected, its tools in the dock.
        auto* rect = Add<TdtpRectangleShape>(false);
        Form->RefreshShapeTools();
        TickSelectionBox(rect, true);
        ASSERT_TRUE(rect->Selected()) << step.Name;
        ExpectDockShows(*rect, step.Name);

        Messages->Answers = {svc::mrNo};
        step.Empty();
        Pump();
        ASSERT_EQ(Doc().GetSelectionCount(), 0) << step.Name;
        ExpectNothingSelected(step.Name);
    }
}
