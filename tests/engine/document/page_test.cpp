// Pages: paper table, snapping, default mode, painting helpers, printing in bands, thumbnails.
#include "document_test_support.h"
#include "engine/bitmap/dtp_util.h"
#include "engine/resource/dtp_buffer_node.h"
#include "engine/resource/dtp_resource.h"
#include "engine/storage/dtp_xml.h"
#include "platform/exception.h"
#include "tests/support/test_support.h"

#include <QImage>
#include <QPainter>
#include <cmath>

using doctest::DocumentTest;
using doctest::MakeRect;

namespace {

// The page rendered on screen at dpm, the whole sheet plus the shadow.
TBitmap32 RenderPage(TdtpPage& page, double dpm, TDeviceType device = dtScreen)
{
    // The 4 extra pixels leave room for the shadow: a 210 x 40 mm page at 1 pixel per mm gives a
    // 214 x 44 bitmap.
    const int w = int(std::lround(page.DocWidth() * dpm)) + 4,
              h = int(std::lround(page.DocHeight() * dpm)) + 4;
    TBitmap32 bitmap(w, h);
    // A mid grey that no test looks for, so a pixel the page left unpainted isn't taken for paper
    // or grid.
    bitmap.Clear(0xFF808080u);
    TdtpRenderInfo info;
    info.Device = device;
    info.Dpm = dpm;
    // The area is given in mm, so the pixel size is divided by dpm; the bitmap then maps one to
    // one at that scale.
    TdtpShape::PaintToBitmap(page, bitmap, {0, 0, w / dpm, h / dpm}, true, info);
    return bitmap;
}

} // namespace

// Halves go to the even multiple: 12.5 / 5 = 2.5 becomes 2, giving 10, while 7.5 / 5 = 1.5 also
// becomes 2, giving 10. In the same way -2.5 goes to 0 and 17.5 to 20. A grid of 0 leaves the
// point as it is.
TEST_F(DocumentTest, SnapPointRoundsToTheGridHalvesToEven)
{
    struct Case {
        float grid;
        QPointF in, out;
    };
    const Case cases[] = {{5, {12.6, 7.4}, {15, 5}},
                          {5, {12.5, 7.5}, {10, 10}},
                          {5, {-2.5, 17.5}, {0, 20}},
                          {0, {12.6, 7.4}, {12.6, 7.4}},
                          {2.5f, {3.7, 1.2}, {2.5, 0}}};
    for (const Case& c : cases) {
        Doc->SetDefaultGridSize(c.grid);
        const QPointF p = Page().SnapPoint(c.in);
        EXPECT_DOUBLE_EQ(p.x(), c.out.x()) << c.grid;
        EXPECT_DOUBLE_EQ(p.y(), c.out.y()) << c.grid;
    }
}

// A page in default mode answers with the document's settings. The first setter that gets a
// differing value copies the defaults into the page and ends that mode, after which changes to the
// document's defaults no longer reach it.
TEST_F(DocumentTest, DefaultPageFollowsTheDocumentUntilASettingDiffers)
{
    TdtpPage& page = Page();
    EXPECT_TRUE(page.IsDefaultPage());
    Doc->SetDefaultPageColor(0x00FFFF);
    EXPECT_EQ(page.PageColor(), 0x00FFFF);
    page.SetPageColor(0x00FFFF);
    EXPECT_TRUE(page.IsDefaultPage()) << "the value it already shows changes nothing";
    // Set while the page still follows the document, so the bottom margin of 6 found below can
    // only have come from the copy.
    Doc->SetDefaultMargins(3, 4, 5, 6);
    page.SetGridColor(0x0000FF);
    EXPECT_FALSE(page.IsDefaultPage());
    EXPECT_FLOAT_EQ(page.MarginBottom(), 6) << "the defaults were copied into the page";
    EXPECT_EQ(page.PageColor(), 0x00FFFF);
    Doc->SetDefaultPageColor(0xFFFFFF);
    EXPECT_EQ(page.PageColor(), 0x00FFFF);
    EXPECT_EQ(page.GetName(), QStringLiteral("Page 1"));
    // An unnamed page answers with "Page" and its number; a name that was set replaces this.
    Doc->AddPage();
    EXPECT_EQ(Page(1).GetName(), QStringLiteral("Page 2"));
    Page(1).SetName("Cover");
    EXPECT_EQ(Page(1).GetName(), QStringLiteral("Cover"));
}

TEST_F(DocumentTest, DefaultPageSizeResizesDefaultPages)
{
    Doc->AddPage();
    // The colour takes page 2 out of default mode, so it keeps the width of 210 it had then, while
    // page 1 is resized and the page added later starts at the new size.
    Page(1).SetPageColor(0x123456);
    Doc->SetDefaultPageSize(100, 80);
    EXPECT_FLOAT_EQ(Page(0).DocWidth(), 100);
    EXPECT_FLOAT_EQ(Page(0).DocHeight(), 80);
    EXPECT_FLOAT_EQ(Page(1).DocWidth(), 210);
    Doc->AddPage();
    EXPECT_FLOAT_EQ(Page(2).DocHeight(), 80);
}

TEST_F(DocumentTest, GridLinesAndDotsOnScreenOnly)
{
    // 1 pixel per mm would be below the pitch limit at grid 1; grid 5 gives 5-pixel pitches.
    Doc->SetDefaultPageSize(210, 40);
    // The grid size isn't set here: the expected counts rest on the document's default of 5.
    Doc->SetShowMargins(false);
    Doc->SetViewStyle(vsNormal);        // no border over the last dot column
    // Document colours keep red in the lowest byte, bitmap pixels are ARGB, so 0x0000FF here is
    // 0xFFFF0000 in the bitmap.
    Doc->SetDefaultGridColor(0x0000FF); // red
    const TColor32 red = 0xFFFF0000u;
    struct Case {
        TdtpHelperMethodType method;
        TDeviceType device;
        int columns;
    };
    // On a 210 mm sheet 41 multiples of 5 lie strictly between the edges, 5 to 205, one line each.
    // The dots have one column more, 42. A printer gets no grid at all.
    const Case cases[] = {
        {hmGrid, dtScreen, 41}, {hmDots, dtScreen, 42}, {hmGrid, dtPrinter, 0}, {hmNone, dtScreen, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.method));
        Doc->SetHelperMethod(c.method);
        TBitmap32 bitmap = RenderPage(Page(), 1.0, c.device);
        // Row 7 crosses the vertical lines between horizontal ones; row 5 holds a row of dots.
        const int row = c.method == hmDots ? 5 : 7;
        int columns = 0;
        for (int x = 0; x < bitmap.Width(); ++x)
            columns += bitmap.Pixel(x, row) == red;
        EXPECT_EQ(columns, c.columns);
    }
}

// At 1 pixel per mm this grid has a pitch of 0.01 pixel. Drawn in full it would be 21000 lines
// across a 210 mm page and cover the paper in red, so the centre pixel tells whether it was left
// out.
TEST_F(DocumentTest, TinyGridPitchIsSkipped)
{
    Doc->SetDefaultGridSize(0.01f);
    Doc->SetDefaultGridColor(0x0000FF);
    for (TdtpHelperMethodType method : {hmGrid, hmDots}) {
        Doc->SetHelperMethod(method);
        TBitmap32 bitmap = RenderPage(Page(), 1.0);
        EXPECT_NE(bitmap.Pixel(50, 50), 0xFFFF0000u);
    }
}

TEST_F(DocumentTest, CheckerboardOnScreenPageColourWhenPrinted)
{
    Doc->SetHelperMethod(hmPattern);
    Doc->SetDefaultPageColor(0x00FF00);
    TBitmap32 screen = RenderPage(Page(), 1.0);
    // The squares are 8 pixels wide: (1, 1) and (9, 9) lie on a diagonal and share the grey, (9,
    // 1) between them is white. The green page colour shows nowhere in these samples until the
    // page is printed.
    EXPECT_EQ(screen.Pixel(1, 1), 0xFFB0B0B0u);
    EXPECT_EQ(screen.Pixel(8 + 1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(screen.Pixel(9, 9), 0xFFB0B0B0u);
    TBitmap32 printed = RenderPage(Page(), 1.0, dtPrinter);
    EXPECT_EQ(printed.Pixel(1, 1), 0xFF00FF00u);
}

TEST_F(DocumentTest, PrintToSendsBandsOfBoundedSize)
{
    // 4000 x 3000 source pixels: 8 bands of 1000 x 1500, progress in eighths of the page.
    Doc->SetDefaultPageSize(400, 300);
    std::vector<double> progress;
    // The last argument is a fraction of 1 despite its name: 0.125 after the first band, 1 after
    // the eighth.
    Doc->OnProgress = [&](TdtpDocument*, TdtpProgressType type, int count, int total, double percent) {
        EXPECT_EQ(type, ptPrint);
        EXPECT_EQ(count, 1);
        EXPECT_EQ(total, 1);
        progress.push_back(percent);
    };
    // These are the count and total that the handler above expects to get back with each band.
    Doc->SetPrintJob(1, 1);
    QImage target(400, 300, QImage::Format_RGB32);
    // Black, so that white in the middle proves the bands arrived.
    target.fill(Qt::black);
    {
        // The painter lives in a block of its own because it has to end before the image is read.
        QPainter canvas(&target);
        Page().PrintTo(canvas, target.rect(), 10, 0, false, false);
    }
    ASSERT_EQ(progress.size(), 8u);
    for (std::size_t i = 0; i < progress.size(); ++i)
        EXPECT_DOUBLE_EQ(progress[i], (i + 1) / 8.0);
    EXPECT_EQ(target.pixel(200, 150), qRgb(255, 255, 255));
    EXPECT_FALSE(Doc->IsPrinting());
    Doc->SetPrintJob(0, 0);
    // PrintTo has already left the printing state, so ending it once more is an error.
    EXPECT_THROW(Doc->EndPrinting(), Exception);
}

// Turns are quarter turns anticlockwise: one turn takes the top-left marker to the bottom left,
// three take it to the top right. Mirroring comes after the turn. The last case shows this: top
// left goes to bottom left, then to bottom right at (95, 195); mirrored first, the marker would
// end at the top left.
TEST_F(DocumentTest, PrintedPageIsTurnedAndMirroredAsAWhole)
{
    // A marker in the top-left corner; the page is printed in several bands.
    Doc->SetDefaultPageSize(200, 100);
    Page().AddShape(MakeRect(0, 0, 0xFFFF0000u));
    struct Case {
        int turns;
        bool mirrorH, mirrorV;
        QPoint marked; // a point that must show the marker
        QPoint blank;  // the opposite corner
    };
    const Case cases[] = {
        {0, false, false, {5, 5}, {195, 95}}, {0, true, false, {195, 5}, {5, 95}},
        {0, false, true, {5, 95}, {195, 5}},  {2, false, false, {195, 95}, {5, 5}},
        {1, false, false, {5, 195}, {95, 5}}, {3, false, false, {95, 5}, {5, 195}},
        {1, true, false, {95, 195}, {5, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.turns << c.mirrorH << c.mirrorV);
        const bool turned = c.turns % 2 == 1;
        // An odd number of turns swaps the sides, so the 200 x 100 page fills a 100 x 200 target
        // without distortion.
        QImage target(turned ? 100 : 200, turned ? 200 : 100, QImage::Format_RGB32);
        target.fill(Qt::black);
        {
            QPainter canvas(&target);
            // 20 dpm: 4000 x 2000 source pixels, several bands.
            Page().PrintTo(canvas, target.rect(), 20, c.turns, c.mirrorH, c.mirrorV);
        }
        EXPECT_EQ(target.pixel(c.marked), qRgb(255, 0, 0));
        EXPECT_EQ(target.pixel(c.blank), qRgb(255, 255, 255));
    }
}

TEST_F(DocumentTest, OptimizedPrintingSkipsBlankBands)
{
    Doc->SetDefaultPageSize(400, 300);
    // The page, target and scale are those of the band test above; just this switch makes the
    // difference between a white and a black centre.
    Doc->SetOptimizedPrinting(true);
    QImage target(400, 300, QImage::Format_RGB32);
    target.fill(Qt::black);
    {
        QPainter canvas(&target);
        Page().PrintTo(canvas, target.rect(), 10, 0, false, false);
    }
    EXPECT_EQ(target.pixel(200, 150), qRgb(0, 0, 0)) << "a blank page sends nothing";
}

TEST_F(DocumentTest, ThumbnailShowsThePageInAFrame)
{
    Doc->SetDefaultPageColor(0x00FF00);
    // A zoom far above the thumbnail's own scale must not make the thumbnail render at that zoom.
    Doc->SetScreenDpm(80);
    const TBitmap32* thumb = Page().GetThumbnail();
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->Width(), 80);
    EXPECT_EQ(thumb->Height(), 60);
    // A4 portrait in 80 x 60: the frame is about 42 pixels wide, centred.
    EXPECT_EQ(thumb->Pixel(40, 30) & 0xFFFFFF, 0x00FF00u);
    // The frame is black and touches the top edge, as the height is what limits a portrait page.
    // At x = 2 the sample is left of the frame, where the workspace colour shows.
    EXPECT_EQ(thumb->Pixel(40, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(thumb->Pixel(2, 30), plat::Color32(clAppWorkSpace));
    // Fetching the thumbnail brought it up to date; a new shape makes it out of date again.
    EXPECT_FALSE(Page().ThumbnailDirty());
    Page().AddShape(MakeRect(0, 0));
    EXPECT_TRUE(Page().ThumbnailDirty());
}

// A page not read yet from the project frames its thumbnail at its own size, not at the size it had
// before it was read.
TEST_F(DocumentTest, ThumbnailOfAPageNotReadYetFramesItsOwnSize)
{
    Doc->SetDefaultPageSize(120, 80);
    Doc->AddPage();
    Page(1).AddShape(MakeRect(10, 10));
    auto doc = Load(Save());
    TdtpPage* page = doc->GetPages(1);
    ASSERT_TRUE(page);
    // Without this the test would say nothing about pages that still wait to be read.
    ASSERT_FALSE(page->IsLoaded());
    // Marks the thumbnail as out of date, so that the call below has to draw one for the unread
    // page.
    page->InvalidateThumbnail();
    const TBitmap32* thumb = page->GetThumbnail();
    ASSERT_NE(thumb, nullptr);
    // 120 x 80 mm in 80 x 60 pixels: the frame runs along the left and right edges, 53 pixels high.
    EXPECT_EQ(thumb->Pixel(0, 30) & 0xFFFFFF, 0u);
    EXPECT_EQ(thumb->Pixel(79, 30) & 0xFFFFFF, 0u);
    // An A4 page would be 60 * 210 / 297 = 42.4 pixels wide, with its left edge at about (80 -
    // 42.4) / 2 = 18.8. That is why x = 19 is the place to look for a wrong frame.
    EXPECT_NE(thumb->Pixel(19, 30) & 0xFFFFFF, 0u) << "no frame of another size inside";
}

TEST_F(DocumentTest, PageRenderedWithGridMarginsAndShapes)
{
    Doc->SetDefaultPageSize(120, 80);
    Doc->SetHelperMethod(hmGrid);
    Doc->SetDefaultGridSize(10);
    Doc->SetDefaultPageColor(0xF0F8FF);
    Page().AddShape(MakeRect(20, 20, 0xFF2060C0u));
    Page().AddShape(MakeRect(70, 45, 0xC0E04020u));
    TBitmap32 bitmap = RenderPage(Page(), 4);
    QImage image = bitmap.ConstImageView().copy();
    // The picture is kept for looking at; the checks below sample just two pixels.
    ASSERT_TRUE(image.save(testsupport::OutputDir() + "/document_page_grid.png"));
    // Margin frame at 10 mm, grid line at 10 mm: x = 40 holds a stipple or grid pixel, not the page colour.
    EXPECT_NE(bitmap.Pixel(40, 200) & 0xFFFFFF, 0xFFF8F0u);
    // At 4 pixels per mm this is the point (25, 22.5) mm, inside the opaque rectangle placed at
    // (20, 20).
    EXPECT_EQ(bitmap.Pixel(100, 90), 0xFF2060C0u);
}

namespace {

// 64 x 64 in four quadrants: red, green / blue, yellow.
TBitmap32 QuadrantPicture()
{
    // Four different colours let one sample tell which quarter of the picture landed there, so a
    // wrong scale, offset or flip shows up.
    TBitmap32 picture(64, 64);
    picture.FillRect(QRect(0, 0, 32, 32), 0xFFFF0000u);
    picture.FillRect(QRect(32, 0, 32, 32), 0xFF00FF00u);
    picture.FillRect(QRect(0, 32, 32, 32), 0xFF0000FFu);
    picture.FillRect(QRect(32, 32, 32, 32), 0xFFFFFF00u);
    return picture;
}

} // namespace

TEST_F(DocumentTest, BackgroundPictureStretchedAndTiled)
{
    Doc->SetDefaultPageSize(120, 80);
    Doc->SetHelperMethod(hmGrid);
    Doc->SetDefaultGridSize(10);
    const TBitmap32 picture = QuadrantPicture();
    Doc->DefaultBackground()->SetBitmap(&picture);
    Page().AddShape(MakeRect(50, 30, 0xC0FFFFFFu));

    TBitmap32 stretched = RenderPage(Page(), 4);
    ASSERT_TRUE(
        stretched.ConstImageView().copy().save(testsupport::OutputDir() + "/document_page_stretched.png"));
    // The sheet is 480 x 320 pixels, so the quadrants meet at (240, 160): the first sample lies in
    // the red one, the second in the yellow one.
    EXPECT_EQ(stretched.Pixel(100, 70), 0xFFFF0000u);
    EXPECT_EQ(stretched.Pixel(380, 250), 0xFFFFFF00u);

    // One tile is the picture at 150 dpi: 64 / 5.9055 mm, 43.3 pixels at 4 per mm.
    Doc->SetDefaultBackgroundTiled(true);
    TBitmap32 tiled = RenderPage(Page(), 4);
    ASSERT_TRUE(tiled.ConstImageView().copy().save(testsupport::OutputDir() + "/document_page_tiled.png"));
    // Half a tile is about 21.7 pixels. x = 12 is in the red half, 34 in the green one, and 56 is
    // 12.7 pixels into the next tile, red again. Downwards, 78 is 34.7 pixels into the second
    // tile, in its blue half.
    EXPECT_EQ(tiled.Pixel(12, 12), 0xFFFF0000u);
    EXPECT_EQ(tiled.Pixel(12 + 22, 12), 0xFF00FF00u);
    EXPECT_EQ(tiled.Pixel(12 + 44, 12), 0xFFFF0000u);
    EXPECT_EQ(tiled.Pixel(12, 12 + 44 + 22), 0xFF0000FFu);
}

TEST_F(DocumentTest, TilesBelowAPixelShowTheAverageColour)
{
    // 2000 mm at 0.05 pixels per mm is 100 pixels, which puts the sample at (50, 50) in the middle
    // of the sheet.
    Doc->SetDefaultPageSize(2000, 2000);
    const TBitmap32 picture = QuadrantPicture();
    Doc->DefaultBackground()->SetBitmap(&picture);
    Doc->SetDefaultBackgroundTiled(true);
    Doc->SetShowMargins(false);
    // 0.05 pixels per mm: a tile of 0.54 pixels.
    TBitmap32 bitmap = RenderPage(Page(), 0.05);
    // The mean of red, green, blue and yellow.
    EXPECT_EQ(bitmap.Pixel(50, 50), 0xFF808040u);
}

TEST_F(DocumentTest, PagePicturesSurviveSaveAndLoad)
{
    const TBitmap32 picture = QuadrantPicture();
    Doc->DefaultBackground()->SetBitmap(&picture);
    Doc->AddPage();
    // A setting of its own takes page 2 out of default mode, so it is saved with its own picture
    // and not the document's.
    Page(1).SetBackgroundTiled(true);
    TBitmap32 own(16, 8);
    own.Clear(0xFF123456u);
    Page(1).Background().SetBitmap(&own);
    const QByteArray project = Save();
    TXmlDocument index;
    index.LoadFromBytes(StreamBytes(project, "Index.xml"));
    QStringList names;
    for (const TXmlNode& n : index.Root().Elements())
        names << n.Name();
    // The default picture has to come directly before FontEmbedding. If both were absent, this
    // would compare 0 with -1 and still fail.
    EXPECT_EQ(names.indexOf("DefaultBgrImage") + 1, names.indexOf("FontEmbedding"))
        << names.join(",").toStdString();

    auto loaded = std::make_unique<TdtpDocument>();
    std::vector<QString> errors;
    // The handler has to be in place before loading, since that is when the errors are raised.
    loaded->OnLoadError = [&](TdtpDocument*, TdtpShape*, const QString& e) { errors.push_back(e); };
    {
        // The stream is gone before the pictures are looked at, so they can't depend on it.
        plat::MemoryStream stream(project);
        loaded->LoadFromStream(stream);
    }
    for (const QString& e : errors)
        ADD_FAILURE() << e.toStdString();
    {
        // The bitmap is looked at while this access object exists, hence the block around the
        // checks.
        TResourceAccess access(*loaded->DefaultBackground());
        ASSERT_NE(loaded->DefaultBackground()->Bitmap(), nullptr);
        EXPECT_EQ(loaded->DefaultBackground()->Bitmap()->Pixel(40, 40), 0xFFFFFF00u);
    }
    TdtpPage& second = *loaded->GetPages(1);
    EXPECT_FALSE(second.IsDefaultPage());
    EXPECT_TRUE(second.BackgroundTiled());
    TResourceAccess access(second.Background());
    ASSERT_NE(second.Background().Bitmap(), nullptr);
    EXPECT_EQ(second.Background().Bitmap()->Width(), 16);
    EXPECT_EQ(second.Background().Bitmap()->Pixel(3, 3), 0xFF123456u);
}

// The project is put together by hand from two XML streams: the index carries the default picture,
// the page its own. Both are written through WriteBitmapNode, and both have to load as ordinary
// bitmaps with the green quadrant at the top right.
TEST_F(DocumentTest, OlderCompressedBackgroundsAreRead)
{
    const TBitmap32 picture = QuadrantPicture();
    TXmlDocument index;
    WriteBitmapNode(index.CreateRoot("Document"), QStringLiteral("DefaultBgrImage"), picture, 4);
    TXmlDocument page;
    TXmlNode root = page.CreateRoot("Page");
    // The page must not follow the document, or its own picture would not be the one under test.
    root.WriteBool("IsDefaultPage", false, true);
    root.WriteSingle("PageWidth", 100, 0);
    root.WriteSingle("PageHeight", 100, 0);
    WriteBitmapNode(root, QStringLiteral("BackgroundImage"), picture, 4);
    auto doc = Load(MakeProject({{"Index.xml", index.SaveToBytes()}, {"Page0001.xml", page.SaveToBytes()}}));
    for (TdtpBitmapResource* r : {doc->DefaultBackground(), &doc->GetPages(0)->Background()}) {
        TResourceAccess access(*r);
        ASSERT_NE(r->Bitmap(), nullptr);
        EXPECT_EQ(r->Bitmap()->Pixel(60, 2), 0xFF00FF00u);
    }
}
