// The document's events as the window handles them: new shapes, page thumbnails, progress, the
// project's additional information and shapes that go away.
#include "app/main/sync/document_events.h"
#include "app/main/sync/shape_names.h"
#include "app/services/routines/routine_state.h"
#include "engine/shapes/dtp_rectangle_shape.h"
#include "engine/shapes/dtp_round_rect_shape.h"
#include "engine/shapes/dtp_star_shape.h"
#include "engine/storage/dtp_xml.h"
#include "tests/app/main/support/main_test_support.h"

#include <QAbstractItemView>
#include <QProgressBar>
#include <pugixml.hpp>
#include <sstream>

namespace {

using maintest::MainWindowTest;

// The tests call the window's event handler directly, or change the document so that it reacts,
// and then check what it leaves in the shapes, the window's widgets and the shared routine state.
// Insert adds a shape and then raises the insertion event, which gives the shape its name, limits
// and effect slots; shapes made with Add skip that event. Additional project information is taken
// through XML in both directions. Routine state is shared, so tests set the values they expect to
// see replaced.
class DocumentEventsTest : public MainWindowTest {
protected:
    TDocumentEvents& Events() { return Form->Events(); }
    // A shape placed as the user would: it arrives through the insertion event.
    template <class T> T* Insert()
    {
        auto shape = std::make_unique<T>();
        // Ownership moves to the document with AddShape, so the plain pointer is taken before the
        // move and is good only while the document keeps the shape.
        T* raw = shape.get();
        raw->SetDocSize(30, 30);
        Doc().AddShape(std::move(shape));
        Events().ShapeInsertClosed(raw);
        return raw;
    }
};

TEST_F(DocumentEventsTest, NewShapesAreNamedLimitedAndGivenTheirSlots)
{
    // Enabled as if a placement were under way, so that the checks below can see the insertion
    // turn it off.
    Form->Action("mnuCancelPlacement")->setEnabled(true);
    auto* star = Insert<TdtpStarShape>();
    auto* rounded = Insert<TdtpRoundRectShape>();
    auto* star2 = Insert<TdtpStarShape>();
    EXPECT_EQ(star->Name(), "Star1");
    // Numbers run per class word: the rounded rectangle gets 1 although a star came before it, and
    // the next star continues with 2.
    EXPECT_EQ(rounded->Name(), "RountedRectangle1");
    EXPECT_EQ(star2->Name(), "Star2");
    EXPECT_FLOAT_EQ(star->Constraints().MaxWidth, 200);
    EXPECT_FLOAT_EQ(star->Constraints().MaxHeight, 200);
    auto* effects = dynamic_cast<TdtpEffectShape*>(star);
    // A failed cast would give a null pointer, which the next lines follow, so the test has to
    // stop here.
    ASSERT_TRUE(effects);
    EXPECT_EQ(effects->GetEffectCount(), svc::kEffectSlotCount);
    EXPECT_FALSE(effects->GetEffects(svc::kSlotShadow)->Enabled());
    EXPECT_FALSE(Form->Action("mnuCancelPlacement")->isEnabled());
    EXPECT_FALSE(Form->Action("tbtnCancelPlacement")->isEnabled());
    EXPECT_TRUE(svc::RoutineState().ToolSyncEnabled);
    // A new project starts the counters again, whatever the names in it.
    svc::frmMain()->ClearShapeNameCounters();
    // The first star is still on the page as Star1, so the name is now used twice: the counter
    // decides, not a search for free names.
    EXPECT_EQ(Insert<TdtpStarShape>()->Name(), "Star1");
    // A new shape can never be resized beyond 200 mm by its handles.
    float width = 500, height = 500;
    // Both values are passed by reference and changed in place, from 500 down to at most 200.
    star->ApplySizeConstraints(width, height);
    EXPECT_LE(width, 200.0f);
    EXPECT_LE(height, 200.0f);
}

TEST_F(DocumentEventsTest, ClassWords)
{
    // The spellings are part of the names users get, as in RountedRectangle1, so they are checked
    // letter by letter. A class may also have an empty word.
    const std::pair<const char*, const char*> words[] = {
        {"TdtpTextShape", "SimpleText"},     {"TdtpRoundRectShape", "RountedRectangle"},
        {"TdtpFreehandShape", "Custom"},     {"TdtpSnapBitmap", "Object"},
        {"TdtpExposedMetafile", "Metafile"}, {"TdtpPlaceHolder", ""},
    };
    for (const auto& [cls, word] : words)
        EXPECT_EQ(TShapeNames::ClassWord(cls), word) << cls;
}

TEST_F(DocumentEventsTest, CancelBaselinesComeFromTheLastShapeOfEachKind)
{
    auto* a = Add<TdtpRectangleShape>();
    auto* b = Add<TdtpRectangleShape>();
    a->SetFillColor(0x0000FF);
    b->SetFillColor(0x00FF00);
    b->SetOutlineWidth(2.5f);
    // The order of the list decides between shapes of one kind: b comes last, so its 0x00FF00 and
    // 2.5 are kept and not the fill of a.
    TDocumentEvents::RecordCancelBaselines({a, b});
    EXPECT_EQ(svc::RoutineState().SavedFillColor, TColor(0x00FF00));
    EXPECT_FLOAT_EQ(svc::RoutineState().SavedOutlineWidth, 2.5f);
}

TEST_F(DocumentEventsTest, ThumbnailsGetPlaceholdersUpToTheChangedPage)
{
    Doc().SetPageCount(3);
    // A handler whose image list is still empty.
    TDocumentEvents fresh(*Form, Form->ShapeNames());
    // The changed page has index 2, so the list must grow to 3 entries, with the pages before it
    // filled in although they did not change.
    fresh.PageChanged(Doc().GetPages(2));
    // Entry 1 is read next, so a shorter list must end the test here.
    ASSERT_EQ(fresh.Thumbnails().size(), 3);
    // "?" on white, centred, at the list's size.
    const QImage placeholder = fresh.Thumbnails()[1].toImage();
    EXPECT_EQ(placeholder.size(), QSize(80, 60));
    EXPECT_EQ(placeholder.pixelColor(0, 0), QColor(Qt::white));
    // The exact shape of the sign depends on the font, so the scan only looks for one dark pixel
    // in the middle of the 80 by 60 image.
    bool dark = false;
    for (int y = 10; y < 50 && !dark; ++y)
        for (int x = 30; x < 50 && !dark; ++x)
            dark = placeholder.pixelColor(x, y).lightness() < 128;
    EXPECT_TRUE(dark);
    EXPECT_EQ(C<QAbstractItemView>("lvThumbs")->model()->rowCount(), 3);
}

TEST_F(DocumentEventsTest, ProgressBarShowsUntilTheTotalIsReached)
{
    auto* bar = C<QProgressBar>("pbFill");
    struct Case {
        int Count, Total;
        double Percent;
        bool Shown;
        int Value;
    };
    // The fraction is scaled to 100 and rounded: 0.755 gives 75.5 and shows as 76, where cutting
    // off would give 75. At 4 of 4 the bar is hidden but keeps the value 100.
    const Case cases[] = {{1, 4, 0.25, true, 25}, {3, 4, 0.755, true, 76}, {4, 4, 1.0, false, 100}};
    for (const Case& c : cases) {
        Events().Progress(c.Count, c.Total, c.Percent);
        EXPECT_EQ(!bar->isHidden(), c.Shown) << c.Count;
        EXPECT_EQ(bar->value(), c.Value) << c.Count;
    }
}

// Runs the handler's save on an empty Document element and returns the XML as text. Raw format
// adds no line breaks or indents, so callers can search for whole elements.
QString Saved(TDocumentEvents& events)
{
    pugi::xml_document xml;
    TXmlNode node(xml.append_child("Document"));
    events.SaveAdditionalInfo(node);
    std::ostringstream out;
    xml.save(out, "", pugi::format_raw);
    return QString::fromStdString(out.str());
}

TEST_F(DocumentEventsTest, AdditionalInformationIsWrittenAndRead)
{
    svc::AppState().ProjectInfo.CompanyName = "Acme";
    // The helper method decides the Transparent text: hmPattern writes True and hmGrid writes
    // false. The differing capitals are part of what is checked.
    Doc().SetHelperMethod(hmPattern);
    const QString transparent = Saved(Events());
    EXPECT_TRUE(transparent.contains("<CompanyName>Acme</CompanyName>")) << transparent.toStdString();
    EXPECT_TRUE(transparent.contains("<Version>2</Version>"));
    EXPECT_TRUE(transparent.contains("<Transparent>True</Transparent>"));
    Doc().SetHelperMethod(hmGrid);
    EXPECT_TRUE(Saved(Events()).contains("<Transparent>false</Transparent>"));

    struct Case {
        const char* Xml;
        int Version;
        const char* Transparent;
        const char* Company;
    };
    // Missing or unreadable values fall back: without a usable version the result is 1, and absent
    // texts become empty.
    const Case cases[] = {
        {"<Document><CompanyName>Acme</CompanyName><Version>2</Version><Transparent>True</Transparent></"
         "Document>",
         2, "True", "Acme"},
        {"<Document/>", 1, "", ""},
        {"<Document><Version>junk</Version><LastModifiedDate>nonsense</LastModifiedDate></Document>", 1, "",
         ""},
    };
    for (const Case& c : cases) {
        pugi::xml_document xml;
        ASSERT_TRUE(xml.load_string(c.Xml));
        // The same handler loads every case, so the second one also proves that an absent element
        // clears the Acme and True left by the first.
        Events().LoadAdditionalInfo(TXmlNode(xml.first_child()));
        EXPECT_EQ(Events().ProjectVersion, c.Version) << c.Xml;
        EXPECT_EQ(Events().LoadedTransparentText, c.Transparent) << c.Xml;
        EXPECT_EQ(svc::AppState().ProjectInfo.CompanyName, c.Company) << c.Xml;
        // The date must be valid even though no case supplies a readable one.
        EXPECT_TRUE(svc::AppState().ProjectInfo.LastSaveDate.isValid());
    }
}

TEST_F(DocumentEventsTest, DestroyedShapesAreForgotten)
{
    auto* rect = Add<TdtpRectangleShape>();
    Form->RefreshShapeTools();
    // Set by hand, so that two separate holders point to the shape: the routine state and the
    // window's focus.
    svc::RoutineState().CurrentEffectShape = rect;
    EXPECT_EQ(Form->FocusedShape(), rect);
    // This destroys the shape, so rect must not be followed afterwards. Both holders have to be
    // null by now, or they would point to freed memory.
    Doc().DeleteSelection();
    EXPECT_EQ(svc::RoutineState().CurrentEffectShape, nullptr);
    EXPECT_EQ(Form->FocusedShape(), nullptr);
}

TEST_F(DocumentEventsTest, SelectingNothingResetsTheEffectPreview)
{
    Add<TdtpRectangleShape>();
    // All three fields are given values other than their resting state, so the reset is visible in
    // each one.
    svc::RoutineState().EffectChanged = true;
    svc::RoutineState().ChangedEffectSlot = 1;
    svc::RoutineState().ActiveFillSlot = 2;
    Doc().DeselectAll();
    // The handler is called once the selection is already empty, since that is the condition under
    // which it drops the preview.
    Events().SelectionChanged();
    EXPECT_FALSE(svc::RoutineState().EffectChanged);
    EXPECT_EQ(svc::RoutineState().ChangedEffectSlot, svc::kNoEffectSlot);
    EXPECT_EQ(svc::RoutineState().ActiveFillSlot, svc::kNoEffectSlot);
}

} // namespace
