// The frame's font boxes, the canvas option buttons, and the ribbon's answer to a release on an
// empty canvas.
#include "app/main/panels/auto_hide_bar.h"
#include "app/main/panels/dock_panel.h"
#include "app/main/ribbon/ribbon.h"
#include "app/main/tools/canvas_tools.h"
#include "app/main/tools/frame_controls.h"
#include "engine/document/dtp_document_editor.h"
#include "engine/page/dtp_page.h"
#include "engine/shapes/dtp_rectangle_shape.h"
#include "engine/text/dtp_font.h"
#include "engine/text/dtp_polygon_text.h"
#include "engine/text/dtp_text_shape.h"
#include "platform/font_face.h"
#include "tests/app/main/tools/tools_test_support.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEnterEvent>
#include <QFontDatabase>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTableWidget>
#include <QtEndian>
#include <functional>

namespace {

using toolstest::ToolsTest;

class FrameCanvasTest : public ToolsTest {};

// A second maker of "DejaVu Serif": a copy of the installed face whose vendor is "Test", in the
// user's font folder (where the text engine finds it) and in the widgets' font list, as a family that
// two foundries make is installed on many systems.
class SecondFoundryTest : public ToolsTest {
protected:
    void SetUp() override
    {
        plat::FontLibrary library;
        const auto face = library.MatchFace(QStringLiteral("DejaVu Serif"), false, false);
        ASSERT_TRUE(face && face->FamilyName() == QLatin1String("DejaVu Serif"));
        QByteArray bytes = apptest::ReadFile(face->FileName());
        const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
        const int tables = qFromBigEndian<quint16>(data + 4);
        for (int i = 0; i < tables; ++i) {
            const int entry = 12 + 16 * i;
            if (bytes.mid(entry, 4) == "OS/2")
                bytes.replace(int(qFromBigEndian<quint32>(data + entry + 8)) + 58, 4, "Test");
        }
        FPath = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/fonts/SerifTest.ttf");
        apptest::WriteFile(FPath, bytes);
        FAppFont = QFontDatabase::addApplicationFont(FPath);
        ASSERT_GE(FAppFont, 0);
        ToolsTest::SetUp();
    }
    void TearDown() override
    {
        ToolsTest::TearDown();
        QFontDatabase::removeApplicationFont(FAppFont);
        QFile::remove(FPath);
    }

    QString FPath;
    int FAppFont = -1;
};

// Picks an item of the box's list with the mouse.
void Choose(QComboBox* box, const QString& family)
{
    const int index = box->findText(family);
    ASSERT_GE(index, 0) << family.toStdString();
    box->showPopup();
    QAbstractItemView* view = box->view();
    const QRect item = view->visualRect(view->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
}

TEST_F(SecondFoundryTest, TheFontBoxesOfferEachFamilyOnceAndChoosingOneSetsIt)
{
    // Outline text takes its glyphs from FreeType through fontconfig.
    auto* text = Add<TdtpOutLineText>();
    text->SetText(QStringLiteral("Frescola"));
    const QString serif = QStringLiteral("DejaVu Serif");
    for (const char* name : {"AdvHomeTextFont", "AdvHomeTextFont11"}) {
        auto* box = C<QComboBox>(QString::fromLatin1(name));
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        EXPECT_EQ(items.count(serif), 1) << name;
        EXPECT_TRUE(items.filter(QStringLiteral(" [")).isEmpty())
            << items.filter(QStringLiteral(" [")).join(", ").toStdString();
        EXPECT_EQ(items.size(), QSet<QString>(items.begin(), items.end()).size()) << name;

        text->SetFontName(QStringLiteral("DejaVu Sans"));
        Choose(box, serif);
        EXPECT_EQ(text->FontName(), serif) << name;
        // The text is drawn with that family's outlines.
        ASSERT_TRUE(text->Font() && text->Font()->Handle()) << name;
        EXPECT_EQ(text->Font()->Handle()->FamilyName(), serif) << name;
    }
}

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

    // The slider shows its position in the box; a number being typed that stands for it stays.
    Move("XiTrackBar1", 48);
    EXPECT_EQ(box->currentText(), QStringLiteral("48"));
    EXPECT_DOUBLE_EQ(text->GetFontHeight(), 48);
    box->lineEdit()->clear();
    QTest::keyClicks(box->lineEdit(), QStringLiteral("20.4"));
    EXPECT_EQ(box->currentText(), QStringLiteral("20.4"));
    EXPECT_EQ(Pos("XiTrackBar1"), 20);
}

// Typed into an emptied box and committed with Return, as a user does: the number applied is the
// number typed, never an item of the list that begins with it.
TEST_F(FrameCanvasTest, EditableNumberBoxesApplyTheNumberTyped)
{
    auto* text = Add<TdtpTextShape>();
    // The dock pinned, so that its size box can take the keyboard focus, as on a user's screen.
    Form->Dock(QStringLiteral("dockPanelRight3"))->SetAutoHide(false);
    // The bar zoom box lives on the Formatting tool bar.
    Form->Action(QStringLiteral("mnuFormatting"))->trigger();
    Form->resize(1600, 1000);
    Form->show();
    QApplication::setActiveWindow(Form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    const auto fontSize = [text] { return double(text->GetFontHeight()); };
    const auto zoom = [this] { return Doc().ZoomPercent(); };
    struct Case {
        const char* Box;
        const char* Typed;
        double Applied;
        std::function<double()> Value;
    };
    const Case cases[] = {
        {"AdvComboBoxFontSize", "7", 7, fontSize},
        {"AdvComboBoxFontSize", "4", 4, fontSize},
        {"AdvComboBoxFontSize", "3", 3, fontSize},
        {"AdvComboBoxFontSize", "36", 36, fontSize},
        {"AdvcbZoom", "15", 15, zoom},
        {"AdvcbZoom", "20", 20, zoom},
        {"AdvcbZoom", "125", 125, zoom},
        {"AdvcbZoom", "7", 100, zoom},
        {"cmbZoom", "15", 15, zoom},
        {"cmbZoom", "40", 40, zoom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Box) + " " + c.Typed);
        Move("XiTrackBar1", 50);
        Doc().SetZoomPercent(250);
        QLineEdit* edit = C<QComboBox>(c.Box)->lineEdit();
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        ASSERT_TRUE(edit->hasFocus());
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(c.Typed));
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(c.Value(), c.Applied);
        // The box keeps what was typed.
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.Typed));
    }
}

// The mouse over the ribbon's font box keeps the Advanced Tools dock in place; choosing a font
// gives the dock back the auto-hide it had before, so a pinned dock stays pinned.
TEST_F(FrameCanvasTest, TheRibbonFontBoxGivesTheDockBackItsAutoHide)
{
    auto* text = Add<TdtpTextShape>();
    auto* font = C<QComboBox>("AdvHomeTextFont11");
    auto* tools = Form->Dock(QStringLiteral("dockPanelRight3"));
    Form->resize(1600, 1000);
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    // The pointer from the window's corner onto the box.
    const auto enter = [this, font] {
        QTest::mouseMove(Form.get(), QPoint(1, 1));
        QTest::mouseMove(font, font->rect().center());
    };
    const char* const families[] = {"DejaVu Sans", "DejaVu Serif"};
    for (const bool autoHide : {true, false}) {
        SCOPED_TRACE(autoHide ? "auto-hidden" : "pinned");
        tools->SetAutoHide(autoHide);
        for (const char* family : families) {
            enter();
            EXPECT_FALSE(tools->AutoHide());
            // Back over the box from the list before the choice.
            enter();
            Choose(font, QString::fromLatin1(family));
            EXPECT_EQ(text->FontName(), QString::fromLatin1(family));
            EXPECT_EQ(tools->AutoHide(), autoHide);
            EXPECT_EQ(C<TAutoHideBar>("barAutoHideRight")->HasTab(tools), autoHide);
        }
    }
    apptest::SaveScreenshot(*Form, QStringLiteral("tools-pinned-dock-after-font"));
    // Set to auto-hide by the user while the box had it: the user's choice stays.
    tools->SetAutoHide(false);
    enter();
    tools->SetAutoHide(true);
    Choose(font, QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(tools->AutoHide());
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

// The window as the user has it, the Advanced Tools dock pinned and the text chosen.
class TextTwinsTest : public ToolsTest {
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        Form->Dock(QStringLiteral("dockPanelRight3"))->SetAutoHide(false);
        Form->resize(1600, 1000);
        Form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    }
    // A click on the shape's name in the Layers grid (frontmost first).
    void Choose(TdtpShape* shape) const
    {
        auto* grid = C<QTableWidget>("grdlayerOptions");
        const TdtpPage& page = *Doc().GetCurrentPage();
        int row = -1;
        for (int i = 0; i < page.GetShapeCount(); ++i)
            if (page.GetShapes(i) == shape)
                row = page.GetShapeCount() - 1 - i;
        QTableWidgetItem* item = grid->item(row, 3);
        ASSERT_NE(item, nullptr);
        grid->scrollToItem(item);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(item).center());
        Pump();
        ASSERT_EQ(Doc().GetSelection(0), shape);
    }
    QString FontIn(const char* box) const { return C<QComboBox>(box)->currentText(); }
    // Keys into a font box where its text ends, as a user corrects a name.
    void KeysAtTheEnd(const char* box, const QString& keys) const
    {
        QLineEdit* edit = C<QComboBox>(box)->lineEdit();
        edit->setFocus();
        edit->end(false);
        QTest::keyClicks(edit, keys);
        QTest::keyClick(edit, Qt::Key_Backspace);
        Pump();
    }
};

TEST_F(TextTwinsTest, BothFontBoxesShowTheFontTheTextHas)
{
    const QString sans = QStringLiteral("DejaVu Sans"), serif = QStringLiteral("DejaVu Serif");
    auto* first = Add<TdtpTextShape>(false);
    first->SetFontName(sans);
    auto* second = Add<TdtpTextShape>(false);
    second->SetFontName(serif);
    for (TdtpTextShape* text : {first, second, first}) {
        Choose(text);
        for (const char* box : {"AdvHomeTextFont", "AdvHomeTextFont11"})
            EXPECT_EQ(FontIn(box), text->FontName()) << box;
    }

    // A font chosen or typed in one box shows in the other; a key pressed there applies what it shows.
    struct Case {
        const char* From;
        const char* Twin;
        bool Typed;
        QString Font;
    };
    const Case cases[] = {
        {"AdvHomeTextFont11", "AdvHomeTextFont", false, serif},
        {"AdvHomeTextFont", "AdvHomeTextFont11", false, sans},
        {"AdvHomeTextFont", "AdvHomeTextFont11", true, serif},
        {"AdvHomeTextFont11", "AdvHomeTextFont", true, sans},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.From) + (c.Typed ? " typed " : " chosen ") + c.Font.toStdString());
        auto* from = C<QComboBox>(c.From);
        if (c.Typed) {
            from->lineEdit()->setFocus();
            from->lineEdit()->selectAll();
            QTest::keyClicks(from->lineEdit(), c.Font);
        } else {
            ::Choose(from, c.Font);
        }
        Pump();
        ASSERT_EQ(first->FontName(), c.Font);
        EXPECT_EQ(FontIn(c.From), c.Font);
        EXPECT_EQ(FontIn(c.Twin), c.Font);
        KeysAtTheEnd(c.Twin, QStringLiteral(" "));
        EXPECT_EQ(first->FontName(), c.Font);
    }
    EXPECT_EQ(second->FontName(), serif);
}

TEST_F(TextTwinsTest, StyleButtonsAndTheSizeSliderShowTheTextsOwnState)
{
    auto* plain = Add<TdtpTextShape>(false);
    plain->SetFontHeight(12);
    auto* bold = Add<TdtpTextShape>(false);
    bold->SetFontStyle(fsBold);
    bold->SetFontHeight(36);
    // Both classic tool bars with their bold buttons beside the dock's.
    for (const char* bar : {"mnuStandard", "mnuFormatting"})
        Form->Action(QString::fromLatin1(bar))->trigger();
    Choose(plain);
    Choose(bold);
    const char* const twins[] = {"tbtnBold", "tbtnTextBold", "btnBold"};
    const auto down = [this](const char* name) {
        if (auto* action = qobject_cast<QAction*>(Form->Controls().Find(name)))
            return action->isChecked();
        return C<QAbstractButton>(name)->isChecked();
    };
    const auto expectBold = [&](bool on, const char* step) {
        ASSERT_EQ(bold->IsBold(), on) << step;
        for (const char* name : twins)
            EXPECT_EQ(down(name), on) << step << ": " << name;
    };
    expectBold(true, "chosen");
    Click("btnBold");
    expectBold(false, "the dock's button");
    Form->Action(QStringLiteral("tbtnTextBold"))->trigger();
    expectBold(true, "the Formatting bar's button");
    Click("btnBold");
    expectBold(false, "the dock's button again");
    Choose(plain);
    Choose(bold);
    expectBold(false, "chosen again");

    // A click in the size slider's groove right of the handle: one step up from the text's size.
    auto* size = C<TTrackBar>("XiTrackBar1");
    ASSERT_EQ(size->Position(), 36);
    ASSERT_TRUE(size->isVisible());
    QTest::mouseClick(size, Qt::LeftButton, {}, QPoint(size->width() * 9 / 10, size->height() / 2));
    Pump();
    EXPECT_GT(bold->GetFontHeight(), 36);
    EXPECT_LE(bold->GetFontHeight(), 36 + size->pageStep());
    EXPECT_EQ(plain->GetFontHeight(), 12);
}

} // namespace
