// Copy, cut and paste through the system clipboard and the internal one, the paste offset, damaged
// clipboard text, and copies of shapes that carry archive streams.
#include "platform/exception.h"
#include "selection_test_support.h"

#include <QClipboard>
#include <QGuiApplication>
#include <set>

using doctest::MakeRect;
using doctest::SelectionTest;

namespace {

void SetSystemClipboard(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

// Builds clipboard text holding one shape, its data in base64. Both values go in through a single
// arg call, so a percent sign in the first can't be taken for a placeholder.
QString SelectionText(const QString& className, const QByteArray& blob)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Selection>\r\n  "
                          "<shape><ClassName>%1</ClassName>%2</shape>\r\n</Selection>\r\n")
        .arg(className, QString::fromLatin1(blob.toBase64()));
}

} // namespace

// A paste shifts the shape by 10 mm both ways for every earlier place it would cover. On the page
// it was copied from, the first paste already lands at (20, 30); on another page it lands at the
// original (10, 20), and the second paste is the one that shifts.
TEST_F(SelectionTest, PasteOffsetsOnTheSamePageAndOnAnother)
{
    struct Case {
        const char* name;
        bool useClipboard;
        bool otherPage;
        float firstLeft, firstTop, secondLeft, secondTop;
    };
    const Case cases[] = {
        {"same page, system clipboard", true, false, 20, 30, 30, 40},
        {"same page, internal clipboard", false, false, 20, 30, 30, 40},
        {"other page, system clipboard", true, true, 10, 20, 20, 30},
        {"other page, internal clipboard", false, true, 10, 20, 20, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Doc->SetUseClipboard(c.useClipboard);
        AddRect("A", 10, 20);
        Select({"A"});
        Doc->CopySelection();
        if (c.otherPage) {
            Doc->AddPage();
            Doc->SetCurrentPageIndex(1);
        }
        Doc->Paste();
        ASSERT_EQ(Doc->GetSelectionCount(), 1);
        TdtpShape* first = Doc->GetSelection(0);
        EXPECT_EQ(first->Name(), "A");
        EXPECT_FLOAT_EQ(first->DocLeft(), c.firstLeft);
        EXPECT_FLOAT_EQ(first->DocTop(), c.firstTop);
        Doc->Paste();
        ASSERT_EQ(Doc->GetSelectionCount(), 1);
        TdtpShape* second = Doc->GetSelection(0);
        EXPECT_NE(second, first);
        // A paste replaces the selection, so the first copy is no longer selected.
        EXPECT_FALSE(first->Selected());
        EXPECT_FLOAT_EQ(second->DocLeft(), c.secondLeft);
        EXPECT_FLOAT_EQ(second->DocTop(), c.secondTop);
        // The count is for the current page: two copies on the other page, or two copies and the
        // original on the same one.
        EXPECT_EQ(Doc->GetShapeCount(), c.otherPage ? 2 : 3);
    }
}

// CanPaste goes by how the text begins, so broken XML or a foreign root still answers true. Paste
// then parses the text and adds nothing. A shape of an unknown class without data does come in,
// one with damaged data doesn't.
TEST_F(SelectionTest, CanPasteLooksAtTheFirstCharactersAndPasteReadsOnlySelections)
{
    AddRect("A", 10, 20);
    Select({"A"});
    const QString copied = Doc->SelectionToXmlText();
    ASSERT_TRUE(copied.startsWith("<?xml"));
    struct Case {
        const char* name;
        QString text;
        bool canPaste;
        int pasted; // -1: not checked
    };
    const Case cases[] = {
        {"copied selection", copied, true, 1},
        {"space before the declaration", " " + copied, false, -1},
        {"plain text", "hello", false, 0},
        {"empty", "", false, 0},
        {"another root", "<?xml version=\"1.0\"?><Other><shape/></Other>", true, 0},
        {"empty selection", "<?xml version=\"1.0\"?><Selection/>", true, 0},
        {"broken XML", "<?xml garbage", true, 0},
        {"only other children", "<?xml version=\"1.0\"?><Selection><page/></Selection>", true, 0},
        {"unknown class, no data", SelectionText("TNoSuchShape", {}), true, 1},
        {"damaged snapshot", SelectionText("TTestRectShape", QByteArray("\x05\0\0\0xx", 6)), true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cached answer follows the clipboard's change signal.
        (void)Doc->CanPaste();
        SetSystemClipboard(c.text);
        EXPECT_EQ(Doc->CanPaste(), c.canPaste);
        // The cases share one document and shapes pile up, so the difference is what counts.
        const int before = Doc->GetShapeCount();
        Doc->Paste();
        if (c.pasted >= 0) {
            EXPECT_EQ(Doc->GetShapeCount() - before, c.pasted);
        }
    }
}

// A shape that fails to load gives one error message and a result of 0, and the page is left with
// its old shapes. The selection is not restored.
TEST_F(SelectionTest, DamagedShapeIsReportedAndTakenOutAgain)
{
    QStringList errors;
    Doc->OnLoadError = [&](TdtpDocument*, TdtpShape*, const QString& error) { errors << error; };
    AddRect("A", 10, 20);
    Select({"A"});
    // The length is passed explicitly because the data contains zero bytes, at which a plain
    // string would end.
    EXPECT_EQ(Doc->PasteXmlText(SelectionText("TTestRectShape", QByteArray("\x05\0\0\0xx", 6))), 0);
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(Order(), "A");
    // Whatever was selected was deselected by the attempt.
    EXPECT_EQ(Doc->GetSelectionCount(), 0);
}

TEST_F(SelectionTest, InternalClipboardLeavesTheSystemOneAloneAndIsEmptiedBySwitchingBack)
{
    SetSystemClipboard("untouched");
    Doc->SetUseClipboard(false);
    EXPECT_FALSE(Doc->CanPaste());
    AddRect("A", 10, 20);
    Select({"A"});
    Doc->CopySelection();
    EXPECT_TRUE(Doc->CanPaste());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "untouched");
    // Back on the system clipboard, CanPaste sees the plain text put there at the start and
    // answers false. The switch also drops the internal content, which is why the answer stays
    // false after returning to it.
    Doc->SetUseClipboard(true);
    EXPECT_FALSE(Doc->CanPaste());
    Doc->SetUseClipboard(false);
    EXPECT_FALSE(Doc->CanPaste());
}

// With nothing selected, copy and cut must not overwrite the clipboard with an empty selection,
// and cut must not remove a shape.
TEST_F(SelectionTest, CopyWithoutSelectionKeepsTheClipboard)
{
    SetSystemClipboard("kept");
    AddRect("A", 10, 20);
    Doc->DeselectAll();
    Doc->CopySelection();
    Doc->CutSelection();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
    EXPECT_EQ(Doc->SelectionToXmlText(), "");
    EXPECT_EQ(Order(), "A");
}

TEST_F(SelectionTest, CutIsOneUndoStepAndPasteAnother)
{
    AddRects(3);
    Named("B")->SetAllowDelete(false);
    Select({"A", "B", "C"});
    Doc->CutSelection();
    // B may not be deleted: it stays, but it was copied.
    EXPECT_EQ(Order(), "B");
    EXPECT_TRUE(Doc->CanPaste());
    // One step brings back both A and C, at their old places in the order.
    Doc->Undo();
    EXPECT_EQ(Order(), "ABC");
    EXPECT_FLOAT_EQ(Named("C")->DocLeft(), 70);

    Doc->Paste();
    // The paste adds all three above the existing shapes, B included, and selects the new ones.
    EXPECT_EQ(Order(), "ABCABC");
    EXPECT_EQ(SelectedNames(), "ABC");
    Doc->Undo();
    EXPECT_EQ(Order(), "ABC");
}

// Shapes that carry an archive stream must not share it after copying, or deleting one would take
// the picture from the others. So three shapes have to name three streams, all with the same
// bytes.
TEST_F(SelectionTest, PastedPicturesKeepTheirDataApart)
{
    // The rectangle stands for a picture shape whose image lives in a temporary archive stream.
    const QByteArray picture("picture bytes");
    const QString stream = QStringLiteral("TMP0000001.png");
    struct Case {
        const char* name;
        // Two copies by the clipboard, or by the duplicate of a Ctrl-drag (the XML, without offset).
        bool clipboard;
    };
    for (const Case c : {Case{"clipboard", true}, Case{"drag duplicate", false}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        plat::MemoryStream data(picture);
        Doc->Storage().WriteStream(stream, data);
        // ArchiveNameOf gives access to the shape's own field, so this assignment ties the
        // rectangle to the stream.
        ArchiveNameOf(AddRect("A", 10, 20)) = stream;
        Select({"A"});
        if (c.clipboard) {
            Doc->CopySelection();
            Doc->Paste();
            Doc->Paste();
        } else {
            for (int i = 0; i < 2; ++i) {
                // The text is taken anew in each round. A pasted shape becomes the selection, so
                // the second round copies the first copy rather than the original.
                const QString xml = Doc->SelectionToXmlText();
                Doc->DeselectAll();
                EXPECT_EQ(Doc->PasteXmlText(xml), 1);
            }
        }
        ASSERT_EQ(Doc->GetShapeCount(), 3);
        std::set<QString> names;
        for (int i = 0; i < 3; ++i) {
            const QString name = ArchiveNameOf(Doc->GetShapes(i));
            names.insert(name);
            plat::MemoryStream out;
            Doc->Storage().ReadStream(name, out);
            EXPECT_EQ(out.Data(), picture) << name.toStdString();
        }
        EXPECT_EQ(names.size(), 3u);
        // Deleting one copy, then the original, leaves the other copy its picture.
        Doc->DeleteShape(1);
        Doc->DeleteShape(0);
        const QString last = ArchiveNameOf(Doc->GetShapes(0));
        EXPECT_TRUE(Doc->Storage().StreamExists(last));
        // The original's stream went with it, as no remaining shape names it.
        EXPECT_FALSE(Doc->Storage().StreamExists(stream));
    }
}

// A document can be without a current page after Clear or after its page count is set to 0. Calls
// that return something must then answer with their empty value: 0, -1, null, hkNone or an empty
// text.
TEST_F(SelectionTest, WithoutCurrentPageNothingIsPastedOrAdded)
{
    for (const bool clear : {true, false}) {
        SCOPED_TRACE(clear ? "cleared" : "page count 0");
        SetUp();
        AddRect("A", 10, 20);
        Select({"A"});
        Doc->CopySelection();
        if (clear)
            Doc->Clear();
        else
            Doc->SetPageCount(0);
        ASSERT_EQ(Doc->GetCurrentPage(), nullptr);
        // The copied text is still on the clipboard, and CanPaste doesn't ask whether there is a
        // page to take it.
        EXPECT_TRUE(Doc->CanPaste());
        Doc->Paste();
        EXPECT_EQ(Doc->PasteXmlText(QGuiApplication::clipboard()->text()), 0);
        EXPECT_EQ(Doc->AddShape(MakeRect(0, 0)), -1);
        Doc->InsertShape(0, MakeRect(0, 0));
        EXPECT_EQ(Doc->ExtractShape(nullptr), nullptr);
        EXPECT_EQ(Doc->GetShapeCount(), 0);
        EXPECT_EQ(Doc->GetSelection(0), nullptr);
        EXPECT_FALSE(Doc->HasSelection());
        EXPECT_EQ(Doc->SelectionToXmlText(), "");
        // Every command is a quiet no-op.
        Doc->DeleteSelection();
        Doc->GroupSelection();
        Doc->UngroupSelection();
        Doc->BringToFront();
        Doc->SendBackward();
        Doc->AlignLefts();
        Doc->SpaceVertically();
        Doc->DeselectAll();
        TdtpShape* hit = nullptr;
        EXPECT_EQ(Doc->HitTestShapes({10, 10}, hit), hkNone);
        EXPECT_EQ(hit, nullptr);
        // A page added later starts empty and takes a paste without offset.
        Doc->AddPage();
        Doc->Paste();
        // The page it was copied from is gone, so this counts as another page and the shape keeps
        // its left of 10.
        ASSERT_EQ(Doc->GetShapeCount(), 1);
        EXPECT_FLOAT_EQ(Doc->GetShapes(0)->DocLeft(), 10);
    }
}

// Saving reports progress while the document is at work, so the commands are called from inside
// that handler. Each has to raise the threading error instead of changing shapes in the middle of
// the save.
TEST_F(SelectionTest, CommandsRefuseToRunWhileTheDocumentIsBusy)
{
    using Command = void (TdtpDocument::*)();
    const std::pair<const char*, Command> commands[] = {
        {"DeleteSelection", &TdtpDocument::DeleteSelection},
        {"CopySelection", &TdtpDocument::CopySelection},
        {"CutSelection", &TdtpDocument::CutSelection},
        {"Paste", &TdtpDocument::Paste},
        {"GroupSelection", &TdtpDocument::GroupSelection},
        {"UngroupSelection", &TdtpDocument::UngroupSelection},
        {"SendBackward", &TdtpDocument::SendBackward},
        {"BringForward", &TdtpDocument::BringForward},
        {"SendToBack", &TdtpDocument::SendToBack},
        {"BringToFront", &TdtpDocument::BringToFront},
        {"AlignLefts", &TdtpDocument::AlignLefts},
        {"AlignRights", &TdtpDocument::AlignRights},
        {"AlignTops", &TdtpDocument::AlignTops},
        {"AlignBottoms", &TdtpDocument::AlignBottoms},
        {"AlignHorizontalCenters", &TdtpDocument::AlignHorizontalCenters},
        {"AlignVerticalCenters", &TdtpDocument::AlignVerticalCenters},
        {"SpaceHorizontally", &TdtpDocument::SpaceHorizontally},
        {"SpaceVertically", &TdtpDocument::SpaceVertically},
    };
    AddRects(2);
    Select({"A", "B"});
    bool asked = false;
    Doc->OnProgress = [&](TdtpDocument* doc, TdtpProgressType, int, int, double) {
        // Progress may be reported more than once; one round through the commands is enough.
        if (asked)
            return;
        asked = true;
        for (const auto& [name, command] : commands) {
            // Each error is caught here, so that the next command gets its turn and the save can
            // finish.
            try {
                (doc->*command)();
                ADD_FAILURE() << name << " ran";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), "Threading error (working already)") << name;
            }
        }
        // The accessors and the XML conversions do not ask.
        EXPECT_EQ(doc->GetSelectionCount(), 2);
        EXPECT_FALSE(doc->SelectionToXmlText().isEmpty());
    };
    (void)Save();
    // Had no progress been reported, the handler's checks would not have run and the test would
    // pass without testing anything.
    EXPECT_TRUE(asked);
    EXPECT_EQ(Order(), "AB");
}
