// Project files: loading and saving through the container, Index.xml, page streams, thumbnails,
// the font cache and lazy page loading.
#include "engine/document/dtp_document.h"
#include "engine/document/dtp_document_scopes.h"
#include "engine/document/dtp_view_overlay.h"
#include "engine/raster/bmp_format.h"
#include "engine/resource/dtp_buffer_node.h"
#include "engine/storage/quick_mem_stream.h"
#include "platform/exception.h"
#include "platform/text.h"

#include <QFileInfo>
#include <algorithm>
#include <new>

namespace {

const QString kIndexStream = QStringLiteral("Index.xml");
const QString kFontsStream = QStringLiteral("Fonts.dat");
// Thumbnails are small; a stream or a picture far beyond that is not a thumbnail.
constexpr std::int64_t kMaxThumbnailBytes = std::int64_t(16) << 20;
// Compared with the sizes in the bitmap header, so an oversized picture is turned away before its
// pixels are decoded.
constexpr int kMaxThumbnailSide = 4096;
constexpr std::int64_t kMaxFontsBytes = std::int64_t(256) << 20;

// The number in characters 5 to 8 of a "Page" stream name; 0 for any other name.
int PageNumberOfStream(const QString& name)
{
    if (!name.startsWith(QLatin1String("Page")))
        return 0;
    // "Page0012.xml" yields "0012" and so 12. Text that is not a number leaves ok false and ends
    // as 0.
    const QString digits = name.mid(4, 4);
    bool ok = false;
    const int n = digits.toInt(&ok, 10);
    // Page numbers start at 1, which frees 0 to mean "not a page"; a stream numbered 0000 is
    // therefore ignored.
    return ok && n > 0 ? n : 0;
}

// Width and height from a Windows bitmap's info header; false when the bytes are no such file.
bool BmpSize(const QByteArray& bytes, std::int64_t& width, std::int64_t& height)
{
    // The height field occupies bytes 22 to 25, so 26 bytes are the least that both reads below
    // need.
    if (bytes.size() < 26 || bytes[0] != 'B' || bytes[1] != 'M')
        return false;
    // The cast to an unsigned byte comes first; a plain char of 0x80 or more could otherwise be
    // sign-extended and spoil the higher bytes of the sum.
    const auto u8 = [&](int i) { return std::uint32_t(std::uint8_t(bytes[i])); };
    const auto i32 = [&](int i) {
        return std::int32_t(u8(i) | u8(i + 1) << 8 | u8(i + 2) << 16 | u8(i + 3) << 24);
    };
    // Bitmaps stored top-down have a negative height, hence the absolute values. Widening to 64
    // bits first matters because the smallest 32-bit integer has no positive counterpart.
    width = std::abs(std::int64_t(i32(18)));
    height = std::abs(std::int64_t(i32(22)));
    return true;
}

} // namespace

QString TdtpDocument::PageStreamName(int number)
{
    // Pads to four digits, so page 7 becomes "Page0007.xml", the form PageNumberOfStream takes
    // apart again.
    return QStringLiteral("Page%1.xml").arg(number, 4, 10, QLatin1Char('0'));
}

QString TdtpDocument::ThumbStreamName(int number)
{
    return QStringLiteral("Thumb%1.bmp").arg(number, 4, 10, QLatin1Char('0'));
}

// A stream that does not exist gives an empty array, not an exception. Callers treat that as
// "nothing stored", and an existing stream of zero bytes looks the same to them.
QByteArray TdtpDocument::ReadArchiveBytes(const QString& name, std::int64_t maxBytes)
{
    if (!FArchive->StreamExists(name))
        return {};
    // The size comes from the archive's index, so the limit applies before any content is read
    // into memory.
    for (const TqxIndexItem& item : FArchive->Items())
        if (plat::SameText(item.Name, name) && item.Size > maxBytes)
            throw Exception(QStringLiteral("Stream \"%1\" is too large").arg(name));
    plat::MemoryStream stream;
    FArchive->ReadStream(name, stream);
    return stream.TakeData();
}

void TdtpDocument::WriteArchiveBytes(const QString& name, const QByteArray& bytes)
{
    plat::MemoryStream stream(bytes);
    FArchive->WriteStream(name, stream);
}

// ---------------------------------------------------------------------------------------------
// Loading

void TdtpDocument::LoadFromFile(const QString& fileName)
{
    CheckBusy();
    TBusyScope busy(*this);
    TResourceLockScope lock;
    // Tested before Clear, so a wrong path throws while the current document is still in place.
    // Failures after Clear no longer have that document to return to.
    if (!QFileInfo(fileName).isFile())
        throw Exception(QStringLiteral("Cannot find file \"%1\"").arg(fileName));
    Clear();
    if (FSettings.ArchiveDirect)
        FArchive->OpenDirect(fileName);
    else
        FArchive->LoadFromFile(fileName);
    LoadArchive();
}

void TdtpDocument::LoadFromStream(plat::Stream& stream)
{
    CheckBusy();
    TBusyScope busy(*this);
    TResourceLockScope lock;
    Clear();
    FArchive->LoadFromStream(stream);
    LoadArchive();
}

// Expects FArchive to be opened already. It reads the index and creates the pages as empty shells
// with name and thumbnail; LoadPageContent fills each one later.
void TdtpDocument::LoadArchive()
{
    TResourceLockScope lock;
    TFlagScope loading(FIsLoading, true);
    TUndoSuspend suspend(*this);

    plat::MemoryStream indexStream;
    FArchive->ReadStream(kIndexStream, indexStream);
    if (indexStream.Size() == 0)
        throw Exception(QStringLiteral("No index found in archive"));
    {
        TXmlDocument xml;
        xml.LoadFromBytes(indexStream.Data());
        // Has to come before the fonts and pages, since the tests of FontEmbedding and
        // StoreThumbnails below use the settings it reads.
        ReadDocumentNode(xml.Root());
    }

    // Takes the highest page number, not the number of streams. With Page0001 and Page0003 the
    // count is 3, and page 2 becomes a page without stored content, which keeps the later pages on
    // their own numbers.
    int count = 0;
    for (const TqxIndexItem& item : FArchive->Items())
        count = std::max(count, PageNumberOfStream(item.Name));

    if (FSettings.FontEmbedding)
        ReadFonts();

    for (int i = 1; i <= count; ++i) {
        // Progress is the share of pages already done: page 3 of 4 reports 0.5. With a count of 0
        // the loop does not run, so nothing is divided by zero.
        ReportProgress(ptLoad, i, count, double(i - 1) / count);
        auto page = std::make_unique<TdtpPage>();
        // The mark that makes LoadPageContent read the page's stream when it is called for it.
        page->SetLoaded(false);
        if (FSettings.StoreThumbnails)
            LoadThumbnail(*page, i);
        // The thumbnails show the page's own name before its content is read.
        page->SetName(StoredPageName(i));
        AddPage(std::move(page));
    }

    if (PageCount() > 0)
        SetCurrentPageIndex(0);
    // Comes after the pages are added and the current page is set, so that none of these steps
    // leaves a fresh project marked as changed.
    SetModified(false);
    ReportProgress(ptLoad, count, count, 1);
    viewport()->update();
}

// Parses the whole page stream to get one value and then drops the tree. Loading thus costs one
// parse for each page, and LoadPageContent parses the stream again.
QString TdtpDocument::StoredPageName(int number)
{
    try {
        const QByteArray bytes = ReadArchiveBytes(PageStreamName(number), kMaxXmlBytes);
        if (bytes.isEmpty())
            return {};
        TXmlDocument xml;
        xml.LoadFromBytes(bytes);
        return xml.Root().ReadString("Name");
    } catch (const std::exception&) {
        // The page's own load reports what is wrong with its stream.
        return {};
    }
}

void TdtpDocument::ReadFonts()
{
    try {
        const QByteArray bytes = ReadArchiveBytes(kFontsStream, kMaxFontsBytes);
        if (bytes.isEmpty())
            return;
        plat::MemoryStream stream(bytes);
        FFontManager->LoadFromStream(stream);
    } catch (const std::exception&) {
        // A font cache that cannot be read is rebuilt from the installed fonts.
    }
}

void TdtpDocument::LoadThumbnail(TdtpPage& page, int number)
{
    try {
        const QByteArray bytes = ReadArchiveBytes(ThumbStreamName(number), kMaxThumbnailBytes);
        std::int64_t width = 0, height = 0;
        // A missing stream, a foreign format or a side above the limit leaves the page without a
        // thumbnail, and loading goes on.
        if (bytes.isEmpty() || !BmpSize(bytes, width, height) || width > kMaxThumbnailSide ||
            height > kMaxThumbnailSide)
            return;
        plat::MemoryStream stream(bytes);
        TBitmap32 bitmap;
        TdtpBmpFormat().LoadFromStream(stream, bitmap, 0, QPoint());
        page.SetThumbnail(&bitmap);
    } catch (const std::exception&) {
        // The page simply has no thumbnail.
    }
}

void TdtpDocument::ReadDocumentNode(TXmlNode node)
{
    if (!node)
        return;
    ReadDocumentSettings(FSettings, node);
    try {
        // Three cases: no node clears the background, a node without "SourceSize" is read by the
        // background object itself, and one with it goes through ReadBitmapNode. In the last case
        // the background changes only if that call succeeds.
        TXmlNode picture = node.NodeByName("DefaultBgrImage");
        TBitmap32 bitmap;
        if (!picture)
            FDefaultBackground->Clear();
        else if (!picture.NodeByName("SourceSize"))
            FDefaultBackground->LoadFromXmlNode(picture);
        else if (ReadBitmapNode(node, QStringLiteral("DefaultBgrImage"), bitmap, 4))
            FDefaultBackground->SetBitmap(&bitmap);
    } catch (const Exception& e) {
        // The project opens without its default background.
        LoadError(nullptr, e.Message());
    }
    // Placed after the try block, so the handler also gets its node when the background could not
    // be read.
    if (OnLoadAdditionalInfo)
        OnLoadAdditionalInfo(this, node);
    viewport()->update();
}

void TdtpDocument::LoadPageContent(int index)
{
    TdtpPage* page = GetPages(index);
    if (!page || page->IsLoaded())
        return;
    {
        TResourceLockScope lock;
        TFlagScope loading(FIsLoading, true);
        // Reading a page is not an edit.
        TUndoSuspend suspend(*this);
        // Set before reading, so a nested call for the same page returns at once, and a page whose
        // stream fails is not read again on the next call.
        page->SetLoaded(true);
        TAppStartCursorScope cursor(*this);
        try {
            // Page indexes start at 0 and stream numbers at 1: index 0 reads "Page0001.xml".
            const QByteArray bytes = ReadArchiveBytes(PageStreamName(index + 1), kMaxXmlBytes);
            if (!bytes.isEmpty()) {
                TXmlDocument xml;
                xml.LoadFromBytes(bytes);
                page->LoadFromXmlNode(xml.Root());
                page->Refresh();
            }
        } catch (const Exception& e) {
            // Errors are reported for this page and go no further, so the repaint and the handler
            // below still run.
            LoadError(page, e.Message());
        } catch (const std::bad_alloc&) {
            LoadError(page, QStringLiteral("Out of memory"));
        }
    }
    // Paints that came while reading kept the old view.
    if (!IsPrinting())
        Overlay().RepaintDue();
    // Outside the reading state: the handler may change the page like any other code.
    if (OnPageLoaded)
        OnPageLoaded(this, page);
}

// ---------------------------------------------------------------------------------------------
// Saving

void TdtpDocument::SaveToFile(const QString& fileName)
{
    CheckBusy();
    TBusyScope busy(*this);
    TResourceLockScope lock;
    // A file that cannot be written leaves the document's changes and its undo history as they were.
    const bool modified = Modified();
    {
        // SaveArchive clears the undo history itself unless this setting is on. Forcing it on for
        // this block puts that off until the file has been written.
        TFlagScope keepUndo(FSettings.UndoPastSave, true);
        SaveArchive();
    }
    try {
        FArchive->SaveToFile(fileName);
    } catch (...) {
        // SaveArchive has already marked the document unmodified, so the state noted beforehand is
        // put back.
        SetModified(modified);
        throw;
    }
    // The scope above has ended, so this reads the user's own setting again.
    if (!FSettings.UndoPastSave)
        ClearUndo();
}

void TdtpDocument::SaveToStream(plat::Stream& stream)
{
    CheckBusy();
    TBusyScope busy(*this);
    TResourceLockScope lock;
    SaveArchive();
    FArchive->SaveToStream(stream);
}

void TdtpDocument::WriteDocumentNode(TXmlNode node)
{
    WriteDocumentSettings(FSettings, node, [this](TXmlNode parent) {
        TResourceAccess access(*FDefaultBackground);
        // An empty background writes no node, which ReadDocumentNode takes as the order to clear
        // it.
        if (!FDefaultBackground->IsEmpty())
            FDefaultBackground->SaveToXmlNode(parent.NodeNew("DefaultBgrImage"));
    });
    if (OnSaveAdditionalInfo)
        OnSaveAdditionalInfo(this, node);
}

// Brings the streams in FArchive up to date; writing the archive to a file or stream is left to
// the callers.
void TdtpDocument::SaveArchive()
{
    if (!FArchive)
        throw Exception(QStringLiteral("Archive does not exist"));
    TResourceLockScope lock;
    {
        TXmlDocument xml;
        WriteDocumentNode(xml.CreateRoot("Document"));
        WriteArchiveBytes(kIndexStream, xml.SaveToBytes(true));
    }
    if (FSettings.FontEmbedding) {
        plat::MemoryStream fonts;
        FFontManager->SaveToStream(fonts);
        FArchive->WriteStream(kFontsStream, fonts);
    }
    const int count = PageCount();
    for (int i = 1; i <= count; ++i) {
        TdtpPage& page = *FPages[std::size_t(i - 1)];
        const QString name = PageStreamName(i);
        // An unchanged page keeps the stream it has, so pages that were never read can be saved
        // without loading them. Both tests are needed: an unmodified page without a stream must
        // still be written.
        if (!page.Modified() && FArchive->StreamExists(name))
            continue;
        // The fractions split one page's share of the progress: page 2 of 4 reports 0.3, then 0.4
        // and 0.425.
        ReportProgress(ptSave, i, count, (i - 1 + 0.2) / count);
        TXmlDocument xml;
        TXmlNode root = xml.CreateRoot("Page");
        root.WriteAttributeInteger("Index", i);
        page.SaveToXmlNode(root);
        const QByteArray bytes = xml.SaveToBytes(false);
        ReportProgress(ptSave, i, count, (i - 1 + 0.6) / count);
        WriteArchiveBytes(name, bytes);
        ReportProgress(ptSave, i, count, (i - 1 + 0.7) / count);
        if (FSettings.StoreThumbnails)
            SaveThumbnail(page, i);
        TrimResources();
    }
    ReportProgress(ptSave, count, count, 1);
    // Reached only when all streams were written; an exception on the way leaves the document
    // marked as changed.
    SetModified(false);
    if (!FSettings.UndoPastSave)
        ClearUndo();
}

void TdtpDocument::SaveThumbnail(TdtpPage& page, int number)
{
    const QString name = ThumbStreamName(number);
    const TBitmap32* thumbnail = page.GetThumbnail();
    if (!thumbnail) {
        // Removes the picture of an earlier save, which would otherwise turn up again at the next
        // load.
        if (FArchive->StreamExists(name))
            FArchive->DeleteStream(name);
        return;
    }
    plat::MemoryStream stream;
    SaveBmp24ToStream(stream, *thumbnail);
    FArchive->WriteStream(name, stream);
}
