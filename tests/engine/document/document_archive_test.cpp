// Project files: Index.xml, page streams, thumbnails, lazy loading, hostile files, and the update
// counter and busy guard around them.
#include "document_test_support.h"
#include "engine/effects/dtp_effect_shape.h"
#include "engine/shapes/dtp_star_shape.h"
#include "engine/storage/dtp_xml.h"
#include "platform/exception.h"
#include "platform/numtext.h"
#include "platform/temp_file.h"

#include <QDir>
#include <QTemporaryDir>

using doctest::DocumentTest;
using doctest::MakeRect;

namespace {

// Builds the smallest page stream the tests need. The index counts from 1, like the number in the
// stream name, and inner takes extra elements such as shapes or page settings.
QByteArray PageXml(int index, const QByteArray& inner = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Page Index=\"" + QByteArray::number(index) +
           "\"><ClassName>TdtpPage</ClassName>" + inner + "</Page>";
}

// An index without keys, for tests that do not care about the settings.
const QByteArray kIndex = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Document/>";

// The size is fixed and only the left edge varies.
QByteArray RectXml(int left)
{
    return "<Shape Index=\"1\"><ClassName>TTestRectShape</ClassName><DocLeft>" + QByteArray::number(left) +
           "</DocLeft><DocWidth>20</DocWidth><DocHeight>10</DocHeight></Shape>";
}

} // namespace

TEST_F(DocumentTest, NewDocumentWritesIndexKeysInOrderWithTheirValues)
{
    // A key is written when its value differs from what a missing key reads as. That is not the
    // same as a new document's own settings, so an untouched document still writes these four
    // keys.
    const QByteArray project = Save();
    TXmlDocument xml;
    xml.LoadFromBytes(StreamBytes(project, QStringLiteral("Index.xml")));
    QStringList keys;
    // Joining name and value lets one list comparison check the order, the names and the values
    // together.
    for (const TXmlNode& n : xml.Root().Elements())
        keys << n.Name() + QLatin1Char('=') + n.Value();
    // Only the values that differ from the index defaults, in file order.
    const QStringList expected = {"HandleColor=$00FFFFFF", "StretchFilter=2", "ShowMargins=True",
                                  "FontEmbedding=True"};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(xml.Root().Name(), QStringLiteral("Document"));
}

TEST_F(DocumentTest, EveryIndexKeyIsWrittenInItsPlace)
{
    Doc->SetHandleColor(0x123456);
    Doc->SetHandleEdgeColor(0x010203);
    Doc->SetHotzoneScrolling(hzsAlways);
    // Quality 0, hidden margins and font embedding switched off are what missing keys read as.
    // StretchFilter, ShowMargins and FontEmbedding are therefore absent from the expected names,
    // although their setters are called.
    Doc->SetQuality(0);
    Doc->SetReadOnly(true);
    // Set in dots per inch but stored per millimetre, hence the key RenderDpm and the check
    // against 300 / 25.4 below.
    Doc->SetRenderDPI(300);
    Doc->SetScreenDpm(4);
    Doc->SetStoreThumbnails(false);
    Doc->SetShowMargins(false);
    Doc->SetSnapToGrid(true);
    Doc->SetStepAngle(15);
    Doc->SetViewStyle(vsNormal);
    Doc->SetDefaultPageSize(100, 50);
    // Four different values, so that sides exchanged while writing or reading would show: the
    // third, 3, must come back as the right margin.
    Doc->SetDefaultMargins(1, 2, 3, 4);
    Doc->SetDefaultGridSize(2.5f);
    Doc->SetDefaultGridColor(0);
    Doc->SetDefaultPageColor(0x00FF00);
    Doc->SetDefaultBackgroundTiled(true);
    Doc->SetThumbnailWidth(40);
    Doc->SetThumbnailHeight(30);
    Doc->SetFontEmbedding(false);
    TXmlDocument xml;
    xml.LoadFromBytes(StreamBytes(Save(), QStringLiteral("Index.xml")));
    QStringList names;
    for (const TXmlNode& n : xml.Root().Elements())
        names << n.Name();
    const QStringList expected = {
        "HandleColor",       "HandleEdgeColor",  "HotzoneScrolling",   "ReadOnly",
        "RenderDpm",         "ScreenDpm",        "StoreThumbnails",    "SnapToGrid",
        "StepAngle",         "ViewStyle",        "DefaultPageWidth",   "DefaultPageHeight",
        "DefaultMarginLeft", "DefaultMarginTop", "DefaultMarginRight", "DefaultMarginBottom",
        "DefaultGridSize",   "DefaultGridColor", "DefaultPageColor",   "DefaultBgrTiled",
        "ThumbnailWidth",    "ThumbnailHeight"};
    EXPECT_EQ(names, expected);
    auto loaded = Load(Save());
    // The reference points into the loaded document, which has to stay alive while the settings
    // are checked.
    const TdtpDocumentSettings& s = loaded->Settings();
    EXPECT_EQ(s.HandleColor, 0x123456);
    EXPECT_EQ(s.HotzoneScrolling, hzsAlways);
    EXPECT_TRUE(s.ReadOnly);
    EXPECT_NEAR(s.RenderDpm, 300 / 25.4, 1e-12);
    EXPECT_FALSE(s.StoreThumbnails);
    EXPECT_FLOAT_EQ(s.DefaultMarginRight, 3);
    EXPECT_EQ(s.DefaultGridColor, 0);
    EXPECT_TRUE(s.DefaultBackgroundTiled);
    EXPECT_EQ(s.ThumbnailHeight, 30);
    // No key was written for this setting, so the False comes from the default for a missing key.
    EXPECT_FALSE(s.FontEmbedding);
}

TEST_F(DocumentTest, ResolutionsReadBackAsTheyWereSet)
{
    // The file keeps dots per millimetre with 15 digits; a whole resolution still reads back whole.
    const struct {
        double dpi;
        const char* written;
    } cases[] = {{300, "11.8110236220472"},   {72, "2.83464566929134"},  {96, "3.77952755905512"},
                 {600, "23.6220472440945"},   {2400, "94.488188976378"}, {299.5, "11.7913385826772"},
                 {150.25, "5.91535433070866"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        Doc->SetRenderDPI(c.dpi);
        const QByteArray project = Save();
        TXmlDocument xml;
        xml.LoadFromBytes(StreamBytes(project, QStringLiteral("Index.xml")));
        // The literal pins down the exact text in the file, including how many digits are kept:
        // 300 / 25.4 is cut to 11.8110236220472.
        EXPECT_EQ(xml.Root().ReadString("RenderDpm", {}), c.written);
        auto loaded = Load(project);
        EXPECT_NEAR(loaded->RenderDPI(), c.dpi, 1e-9);
        // Fifteen digits do not hold a double exactly, so a fractional resolution is only required
        // to come back within 1e-9. A whole one must be restored exactly, so that 300 is shown as
        // 300 and does not drift with repeated saves.
        if (c.dpi == std::nearbyint(c.dpi)) {
            EXPECT_EQ(loaded->Settings().RenderDpm, Doc->Settings().RenderDpm);
            EXPECT_EQ(plat::FloatToText(loaded->RenderDPI()), QString::number(c.dpi));
        }
    }
}

TEST_F(DocumentTest, MissingIndexKeysReadAsTheirDefaultsAndHostileValuesAreHeld)
{
    // The check receives the settings as they stand after loading, when limits and defaults have
    // been applied.
    struct Case {
        const char* xml;
        std::function<bool(const TdtpDocumentSettings&)> check;
    };
    const Case cases[] = {
        {"<Document/>",
         [](const TdtpDocumentSettings& s) {
             // Missing ShowMargins and FontEmbedding read as false although a new document has
             // both on. This is why a new document has to write them.
             return s.HandleColor == 0 && !s.ShowMargins && !s.FontEmbedding && s.Quality == 0 &&
                    s.RenderDpm == kDefaultDpm && s.DefaultPageWidth == 210 && s.ThumbnailWidth == 80;
         }},
        {"<Document><RenderDpm>0</RenderDpm><ScreenDpm>-3</ScreenDpm></Document>",
         [](const TdtpDocumentSettings& s) {
             // Zero and negative resolutions fall back to the default. In the next case a
             // resolution that is too large is held to the maximum instead, and NaN takes the
             // default.
             return s.RenderDpm == kDefaultDpm && s.ScreenDpm == kDefaultDpm;
         }},
        {"<Document><RenderDpm>1E300</RenderDpm><ScreenDpm>NaN</ScreenDpm></Document>",
         [](const TdtpDocumentSettings& s) { return s.RenderDpm == kMaxDpm && s.ScreenDpm == kDefaultDpm; }},
        {"<Document><ThumbnailWidth>0</ThumbnailWidth><ThumbnailHeight>999999</ThumbnailHeight></Document>",
         [](const TdtpDocumentSettings& s) {
             // Thumbnail sizes are held between 1 and the maximum, so a stored zero cannot lead to
             // an empty thumbnail.
             return s.ThumbnailWidth == 1 && s.ThumbnailHeight == kMaxThumbnailSize;
         }},
        {"<Document><DefaultPageWidth>0</DefaultPageWidth><DefaultPageHeight>1E30</DefaultPageHeight></"
         "Document>",
         [](const TdtpDocumentSettings& s) {
             return s.DefaultPageWidth == kMinPageSize && s.DefaultPageHeight == kMaxPageSize;
         }},
        {"<Document><DefaultPageWidth>-5</DefaultPageWidth><DefaultGridSize>-1</DefaultGridSize></Document>",
         [](const TdtpDocumentSettings& s) {
             return s.DefaultPageWidth == kMinPageSize && s.DefaultGridSize == 0;
         }},
        {"<Document><StepAngle>NaN</StepAngle></Document>",
         [](const TdtpDocumentSettings& s) { return s.StepAngle == 0; }},
        {"<Document><StepAngle>1000</StepAngle><ViewStyle>7</ViewStyle><StretchFilter>99</StretchFilter></"
         "Document>",
         [](const TdtpDocumentSettings& s) {
             // The angle is held to 360 and not wrapped, which would give 280. An unknown view
             // style falls back to print layout, and an oversized filter number gives quality 2.
             return s.StepAngle == 360 && s.ViewStyle == vsPrintLayout && s.Quality == 2;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        // The project has one good page, so the page count shows that odd settings do not stop the
        // pages from being read.
        auto doc = Load(MakeProject({{"Index.xml", QByteArray(c.xml)}, {"Page0001.xml", PageXml(1)}}));
        EXPECT_TRUE(c.check(doc->Settings()));
        EXPECT_EQ(doc->PageCount(), 1);
    }
}

TEST_F(DocumentTest, RoundTripOfAMultiPageProject)
{
    Page().AddShape(MakeRect(10, 20, 0xFF112233u));
    Doc->AddPage();
    Doc->AddPage();
    // Two shapes on one page let the check after loading confirm their order: the green one must
    // come back at index 1.
    Page(2).AddShape(MakeRect(30, 40));
    Page(2).AddShape(MakeRect(50, 60, 0xFF00FF00u));
    Page(1).SetPageColor(0x0000FF);
    {
        auto star = std::make_unique<TdtpStarShape>();
        star->SetDocBounds(5, 5, 40, 40);
        star->SetCornerCount(7);
        // One effect is created disabled and one enabled, so both states have to survive, in this
        // order.
        star->CreateEffect(EffectClassByName("TdtpEffect"), false);
        star->CreateEffect(EffectClassByName("TdtpEffect"), true);
        Page(1).AddShape(std::move(star));
    }
    Doc->SetDefaultGridColor(0);
    Doc->SetDefaultMargins(0, 0, 0, 0);
    const QByteArray project = Save();
    // A completed save leaves the document unmodified.
    EXPECT_FALSE(Doc->Modified());

    const QStringList names = StreamNames(project);
    const QStringList expected = {"Index.xml",    "Fonts.dat",     "Page0001.xml", "Thumb0001.bmp",
                                  "Page0002.xml", "Thumb0002.bmp", "Page0003.xml", "Thumb0003.bmp"};
    // The index and the fonts come first, then each page followed by its thumbnail. Stream numbers
    // start at 1, so page index 0 is Page0001.xml.
    EXPECT_EQ(names, expected);
    EXPECT_EQ(StreamBytes(project, "Thumb0001.bmp").left(2), QByteArray("BM"));
    // In a BMP file the bits per pixel are stored at byte 28.
    EXPECT_EQ(StreamBytes(project, "Thumb0001.bmp").at(28), 24) << "thumbnails are 24-bit bitmaps";

    auto loaded = Load(project);
    ASSERT_EQ(loaded->PageCount(), 3);
    EXPECT_FALSE(loaded->Modified());
    EXPECT_EQ(loaded->CurrentPageIndex(), 0);
    // Loading a project reads only the page that becomes current. The others wait until they are
    // needed, but their stored thumbnails are available before that.
    EXPECT_TRUE(loaded->GetPages(0)->IsLoaded());
    EXPECT_FALSE(loaded->GetPages(2)->IsLoaded());
    ASSERT_NE(loaded->GetPages(2)->StoredThumbnail(), nullptr);
    EXPECT_EQ(loaded->GetPages(2)->StoredThumbnail()->Width(), 80);
    // Making a page current is what reads its stream.
    loaded->SetCurrentPageIndex(2);
    ASSERT_TRUE(loaded->GetPages(2)->IsLoaded());
    ASSERT_EQ(loaded->GetPages(2)->GetShapeCount(), 2);
    auto* rect = dynamic_cast<shapetest::TRectShape*>(loaded->GetPages(2)->GetShapes(1));
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->Color, 0xFF00FF00u);
    EXPECT_FLOAT_EQ(rect->DocLeft(), 50);
    EXPECT_FALSE(loaded->GetPages(1)->IsDefaultPage());
    // Page 1 was never made current, yet its shape must be there when it is asked for.
    auto* star = dynamic_cast<TdtpStarShape*>(loaded->GetPages(1)->GetShapes(0));
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->CornerCount(), 7);
    ASSERT_EQ(star->GetEffectCount(), 2);
    EXPECT_FALSE(star->GetEffects(0)->Enabled());
    EXPECT_TRUE(star->GetEffects(1)->Enabled());
    EXPECT_EQ(loaded->GetPages(1)->PageColor(), 0x0000FF);
    // Zero is a real value here, as for the margins below; it must be written and must not be
    // mistaken for a missing key.
    EXPECT_EQ(loaded->Settings().DefaultGridColor, 0);
    EXPECT_FLOAT_EQ(loaded->Settings().DefaultMarginLeft, 0);
    // Reading pages late must neither add undo steps nor mark the document as modified.
    EXPECT_EQ(loaded->UndoCount(), 0);
    EXPECT_FALSE(loaded->Modified());
}

TEST_F(DocumentTest, PagesOneAndThreeLoadAsThreePagesWithAnEmptySecond)
{
    // Stream number 2 is left out, so the loader has to fill the gap for page 3 to keep its
    // position.
    const QByteArray project = MakeProject({{"Index.xml", kIndex},
                                            {"Page0001.xml", PageXml(1, RectXml(1))},
                                            {"Page0003.xml", PageXml(3, RectXml(3))}});
    auto doc = Load(project);
    ASSERT_EQ(doc->PageCount(), 3);
    for (int i = 0; i < 3; ++i) {
        doc->SetCurrentPageIndex(i);
        // Only the page in the gap has no shape.
        EXPECT_EQ(doc->GetPages(i)->GetShapeCount(), i == 1 ? 0 : 1) << i;
    }
    // A save writes the missing second page and leaves the others as they are.
    const QStringList names = StreamNames(Save(*doc));
    EXPECT_TRUE(names.contains("Page0002.xml"));
}

TEST_F(DocumentTest, SecondSaveWritesOnlyChangedPages)
{
    Doc->AddPage();
    Doc->AddPage();
    // The first save writes all pages and sets the state that later saves are compared with.
    Save();
    std::vector<int> written;
    Doc->OnProgress = [&](TdtpDocument*, TdtpProgressType type, int count, int total, double percent) {
        // Writing a page is recognised by the fraction it reports, (count - 1 + 0.2) / total: page
        // 2 of 3 reports 1.2 / 3 = 0.4. Other save notices report other fractions and are not
        // recorded.
        if (type == ptSave && count < total + 1 && std::abs(percent - (count - 1 + 0.2) / total) < 1e-9)
            written.push_back(count);
    };
    Save();
    EXPECT_TRUE(written.empty());
    Page(1).AddShape(MakeRect(0, 0));
    Save();
    // The changed page has index 1 and is reported as 2, since progress counts from 1.
    EXPECT_EQ(written, std::vector<int>{2});

    // Loaded pages that are never changed are not rewritten either, loaded or not.
    auto loaded = Load(Save());
    // The copied handler still records into the same list, which is why the list is cleared before
    // use.
    loaded->OnProgress = Doc->OnProgress;
    written.clear();
    // Loads the second page without changing it; being loaded must not count as a change.
    loaded->SetCurrentPageIndex(1);
    Save(*loaded);
    EXPECT_TRUE(written.empty());
}

TEST_F(DocumentTest, StoreThumbnailsOffWritesAndReadsNone)
{
    Doc->SetStoreThumbnails(false);
    Doc->AddPage();
    const QByteArray project = Save();
    for (const QString& name : StreamNames(project))
        EXPECT_FALSE(name.startsWith("Thumb")) << name.toStdString();
    auto loaded = Load(project);
    EXPECT_FALSE(loaded->Settings().StoreThumbnails);
    // Without a stored thumbnail the page has none to offer, and asking for it gives null.
    EXPECT_EQ(loaded->GetPages(1)->StoredThumbnail(), nullptr);
}

TEST_F(DocumentTest, BrokenProjectsFailCleanlyOrLoadWithoutTheBrokenPart)
{
    // An empty error means that loading must succeed, an asterisk accepts any message, and other
    // text must match exactly.
    struct Case {
        const char* name;
        std::vector<std::pair<QString, QByteArray>> streams;
        const char* error; // empty: loads
    };
    // Faults in the index stop the load, while a damaged page or thumbnail costs only that part.
    // The huge thumbnail is a BMP header whose width and height fields hold enormous numbers, so
    // it has to be rejected before pixels are set aside for it.
    const Case cases[] = {
        {"no index", {{"Page0001.xml", PageXml(1)}}, "Stream \"Index.xml\" not found in the storage"},
        {"empty index", {{"Index.xml", ""}, {"Page0001.xml", PageXml(1)}}, "No index found in archive"},
        {"malformed index", {{"Index.xml", "<Document><Ha"}}, "*"},
        {"unreadable colour",
         {{"Index.xml", "<Document><DefaultPageColor>zz</DefaultPageColor></Document>"}},
         "*"},
        {"no pages", {{"Index.xml", kIndex}}, ""},
        {"corrupt thumbnail",
         {{"Index.xml", kIndex}, {"Page0001.xml", PageXml(1)}, {"Thumb0001.bmp", "BMxx"}},
         ""},
        {"huge thumbnail",
         {{"Index.xml", kIndex},
          {"Page0001.xml", PageXml(1)},
          {"Thumb0001.bmp",
           QByteArray("BM") + QByteArray(16, 0) + QByteArray("\xff\xff\xff\x7f\xff\xff\xff\x7f", 8)}},
         ""},
        {"malformed page", {{"Index.xml", kIndex}, {"Page0001.xml", "<Page><Shape"}}, ""},
        {"zero page size",
         {{"Index.xml", kIndex},
          {"Page0001.xml", PageXml(1, "<IsDefaultPage>False</IsDefaultPage><PageWidth>0</PageWidth>")}},
         ""},
        {"odd stream names", {{"Index.xml", kIndex}, {"PageXYZW.xml", "x"}, {"page0005.xml", "x"}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray project = MakeProject(c.streams);
        const QString error = QString::fromUtf8(c.error);
        try {
            auto doc = Load(project);
            EXPECT_TRUE(error.isEmpty());
            // Pages are read late, so each one is made current to bring out faults in its stream.
            // The stored width of 0 must come out as at least the minimum, and a thumbnail that
            // could not be read must be absent.
            for (int i = 0; i < doc->PageCount(); ++i) {
                doc->SetCurrentPageIndex(i);
                EXPECT_GE(doc->GetPages(i)->DocWidth(), kMinPageSize);
                EXPECT_EQ(doc->GetPages(i)->StoredThumbnail(), nullptr);
            }
        } catch (const Exception& e) {
            EXPECT_FALSE(error.isEmpty()) << e.what();
            if (error != "*") {
                EXPECT_EQ(e.Message(), error);
            }
        }
    }
}

TEST_F(DocumentTest, MalformedPageGoesThroughTheLoadErrorEvent)
{
    // The document is built here because the handler has to be in place before loading starts.
    auto doc = std::make_unique<TdtpDocument>();
    std::vector<QString> errors;
    doc->OnLoadError = [&](TdtpDocument*, TdtpShape* shape, const QString& e) {
        // The notice names the page itself as the shape that failed.
        EXPECT_EQ(shape, doc->GetPages(0));
        errors.push_back(e);
    };
    plat::MemoryStream stream(MakeProject({{"Index.xml", kIndex}, {"Page0001.xml", "<Page><Shape"}}));
    doc->LoadFromStream(stream);
    // The fault is reported once and then loading finishes: the page stays, without shapes, and
    // the document leaves its loading state.
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_FALSE(doc->IsLoading());
    EXPECT_EQ(doc->GetPages(0)->GetShapeCount(), 0);
}

TEST_F(DocumentTest, LoadFromFileOfAMissingFileKeepsTheDocument)
{
    Page().AddShape(MakeRect(0, 0));
    try {
        Doc->LoadFromFile("/nonexistent/x.ywq");
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot find file \"/nonexistent/x.ywq\""));
    }
    // The missing file has to be noticed before the old content is dropped, so the shape is still
    // there.
    EXPECT_EQ(Page().GetShapeCount(), 1);
    EXPECT_FALSE(Doc->IsBusy());
}

TEST_F(DocumentTest, SaveToFileAndLoadFromFile)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("p.ywq");
    Page().AddShape(MakeRect(7, 8));
    Doc->SaveToFile(name);
    // The same file is read with direct archive access off and on; both ways must give the same
    // page.
    for (bool direct : {false, true}) {
        auto doc = std::make_unique<TdtpDocument>();
        doc->SetArchiveDirect(direct);
        doc->LoadFromFile(name);
        ASSERT_EQ(doc->PageCount(), 1);
        EXPECT_EQ(doc->GetPages(0)->GetShapeCount(), 1);
    }
}

TEST_F(DocumentTest, OperationsRefuseReentryWhileBusy)
{
    std::vector<QString> errors;
    // The handler runs in the middle of a save and tries to start other operations on the same
    // document.
    Doc->OnProgress = [&](TdtpDocument* doc, TdtpProgressType type, int, int, double) {
        if (type != ptSave)
            return;
        auto attempt = [&](const std::function<void()>& f) {
            // Each refusal is caught on the spot, so the remaining attempts still run and the
            // outer save can finish.
            try {
                f();
            } catch (const Exception& e) {
                errors.push_back(e.Message());
            }
        };
        plat::MemoryStream s;
        attempt([&] { doc->SaveToStream(s); });
        attempt([&] { doc->SaveToFile("/tmp/never"); });
        attempt([&] { doc->Undo(); });
        attempt([&] { doc->NewDocument(); });
    };
    Save();
    // Without this check an empty list would pass the loop below without testing anything.
    ASSERT_FALSE(errors.empty());
    for (const QString& e : errors)
        EXPECT_EQ(e, QStringLiteral("Threading error (working already)"));
    // A refused call must not release the guard for the save around it, and the finished save must
    // release it.
    EXPECT_FALSE(Doc->IsBusy());
    Doc->OnProgress = nullptr;
    EXPECT_NO_THROW(Save());
}

TEST_F(DocumentTest, UpdateCounterDefersNoticesAndFiresThemInOrder)
{
    // The shapes are added before the handlers are set, so the log starts empty.
    Page().AddShape(MakeRect(0, 0));
    Page().AddShape(MakeRect(10, 0));
    Page().AddShape(MakeRect(20, 0));
    std::vector<QString> log;
    Doc->OnShapeChanged = [&](TdtpDocument*, TdtpShape* s) { log.push_back(s ? "shape" : "shape(nil)"); };
    Doc->OnSelectionChanged = [&](TdtpDocument*) { log.push_back("selection"); };
    Doc->OnFocusShape = [&](TdtpDocument*, TdtpShape* s) { log.push_back(s ? "focus" : "focus(nil)"); };
    // Until the matching EndUpdate, changes are only remembered and no handler runs.
    Doc->BeginUpdate();
    Doc->SetFocusedShape(Page().GetShapes(0));
    for (int i = 0; i < 3; ++i)
        Page().GetShapes(i)->SetSelected(true);
    Page().GetShapes(1)->SetDocLeft(50);
    EXPECT_TRUE(log.empty());
    Doc->EndUpdate();
    // Three selections and a move collapse into one notice of each kind. The shape notice carries
    // no shape, and focus comes last although it was set first.
    EXPECT_EQ(log, (std::vector<QString>{"shape(nil)", "selection", "focus"}));
    log.clear();
    Page().GetShapes(0)->SetSelected(false);
    // Outside an update the notice is sent at once.
    EXPECT_EQ(log, std::vector<QString>{"selection"});
    try {
        // The surplus call throws and leaves the counter at 0; a negative count would upset the
        // pairing of later updates.
        Doc->EndUpdate();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("EndUpdate called more often than BeginUpdate"));
    }
    EXPECT_EQ(Doc->UpdateCount(), 0);
}

TEST_F(DocumentTest, NewDocumentAndClear)
{
    Doc->AddPage();
    Page().AddShape(MakeRect(0, 0));
    std::vector<TdtpShape*> destroyed;
    Doc->OnShapeDestroy = [&](TdtpDocument*, TdtpShape* s) { destroyed.push_back(s); };
    std::vector<TdtpPage*> pageNotices;
    Doc->OnPageChanged = [&](TdtpDocument*, TdtpPage* p) { pageNotices.push_back(p); };
    Doc->NewDocument();
    // Pages are shapes too, so they send the same notice: one rectangle and two pages make three.
    EXPECT_EQ(destroyed.size(), 3u) << "the shape and both pages";
    EXPECT_EQ(Doc->PageCount(), 1);
    EXPECT_EQ(Doc->CurrentPageIndex(), 0);
    EXPECT_FALSE(Doc->Modified());
    EXPECT_EQ(Doc->UndoCount(), 0);
    ASSERT_FALSE(pageNotices.empty());
    // The last notice carries no page, so handlers must accept null.
    EXPECT_EQ(pageNotices.back(), nullptr);
    Doc->Clear();
    // Clear leaves no page at all and counts as a change, whereas NewDocument leaves one page and
    // an unmodified document.
    EXPECT_EQ(Doc->PageCount(), 0);
    EXPECT_EQ(Doc->GetCurrentPage(), nullptr);
    EXPECT_TRUE(Doc->Modified());
}

TEST_F(DocumentTest, ShapeIdsAreGivenInOrderFromOne)
{
    // A second document beside the fixture's own shows that numbering starts again for each
    // document.
    TdtpDocument doc;
    // The first page took id 1.
    EXPECT_EQ(doc.GetPages(0)->ShapeId(), 1);
    doc.GetPages(0)->AddShape(MakeRect(0, 0));
    EXPECT_EQ(doc.GetPages(0)->GetShapes(0)->ShapeId(), 2);
}
