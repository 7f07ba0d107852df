// Page sizes as the user sets them and the zoom boxes after New, Open and a canvas resize: the
// dialogs refuse a sheet smaller than the smallest page, both Add Canvas commands make pages of the
// project's size, and the boxes show the percentage the view has (100 % = the page width fills it).
#include "app/dialogs/frm_canvas_setup.h"
#include "app/dialogs/frm_new.h"
#include "app/dialogs/frm_preference_panel.h"
#include "app/services/app_state.h"
#include "engine/page/dtp_page.h"
#include "platform/numtext.h"
#include "tests/app/main/commands/commands_fixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace {

using cmdtest::CommandsTest;

class PageSizeZoomTest : public CommandsTest {
protected:
    TdtpPage& Page() const { return *Doc().GetCurrentPage(); }

    // The window as the user has it: shown at a size that leaves room around the page.
    void ShowWindow()
    {
        Form->resize(1280, 800);
        Form->show();
        Pump();
    }

    static void Choose(QComboBox* box, const QString& text)
    {
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    // A box's text replaced as a paste does (the comma of "0,0" cannot be typed).
    static void Enter(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        box->insert(text);
    }

    // What OK did with a size: accepted and closed, or refused with the focus in a box.
    struct TOutcome {
        bool Accepted = false;
        QString Focus;
    };
    // The size typed into a canvas form, then its dialog's OK.
    static TOutcome EnterSizeAndOk(QDialog& dialog, QPushButton* ok, const TCanvasControls& form,
                                   const QString& unit, const QString& width, const QString& height)
    {
        Choose(form.cmbMesure(), unit);
        Enter(form.txtWidth(), width);
        Enter(form.txtHeight(), height);
        ok->click();
        TOutcome outcome;
        outcome.Accepted = dialog.result() == QDialog::Accepted && !dialog.isVisible();
        outcome.Focus = dialog.focusWidget() ? dialog.focusWidget()->objectName() : QString();
        dialog.close();
        return outcome;
    }
    static int Result(const TOutcome& outcome)
    {
        return outcome.Accepted ? int(svc::mrOk) : int(svc::mrCancel);
    }

    // New through the classic New Logo command with the size given.
    TOutcome NewCanvas(const QString& unit, const QString& width, const QString& height)
    {
        // Nothing to save first: New asks no question.
        Doc().SetModified(false);
        TOutcome outcome;
        Dialogs->Answers.push_back([&](QDialog& shown) {
            auto& dialog = dynamic_cast<TfrmNew&>(shown);
            dialog.open();
            dialog.cmbCompanies()->setEditText("Acme");
            dialog.txtResolution()->setText("300");
            outcome = EnterSizeAndOk(dialog, dialog.btnOk(), dialog, unit, width, height);
            return Result(outcome);
        });
        Run("mnuNewLogo");
        Pump();
        return outcome;
    }
    // Canvas Setup (Resize Canvas) with the size given.
    TOutcome ResizeCanvas(const QString& unit, const QString& width, const QString& height)
    {
        TOutcome outcome;
        Dialogs->Answers.push_back([&](QDialog& shown) {
            auto& panel = dynamic_cast<TfrmPreferencePanel&>(shown);
            panel.open();
            outcome = EnterSizeAndOk(panel, panel.btnOk(), frmCanvasSetup(), unit, width, height);
            return Result(outcome);
        });
        Run("mnuResizeCanvas");
        Pump();
        return outcome;
    }

    // The percentage of the page width filling the view that the view shows now.
    double ShownPercent() const
    {
        const bool layout = Doc().Settings().ViewStyle == vsPrintLayout;
        const TdtpMargins& m = Page().DrawMargins();
        const double extent = layout ? double(Page().DocWidth()) + m.Left + m.Right : Page().DocWidth();
        const double available = Doc().viewport()->width() - (layout ? 22 : 2);
        return extent * Doc().Settings().ScreenDpm / available * 100;
    }
    // Both zoom boxes read what the view shows.
    void ExpectBoxesTellTheTruth(const char* step) const
    {
        const QString shown = QString::number(plat::RoundInt(ShownPercent())) + '%';
        EXPECT_EQ(C<QComboBox>("cmbZoom")->currentText(), shown) << step;
        EXPECT_EQ(C<QComboBox>("AdvcbZoom")->currentText(), shown) << step;
    }
};

TEST_F(PageSizeZoomTest, OkRefusesASheetSmallerThanTheSmallestPage)
{
    ShowWindow();
    ASSERT_TRUE(NewCanvas("Mm", "120", "80").Accepted);
    const char* narrow = "Please enter Canvas width of at least 0.1 mm";
    const char* low = "Please enter Canvas height of at least 0.1 mm";
    struct Case {
        const char* Unit;
        const char* Width;
        const char* Height;
        const char* Message; // null: accepted
        float PageWidth = 0, PageHeight = 0;
    };
    const Case cases[] = {
        {"Mm", "0", "80", narrow},
        {"Mm", "0.0", "80", narrow},
        {"Mm", "0,0", "80", narrow},
        {"Mm", "0.09", "80", narrow},
        {"Mm", "", "80", narrow},
        {"Mm", "1.2.3", "80", narrow},
        {"Mm", "60", "0.0", low},
        {"Pixels", "1", "100", narrow}, // 0.08 mm at 300 dpi
        {"Inches", "0.003", "1", narrow},
        {"Mm", "0.1", "0.1", nullptr, 0.1f, 0.1f},
        {"Cm", "2,5", "3", nullptr, 25, 30},
        {"Pixels", "2", "100", nullptr, 0.17f, 8.47f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Unit) + " " + c.Width + " x " + c.Height);
        for (const bool resize : {true, false}) {
            SCOPED_TRACE(resize ? "Canvas Setup" : "New");
            if (!resize) {
                ASSERT_TRUE(NewCanvas("Mm", "120", "80").Accepted);
            }
            const float width = Page().DocWidth(), height = Page().DocHeight();
            Messages->Boxes.clear();
            const TOutcome outcome =
                resize ? ResizeCanvas(c.Unit, c.Width, c.Height) : NewCanvas(c.Unit, c.Width, c.Height);
            if (c.Message) {
                EXPECT_FALSE(outcome.Accepted);
                EXPECT_EQ(BoxTexts(), QStringList{c.Message});
                EXPECT_EQ(outcome.Focus, c.Message == low ? "txtHeight" : "txtWidth");
                EXPECT_FLOAT_EQ(Page().DocWidth(), width);
                EXPECT_FLOAT_EQ(Page().DocHeight(), height);
            } else {
                EXPECT_TRUE(outcome.Accepted);
                EXPECT_TRUE(Messages->Boxes.empty()) << BoxTexts().join("|").toStdString();
                EXPECT_FLOAT_EQ(Page().DocWidth(), c.PageWidth);
                EXPECT_FLOAT_EQ(Page().DocHeight(), c.PageHeight);
            }
        }
    }
}

TEST_F(PageSizeZoomTest, BothAddCanvasCommandsMakePagesOfTheProjectsSize)
{
    ShowWindow();
    ASSERT_TRUE(NewCanvas("Mm", "120", "80").Accepted);
    for (const char* command : {"mnuAddPageEnd", "mnuAddPageCurrentLocation", "AdvGBtnNew"}) {
        const int pages = Doc().PageCount();
        Run(command);
        ASSERT_EQ(Doc().PageCount(), pages + 1) << command;
        EXPECT_FLOAT_EQ(Page().DocWidth(), 120) << command;
        EXPECT_FLOAT_EQ(Page().DocHeight(), 80) << command;
    }
}

TEST_F(PageSizeZoomTest, TheZoomBoxesReadWhatTheViewShowsAfterNewOpenAndResize)
{
    ShowWindow();
    // A view zoomed in before anything else, so that a stale scale shows.
    Run("mnuZoomIn");
    Run("mnuZoomIn");

    ASSERT_TRUE(NewCanvas("Inches", "2", "2").Accepted);
    ASSERT_FLOAT_EQ(Page().DocWidth(), 50.8f);
    EXPECT_NEAR(ShownPercent(), 100, 0.5) << "a new canvas opens fitted to its width";
    ExpectBoxesTellTheTruth("New, 2 x 2 in");
    apptest::SaveScreenshot(*Form, "page_size_zoom_new_2x2in");

    // A4 chosen from the presets, after the small canvas.
    Dialogs->Answers.push_back([&](QDialog& shown) {
        auto& dialog = dynamic_cast<TfrmNew&>(shown);
        dialog.cmbCompanies()->setEditText("Acme");
        Choose(dialog.cmbPageSizes(), "A4");
        dialog.btnOk()->click();
        return dialog.result() == QDialog::Accepted ? int(svc::mrOk) : int(svc::mrCancel);
    });
    Doc().SetModified(false);
    Run("mnuNewLogo");
    Pump();
    ASSERT_FLOAT_EQ(Page().DocWidth(), 210);
    EXPECT_NEAR(ShownPercent(), 100, 0.5);
    ExpectBoxesTellTheTruth("New, A4");

    // A wide project saved, then opened over the small canvas.
    ASSERT_TRUE(ResizeCanvas("Mm", "300", "100").Accepted);
    ExpectBoxesTellTheTruth("resized to 300 x 100 mm at 100 %");
    EXPECT_NEAR(ShownPercent(), 100, 0.5);
    const QString wide = SaveCopy("wide.ywq");
    ASSERT_TRUE(NewCanvas("Inches", "2", "2").Accepted);
    Files->NextFile = wide;
    Run("mnuOpenLogo");
    Pump();
    ASSERT_FLOAT_EQ(Page().DocWidth(), 300);
    ExpectBoxesTellTheTruth("Open");
    EXPECT_NEAR(ShownPercent(), 100, 0.5);

    // A resize at another percentage keeps the percentage the box shows.
    QLineEdit* zoom = C<QComboBox>("cmbZoom")->lineEdit();
    zoom->setFocus();
    zoom->selectAll();
    QTest::keyClicks(zoom, "150");
    Pump();
    ASSERT_NEAR(ShownPercent(), 150, 0.5);
    ASSERT_TRUE(ResizeCanvas("Mm", "100", "60").Accepted);
    ExpectBoxesTellTheTruth("resized to 100 x 60 mm at 150 %");
    EXPECT_NEAR(ShownPercent(), 150, 0.5);
}

// Switching between pages of different widths shows the page switched to at the percentage the
// boxes read, however the switch is made.
TEST_F(PageSizeZoomTest, ThePageSwitchedToIsShownAtThePercentageTheBoxesRead)
{
    ShowWindow();
    ASSERT_TRUE(NewCanvas("Mm", "120", "80").Accepted);
    Run("mnuAddPageEnd");
    Run("mnuAddPageEnd");
    ASSERT_EQ(Doc().PageCount(), 3);
    // The middle page has a colour of its own, so the resize below leaves it as it is.
    Run("mnuPreviousPage");
    TdtpPage* narrow = &Page();
    narrow->SetPageColor(0x00CCFF);
    Run("mnuPreviousPage");
    ASSERT_EQ(Doc().IndexOfPage(&Page()), 0);
    ASSERT_TRUE(ResizeCanvas("Mm", "300", "100").Accepted);
    ASSERT_FLOAT_EQ(Page().DocWidth(), 300);
    ASSERT_FLOAT_EQ(narrow->DocWidth(), 120);

    QLineEdit* zoom = C<QComboBox>("AdvcbZoom")->lineEdit();
    zoom->setFocus();
    zoom->selectAll();
    QTest::keyClicks(zoom, "150");
    QTest::keyClick(zoom, Qt::Key_Return);
    Pump();
    ASSERT_NEAR(ShownPercent(), 150, 0.5);

    auto* thumbs = C<QListView>("lvThumbs");
    const auto clickThumbnail = [&](int page) {
        const QModelIndex index = thumbs->model()->index(page, 0);
        thumbs->scrollTo(index);
        QTest::mouseClick(thumbs->viewport(), Qt::LeftButton, {}, thumbs->visualRect(index).center());
        Pump();
    };
    struct Step {
        const char* Name;
        std::function<void()> Run;
        int Page;
    };
    const Step steps[] = {
        {"thumbnail of the narrow page", [&] { clickThumbnail(1); }, 1},
        {"thumbnail of the wide page", [&] { clickThumbnail(0); }, 0},
        {"Next", [&] { Run("mnuNextPage"); }, 1},
        {"Next again", [&] { Run("AdvGBtnNext"); }, 2},
        {"Previous", [&] { Run("mnuPreviousPage"); }, 1},
        {"Previous again", [&] { Run("mnuPreviousPage"); }, 0},
    };
    for (const Step& step : steps) {
        step.Run();
        ASSERT_EQ(Doc().IndexOfPage(&Page()), step.Page) << step.Name;
        EXPECT_NEAR(ShownPercent(), 150, 0.5) << step.Name;
        ExpectBoxesTellTheTruth(step.Name);
    }
    apptest::SaveScreenshot(*Form, "page_switch_zoom_150");

    // The wide page deleted: the narrow one takes its place.
    Messages->Answers = {svc::mrYes};
    Run("mnuDeletePage");
    Pump();
    ASSERT_EQ(&Page(), narrow);
    EXPECT_NEAR(ShownPercent(), 150, 0.5);
    ExpectBoxesTellTheTruth("page deleted");
}

} // namespace
