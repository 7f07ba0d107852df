// A user's way through the editor on the real main window: a blank canvas, shapes placed by click
// across and beside the sheet, a second page and back, save, close, reopen, Preferences OK and an
// export through the wizard. After each step the test looks at what the window shows: pixels of the
// view, rows of the Layers grid, the Info panel and the status bar.
#include "app/dialogs/export/frm_export.h"
#include "app/dialogs/frm_canvas_setup.h"
#include "app/dialogs/frm_preference_panel.h"
#include "app/main/main_status_bar.h"
#include "engine/document/dtp_document.h"
#include "engine/page/dtp_page.h"
#include "tests/app/main/commands/commands_fixture.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

class JourneyTest : public cmdtest::CommandsTest {
protected:
    TdtpPage& Page() const { return *Doc().GetCurrentPage(); }
    QString Info(const char* label) const { return C<QLabel>(QString::fromLatin1(label))->text(); }
    // The Layers grid's rows that name a shape (an empty page keeps one blank row).
    int LayerRows() const
    {
        auto* grid = C<QTableWidget>(QStringLiteral("grdlayerOptions"));
        int named = 0;
        for (int row = 0; row < grid->rowCount(); ++row)
            for (int column = 0; column < grid->columnCount(); ++column)
                if (grid->item(row, column) && grid->horizontalHeaderItem(column) &&
                    grid->horizontalHeaderItem(column)->text() == "Name" &&
                    !grid->item(row, column)->text().isEmpty())
                    ++named;
        return named;
    }
    QWidget* View() const { return Doc().viewport(); }

    // Millimetres of the current page to a point of the view.
    QPoint ViewPoint(QPointF pageMm) const
    {
        return Doc().DocToScreen(pageMm + QPointF(Page().DocLeft(), Page().DocTop())).toPoint();
    }
    QColor Pixel(QPointF pageMm) const
    {
        const QImage shot = View()->grab().toImage();
        const QPoint at = ViewPoint(pageMm);
        EXPECT_TRUE(shot.rect().contains(at)) << pageMm.x() << "," << pageMm.y() << " mm is not in view";
        return shot.pixelColor(at);
    }

    // A shape picked from the Insert page's list and placed by a click of the view.
    TdtpShape* PlaceByClick(const QString& kind, QPointF pageMm)
    {
        auto* list = C<QListWidget>(QStringLiteral("LvShapesList"));
        const QList<QListWidgetItem*> items = list->findItems(kind, Qt::MatchExactly);
        if (items.isEmpty()) {
            ADD_FAILURE() << "no " << kind.toStdString() << " in the shape list";
            return nullptr;
        }
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items[0]).center());
        QTest::mouseClick(View(), Qt::LeftButton, {}, ViewPoint(pageMm));
        Pump();
        const int count = Page().GetShapeCount();
        return count ? Page().GetShapes(count - 1) : nullptr;
    }
    void Deselect()
    {
        // A click on the work space far from every shape.
        QTest::mouseClick(View(), Qt::LeftButton, {}, QPoint(4, View()->height() - 4));
        Pump();
    }
    // The view shows the shape's fill, not the work space, at the shape's centre and at each point.
    void ExpectDrawn(const TdtpShape& shape, std::initializer_list<QPointF> points, const char* step)
    {
        const QColor workSpace = View()->grab().toImage().pixelColor(4, View()->height() - 4);
        const QPointF centre(shape.DocLeft() + shape.DocWidth() / 2, shape.DocTop() + shape.DocHeight() / 2);
        const QColor fill = Pixel(centre);
        EXPECT_NE(fill.name(), workSpace.name()) << step << ": the shape's centre shows the work space";
        for (QPointF point : points)
            EXPECT_EQ(Pixel(point).name(), fill.name())
                << step << ": at " << point.x() << "," << point.y() << " mm";
    }
};

TEST_F(JourneyTest, FromABlankCanvasToAnExportedLogo)
{
    Form->resize(1280, 800);
    Form->show();
    Pump();
    ASSERT_NE(Doc().GetCurrentPage(), nullptr);
    // Zoomed out to see around the sheet.
    Run("mnuZoomOut");
    Run("mnuZoomOut");
    Pump();
    const double w = Page().DocWidth(), h = Page().DocHeight();

    // Shapes by click: one across the lower edge, one across the right edge, one wholly beside it.
    TdtpShape* across = PlaceByClick("Rectangle", {w / 2 - 10, h - 8});
    ASSERT_NE(across, nullptr);
    TdtpShape* right = PlaceByClick("Ellipse", {w - 6, h / 3});
    ASSERT_NE(right, nullptr);
    TdtpShape* beside = PlaceByClick("Rectangle", {w + 15, 10});
    ASSERT_NE(beside, nullptr);
    ASSERT_EQ(Page().GetShapeCount(), 3);
    ASSERT_GT(across->DocTop() + across->DocHeight(), h + 2) << "the shape does not reach past the sheet";
    Deselect();
    EXPECT_EQ(LayerRows(), 3);
    const auto below = [&](const TdtpShape& s, double inside) {
        return QPointF(s.DocLeft() + s.DocWidth() / 2, h + inside);
    };
    ExpectDrawn(*across,
                {below(*across, -2), below(*across, 2),
                 below(*across, across->DocTop() + across->DocHeight() - h - 1.5)},
                "placed across the lower edge");
    ExpectDrawn(*beside, {}, "placed beside the sheet");
    apptest::SaveScreenshot(*Form, "journey_shapes_beyond_the_sheet");

    // A second page, then back: the Layers grid follows the page shown.
    C<QAbstractButton>("AdvGBtnNew")->click();
    Pump();
    ASSERT_EQ(Doc().PageCount(), 2);
    EXPECT_EQ(Doc().CurrentPageIndex(), 1);
    EXPECT_EQ(LayerRows(), 0) << "the Layers panel lists the first page's shapes on the new page";
    C<QAbstractButton>("AdvGBtnPrevious")->click();
    Pump();
    EXPECT_EQ(Doc().CurrentPageIndex(), 0);
    EXPECT_EQ(LayerRows(), 3);

    // Save: the Info panel and the status bar say so.
    Dialogs->Answers.push_back(cmdtest::SaveAnswer(Folder->path(), "Journey Co", "journey"));
    Run("mnuSave");
    const QString project = svc::AppState().CurrentFileName;
    ASSERT_TRUE(QFileInfo::exists(project)) << project.toStdString();
    EXPECT_EQ(Info("lblWorkingFileSavedValue"), "yes");
    EXPECT_FALSE(Form->statusMain()->PanelText(1).isEmpty());

    // Close: nothing of the closed design stays on screen.
    Run("mnuClose");
    Pump();
    EXPECT_EQ(Doc().PageCount(), 0);
    EXPECT_EQ(Info("lblCanvasSizeValue"), "");
    EXPECT_EQ(Info("lblResolutionValue"), "");
    EXPECT_EQ(Info("lblWorkingFileSavedValue"), "No");
    EXPECT_EQ(LayerRows(), 0);
    EXPECT_FALSE(C<QAbstractButton>("AdvShapeButton6")->isEnabled()) << "export with no page";

    // Reopen: both pages, the shapes beyond the sheet drawn, saved.
    Files->NextFile = project;
    Run("mnuOpenLogo");
    Pump();
    ASSERT_EQ(Doc().PageCount(), 2);
    EXPECT_EQ(LayerRows(), 3);
    EXPECT_EQ(Info("lblWorkingFileSavedValue"), "yes");
    ASSERT_EQ(Page().GetShapeCount(), 3);
    Deselect();
    ExpectDrawn(*Page().GetShapes(0), {below(*Page().GetShapes(0), 2)}, "reopened, across the edge");
    ExpectDrawn(*Page().GetShapes(2), {}, "reopened, beside the sheet");

    // Preferences: the resolution reads as the user set it; a check's box lies over the dialog; OK applies.
    QString shownResolution;
    int preferencesResult = -1;
    Dialogs->Answers.push_back([&](QDialog& dialog) {
        dialog.open();
        shownResolution = frmCanvasSetup().txtResolution()->text();
        auto& panel = dynamic_cast<TfrmPreferencePanel&>(dialog);
        frmCanvasSetup().txtResolution()->setText("20");
        panel.btnOk()->click();
        for (const auto& box : Messages->Boxes)
            EXPECT_EQ(box.Parent, &dialog) << box.Text.toStdString() << " opens behind Preferences";
        EXPECT_EQ(Messages->Boxes.size(), 1u);
        EXPECT_TRUE(dialog.isVisible());
        frmCanvasSetup().txtResolution()->setText(shownResolution);
        Messages->Boxes.clear();
        panel.btnOk()->click();
        preferencesResult = dialog.result();
        return dialog.result() == QDialog::Accepted ? int(svc::mrOk) : int(svc::mrCancel);
    });
    Messages->Boxes.clear();
    C<QAbstractButton>("AdvGlowButton15")->click();
    Pump();
    EXPECT_EQ(shownResolution, "300");
    EXPECT_EQ(preferencesResult, QDialog::Accepted) << "OK refused";
    EXPECT_TRUE(Messages->Boxes.empty());
    EXPECT_EQ(Info("lblResolutionValue"), "300 DPI");

    // Export through the wizard: a PNG of the page; the result box lies over the wizard.
    const QString exportFolder = Folder->path() + "/exports";
    QString exportedTitle;
    bool finishEnabled = false;
    Dialogs->Answers.push_back([&](QDialog& dialog) {
        dialog.open();
        auto& wizard = dynamic_cast<TfrmExport&>(dialog);
        const auto select = [](QTreeWidget* list, const QString& type) {
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                if (list->topLevelItem(i)->text(1) == type)
                    return list->setCurrentItem(list->topLevelItem(i));
            ADD_FAILURE() << "no row " << type.toStdString();
        };
        if (wizard.ExportStage() == 1) {
            select(wizard.cmblstGroup(), "Web");
            wizard.btnNext()->click();
        }
        select(wizard.cmblstFiletypes(), "png");
        while (wizard.ExportStage() < 5)
            wizard.btnNext()->click();
        wizard.txtFileLocation()->setText(exportFolder);
        wizard.txtFileName()->setText("journey");
        Messages->Boxes.clear();
        wizard.btnNext()->click();
        exportedTitle = wizard.lblTitle()->text();
        finishEnabled = wizard.btnNext()->isEnabled();
        EXPECT_EQ(Messages->Boxes.size(), 1u);
        for (const auto& box : Messages->Boxes)
            EXPECT_EQ(box.Parent, &dialog) << box.Text.toStdString() << " opens behind the wizard";
        wizard.btnNext()->click();
        return dialog.result() == QDialog::Accepted ? int(svc::mrOk) : int(svc::mrCancel);
    });
    C<QAbstractButton>("AdvShapeButton6")->click();
    Pump();
    EXPECT_EQ(exportedTitle, "Convertion Completed.");
    EXPECT_TRUE(finishEnabled);
    const QStringList exported = QDir(exportFolder).entryList({"*.png"}, QDir::Files);
    ASSERT_EQ(exported.size(), 1) << exported.join(",").toStdString();
    EXPECT_FALSE(QImage(exportFolder + "/" + exported[0]).isNull());
    apptest::SaveScreenshot(*Form, "journey_after_export");
}

} // namespace
