// Pages and their thumbnails: add, insert, rename, delete, switch, reorder and copy, shapes dropped
// on a thumbnail, and printing the selected ones.
#include "app/main/commands/page_commands.h"
#include "app/main/panels/thumb_list_model.h"
#include "app/main/sync/document_events.h"
#include "app/services/app_state.h"
#include "engine/document/dtp_document_editor.h"
#include "engine/page/dtp_page.h"
#include "engine/shapes/dtp_rectangle_shape.h"
#include "tests/app/main/commands/commands_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QListView>
#include <QMimeData>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

namespace {

using cmdtest::CommandsTest;

// Runs the page commands through menu actions, ribbon buttons, keys and drops, then checks the
// document's pages and the thumbnail list. MakePages builds a document with known page names and
// Names reads their order back, so a move or deletion shows as a changed list of names. Message
// boxes, the name prompt and printing are answered by test services, whose answers must be set
// before the command runs. One test puts the real input box back to measure it.
class PageCommandsTest : public CommandsTest {
protected:
    cmd::TPageCommands& Pages() { return Form->Commands().Pages(); }
    QListView& List() const { return *C<QListView>("lvThumbs"); }
    // A project of pages named P1..Pn, page 0 current.
    void MakePages(int count)
    {
        // Starting from a fresh document lets tests call this in a loop without shapes or names
        // left from the round before.
        Form->ResetDocument();
        Doc().SetPageCount(count);
        for (int i = 0; i < count; ++i)
            Doc().GetPages(i)->SetName(QStringLiteral("P%1").arg(i + 1));
        Doc().SetCurrentPageIndex(0);
        // The pages were set directly on the document, so the list's selection is brought in line
        // here; deleting and printing go by the selected thumbnails.
        Pages().SelectCurrentThumbnail();
    }
    QStringList Names() const
    {
        QStringList names;
        for (int i = 0; i < Doc().PageCount(); ++i)
            names << Doc().GetPages(i)->GetName();
        return names;
    }
    // Goes through the selection model with Select alone, which leaves the list's current index,
    // and with it the current page, where it was.
    void SelectThumbnails(std::initializer_list<int> rows)
    {
        List().selectionModel()->clearSelection();
        for (int row : rows)
            List().selectionModel()->select(List().model()->index(row, 0), QItemSelectionModel::Select);
    }
    // In viewport coordinates, so the list must be laid out first; the drop tests show the window
    // and call Pump before using it.
    QPoint ItemCentre(int row) const { return List().visualRect(List().model()->index(row, 0)).center(); }
};

TEST_F(PageCommandsTest, PagesAreAddedAtTheEndOrInsertedAtTheCurrentOne)
{
    MakePages(2);
    Run("mnuAddPageEnd");
    EXPECT_EQ(Doc().PageCount(), 3);
    EXPECT_EQ(Doc().CurrentPageIndex(), 2);
    C<QWidget>("dockpanelLeft1")->hide();
    Run("AdvGBtnNew");
    EXPECT_EQ(Doc().PageCount(), 4);
    EXPECT_FALSE(C<QWidget>("dockpanelLeft1")->isHidden());
    Doc().SetCurrentPageIndex(1);
    Run("mnuAddPageCurrentLocation");
    EXPECT_EQ(Doc().PageCount(), 5);
    // The new page takes the place of the current one, index 1, and pushes P2 to index 2. Its name
    // follows its position, hence "Page 2".
    EXPECT_EQ(Names().mid(0, 3), (QStringList{"P1", "Page 2", "P2"}));
    QTest::keyClick(&List(), Qt::Key_Insert);
    EXPECT_EQ(Doc().PageCount(), 6);
    EXPECT_EQ(List().model()->rowCount(), 6);
    // With no page at all, the Insert key adds none.
    Doc().SetPageCount(0);
    QTest::keyClick(&List(), Qt::Key_Insert);
    EXPECT_EQ(Doc().PageCount(), 0);
}

TEST_F(PageCommandsTest, RenameTakesTheAnswerAsTypedUnlessItIsBlank)
{
    struct Case {
        std::optional<QString> Answer;
        QString Name;
    };
    // Spaces around a name are kept as typed. An answer of spaces only and a cancelled box
    // (nullopt) both leave P1.
    const Case cases[] = {{QString("  Front  "), "  Front  "}, {QString("   "), "P1"}, {std::nullopt, "P1"}};
    for (const Case& c : cases) {
        MakePages(2);
        Input->Asked.clear();
        Input->Answers = {c.Answer};
        Run("mnuEditPageName");
        EXPECT_EQ(Input->Asked, QStringList{"Page name|Enter Page name|P1"});
        EXPECT_EQ(Doc().GetPages(0)->GetName(), c.Name);
        EXPECT_EQ(List().model()->index(0, 0).data().toString(), c.Name);
    }
    // F2 edits the caption in place, which names the page.
    EXPECT_TRUE(List().editTriggers() & QAbstractItemView::EditKeyPressed);
    // setData with EditRole is the call an in-place editor ends with, so this covers the F2 path
    // without opening an editor.
    EXPECT_TRUE(List().model()->setData(List().model()->index(1, 0), "Back", Qt::EditRole));
    EXPECT_EQ(Doc().GetPages(1)->GetName(), "Back");
}

TEST_F(PageCommandsTest, DeletingKeepsAtLeastOnePageExceptFromTheRibbon)
{
    const QString refusal = "Cannot delete these pages.There is atleast one page!.";
    MakePages(1);
    Run("mnuDeletePage");
    EXPECT_EQ(BoxTexts(), QStringList{refusal});
    Messages->Boxes.clear();
    Messages->Answers = {svc::mrYes};
    // The ribbon button has no such refusal: it asks, and on Yes deletes even the last page,
    // leaving a document with none.
    Run("AdvGBtnDelete");
    EXPECT_EQ(BoxTexts(), QStringList{"Do you really want to delete P1?"});
    EXPECT_EQ(Doc().PageCount(), 0);

    MakePages(3);
    Messages->Boxes.clear();
    // The refusal depends on what would remain and not on the page count: three pages, all
    // selected, are refused as well.
    SelectThumbnails({0, 1, 2});
    QTest::keyClick(&List(), Qt::Key_Delete);
    EXPECT_EQ(BoxTexts(), QStringList{refusal});
    EXPECT_EQ(Doc().PageCount(), 3);

    MakePages(4);
    Messages->Boxes.clear();
    // Rows are picked out of order, P3 before P1. Deleting row 0 first and then row 2 of the
    // shortened list would take P4 instead of P3, so the expected P2 and P4 guard against shifting
    // rows.
    SelectThumbnails({2, 0});
    Messages->Answers = {svc::mrNo};
    Run("mnuDeletePage");
    EXPECT_EQ(Doc().PageCount(), 4);
    // After No, the selection must still stand, as this second run asks about the same two pages.
    Messages->Answers = {svc::mrYes};
    Run("mnuDeletePage");
    EXPECT_EQ(BoxTexts().last(), "Do you really want to delete 2 pages?");
    EXPECT_EQ(Names(), (QStringList{"P2", "P4"}));
}

TEST_F(PageCommandsTest, PreviousAndNextStopAtTheEndsAndThumbnailsSwitchPages)
{
    MakePages(3);
    Run("mnuPreviousPage");
    EXPECT_EQ(Doc().CurrentPageIndex(), 0);
    Run("AdvGBtnNext");
    Run("mnuNextPage");
    // One step more than there are pages: the ribbon button goes to 1, the first menu step to 2,
    // and this one must stay there.
    Run("mnuNextPage");
    EXPECT_EQ(Doc().CurrentPageIndex(), 2);
    Run("AdvGBtnPrevious");
    EXPECT_EQ(Doc().CurrentPageIndex(), 1);
    // Changing the list's current index is enough to switch the page; no command is run.
    List().setCurrentIndex(List().model()->index(0, 0));
    EXPECT_EQ(Doc().CurrentPageIndex(), 0);
}

TEST_F(PageCommandsTest, ThumbnailDropsMoveOrCopyPages)
{
    struct Case {
        bool Ctrl;
        QStringList Names;
    };
    // A copy dropped after its source lands one further.
    for (const Case& c : {Case{true, {"P1", "P2", "P3", "P1"}}, Case{false, {"P2", "P3", "P1"}}}) {
        MakePages(3);
        Form->resize(1280, 800);
        Form->show();
        Pump();
        QMimeData data;
        // The payload is the index of the dragged page as text, here P1 at row 0.
        data.setData(TThumbListModel::PageMimeType(), "0");
        EXPECT_TRUE(Pages().Drop(data, ItemCentre(2), c.Ctrl));
        EXPECT_EQ(Names(), c.Names) << c.Ctrl;
        // Row 2 ends up selected in both cases. After a move that is P1 itself; after a copy it is
        // P3, the page dropped on, with the new P1 behind it in row 3.
        EXPECT_EQ(Pages().SelectedThumbnails(), std::vector<int>{2});
    }
}

TEST_F(PageCommandsTest, ShapesDroppedOnAThumbnailGoToItsPage)
{
    for (const bool ctrl : {false, true}) {
        MakePages(2);
        Form->resize(1280, 800);
        Form->show();
        Pump();
        Add<TdtpRectangleShape>(true);
        // No real drag has been started, so its kind is set by hand. Drop refuses shapes without
        // it and sets it back to None, which is why each round sets it again.
        Form->Events().Drag().Kind = TDragKind::Shape;
        QMimeData data;
        data.setData(TdtpDocumentEditor::ShapesMimeType(), Doc().SelectionToXmlText().toUtf8());
        EXPECT_TRUE(Pages().Drop(data, ItemCentre(1), ctrl));
        EXPECT_EQ(Doc().CurrentPageIndex(), 1);
        EXPECT_EQ(Doc().GetPages(1)->GetShapeCount(), 1);
        // With Ctrl the shape is copied and stays on page 0; without it the shape moves.
        EXPECT_EQ(Doc().GetPages(0)->GetShapeCount(), ctrl ? 1 : 0);
        EXPECT_EQ(Form->Events().Drag().Kind, TDragKind::None);
    }
    // Not while no shape drag runs.
    MakePages(2);
    Add<TdtpRectangleShape>(true);
    QMimeData data;
    // The type of the data is right, but Kind is None since the last drop, so Drop returns false
    // and page 0 keeps its shape.
    data.setData(TdtpDocumentEditor::ShapesMimeType(), "<Selection/>");
    EXPECT_FALSE(Pages().Drop(data, ItemCentre(1), false));
    EXPECT_EQ(Doc().GetPages(0)->GetShapeCount(), 1);
}

TEST_F(PageCommandsTest, ThePageNameBoxHasAFixedSize)
{
    // The real input box: a window manager gives a resizable one a strip under its buttons.
    auto services = cmd::CommandServices();
    // Only the input box is replaced by the real one; the other services stay as the fixture set
    // them.
    services.Input = cmd::RealCommandServices().Input;
    cmd::InstallCommandServices(services);
    QSize minimum, maximum;
    QString title, prompt;
    // The timer has to be set before the command, which does not return until the box closes. It
    // fires inside the box's own event loop, where the box is the active modal widget, and its
    // accept lets the command go on.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        minimum = box->minimumSize();
        maximum = box->maximumSize();
        title = box->windowTitle();
        prompt = box->labelText();
        box->setTextValue("Logo - mono");
        box->accept();
    });
    Run("mnuEditPageName");
    EXPECT_EQ(title, "Page name");
    EXPECT_EQ(prompt, "Enter Page name");
    // Equal minimum and maximum sizes are what makes a Qt window fixed in size.
    EXPECT_EQ(minimum, maximum);
    EXPECT_GE(minimum.width(), 260);
    EXPECT_EQ(Doc().GetCurrentPage()->GetName(), "Logo - mono");
}

TEST_F(PageCommandsTest, WithoutAPrinterPrintOffersAPdfFile)
{
    MakePages(3);
    const QString noPrinter =
        QStringLiteral("There is no printer installed. Please install a printer first.");
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // No project is saved here; the folder is made so that the PDF can be written next to the path
    // that stands for one.
    QDir().mkpath(Path("Acme"));
    const struct {
        const char* name;
        QString project; // the saved project's file; empty: never saved
        bool documentsFolder;
        QString offered;
    } cases[] = {
        {"never saved, no documents folder", "", false, QDir::home().filePath("Untitled.pdf")},
        {"never saved", "", true, QDir(documents).filePath("Untitled.pdf")},
        {"saved", Path("Acme/Logo.ywq"), true, Path("Acme/Logo.pdf")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.documentsFolder)
            QDir().mkpath(documents);
        else
            QDir(documents).removeRecursively();
        svc::AppState().CurrentFileName = c.project;
        // Cancelled: nothing written, nothing said.
        Printing->Choice.reset();
        Run("mnuPrint");
        EXPECT_TRUE(Messages->Boxes.empty()) << BoxTexts().join('|').toStdString();
        EXPECT_EQ(Printing->Note, noPrinter);
        EXPECT_EQ(Printing->OfferedFile, c.offered);
        EXPECT_EQ(Printing->Offered, 3);
        EXPECT_FALSE(QFileInfo::exists(c.offered));
    }
    // Accepted: every page in the file the dialog was opened on.
    Printing->Choice = cmd::TPrintChoice{cmd::TPrintChoice::TRange::All, 1, 3};
    // The last case left Logo.ywq as the current file, so the output is Acme/Logo.pdf.
    Run("mnuPrint");
    const QByteArray pdf = apptest::ReadFile(Path("Acme/Logo.pdf"));
    // Counts page objects by the character after "/Page". Without it, the "/Type /Pages" node of
    // the page tree would be counted too.
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 3);
    EXPECT_EQ(Doc().Printer().docName(), "Logo.ywq");
    EXPECT_TRUE(Messages->Boxes.empty());
}

TEST_F(PageCommandsTest, PrintPrintsTheSelectedThumbnails)
{
    MakePages(3);
    Printing->Installed = {"Office"};
    // Output goes to a file even though a printer is listed as installed, so the printed pages can
    // be counted.
    Printing->PdfFile = Path("printed.pdf");
    Printing->Choice = cmd::TPrintChoice{cmd::TPrintChoice::TRange::Selection, 1, 1};
    // Two of the three pages are selected. The dialog is still offered all 3, but the file must
    // hold 2.
    SelectThumbnails({2, 0});
    Run("mnuPrint");
    EXPECT_EQ(Printing->Offered, 3);
    EXPECT_EQ(Printing->Note, "");
    const QByteArray pdf = apptest::ReadFile(Printing->PdfFile);
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 2)
        << "pages in " << Printing->PdfFile.toStdString();
    EXPECT_EQ(Doc().Printer().docName(), "Untitled");
}

} // namespace
