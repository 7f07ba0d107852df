// Page data: effective settings, default mode, XML, thumbnails and the paper table.
#include "engine/page/dtp_page.h"

#include "engine/page/dtp_document_settings.h"
#include "engine/page/dtp_page_document.h"
#include "engine/resource/dtp_buffer_node.h"
#include "engine/resource/dtp_resource.h"
#include "platform/exception.h"
#include "platform/numtext.h"

#include <algorithm>
#include <cmath>

// Sizes are in millimetres, portrait. Custom must stay last, because FindPaperSize skips the last
// entry and returns its index when nothing matches. Custom repeats the A4 size, which therefore is
// always found as A4.
const TPaperSizeInfoRec PaperSizes[kPaperSizeCount] = {
    {"A3", 297, 420},
    {"A4", 210, 297},
    {"A5", 148, 210},
    {"Letter", 215.9f, 279.4f},
    {"Tabloid", 279.4f, 431.7f},
    {"Legal", 215.9f, 355.6f},
    {"Executive", 184.1f, 266.7f},
    {"Custom", 210, 297},
};

namespace {

// Used before std::clamp when loading, since clamping alone would let NaN through.
float FiniteOr(float value, float def)
{
    return std::isfinite(value) ? value : def;
}

} // namespace

// Both callbacks capture this, which holds because the page owns the resource they are attached
// to. Until the page has a document, SetIsDefaultPage does nothing, so a new page stays in default
// mode.
TdtpPage::TdtpPage() : FBackground(std::make_unique<TdtpBitmapResource>())
{
    // A picture loaded into the page's own background takes the page out of default mode.
    FBackground->OnChange = [this](TdtpResource*) {
        SetIsDefaultPage(false);
        Changed();
    };
    // New picture data only refreshes the page; unlike OnChange it leaves the default mode as it
    // is.
    FBackground->OnDataChange = [this](TdtpResource*) {
        UpdateShape();
        Changed();
    };
    SetDocWidth(210);
    SetDocHeight(297);
    // Room for the drop shadow.
    SetCurbs(0, 0, 1, 1);
}

TdtpPage::~TdtpPage() = default;

IdtpPageDocument* TdtpPage::PageDocument() const
{
    // Gives null both without a document and with one that does not implement IdtpPageDocument, so
    // callers have to test the result.
    return dynamic_cast<IdtpPageDocument*>(Document());
}

// The member pointer names the document setting that stands in for the page's own value. One
// template thus serves colours, sizes and flags alike.
template <class T> T TdtpPage::Effective(T TdtpDocumentSettings::*setting, T own)
{
    const IdtpPageDocument* d = DefaultsSource();
    return d ? d->Settings().*setting : own;
}

IdtpPageDocument* TdtpPage::DefaultsSource()
{
    // Loading comes before the mode is looked at, because LoadFromXmlNode sets FIsDefaultPage. A
    // null result means either that the page has its own settings or that there is no page
    // document; Effective falls back to the own value in both cases.
    EnsureLoaded();
    return FIsDefaultPage ? PageDocument() : nullptr;
}

// Asks the document to bring in the content of this page by index. FLoaded is not changed here,
// and without a page document the call has no effect.
void TdtpPage::EnsureLoaded()
{
    if (FLoaded)
        return;
    if (IdtpPageDocument* doc = PageDocument())
        doc->LoadPageContent(GetPageIndex());
}

int TdtpPage::GetPageIndex() const
{
    const IdtpPageDocument* doc = PageDocument();
    return doc ? doc->IndexOfPage(this) : -1;
}

QString TdtpPage::GetName() const
{
    if (!Name().isEmpty())
        return Name();
    // Indexes count from 0 and names from 1, so index 2 shows as "Page 3". The name is made on
    // each call and follows the page when its position changes.
    return QStringLiteral("Page %1").arg(GetPageIndex() + 1);
}

// ---------------------------------------------------------------------------------------------
// Effective settings

TColor TdtpPage::PageColor()
{
    // Reading an effective value can trigger the lazy load through DefaultsSource, which is why
    // these getters are not const.
    return Effective(&TdtpDocumentSettings::DefaultPageColor, FPageColor);
}

TColor TdtpPage::GridColor()
{
    return Effective(&TdtpDocumentSettings::DefaultGridColor, FGridColor);
}

float TdtpPage::GridSize()
{
    return Effective(&TdtpDocumentSettings::DefaultGridSize, FGridSize);
}

float TdtpPage::MarginLeft()
{
    return Effective(&TdtpDocumentSettings::DefaultMarginLeft, FMarginLeft);
}

float TdtpPage::MarginTop()
{
    return Effective(&TdtpDocumentSettings::DefaultMarginTop, FMarginTop);
}

float TdtpPage::MarginRight()
{
    return Effective(&TdtpDocumentSettings::DefaultMarginRight, FMarginRight);
}

float TdtpPage::MarginBottom()
{
    return Effective(&TdtpDocumentSettings::DefaultMarginBottom, FMarginBottom);
}

bool TdtpPage::BackgroundTiled()
{
    return Effective(&TdtpDocumentSettings::DefaultBackgroundTiled, FBackgroundTiled);
}

TdtpBitmapResource* TdtpPage::EffectiveBackground()
{
    // The document's default background may be null, as the test in LeaveDefaults allows for, so
    // callers must be ready for a null result.
    if (IdtpPageDocument* d = DefaultsSource())
        return d->DefaultBackground();
    return FBackground.get();
}

void TdtpPage::SetPageColor(TColor value)
{
    // The comparison is with the effective value, so setting a colour equal to the document's
    // default leaves the page in default mode.
    if (value == PageColor())
        return;
    // Must come before the assignment: leaving default mode runs LeaveDefaults, which overwrites
    // all own settings with the document's. Done the other way round, the new colour would be
    // lost. The setters below keep the same order.
    SetIsDefaultPage(false);
    FPageColor = value;
    UpdateShape();
    Changed();
}

void TdtpPage::SetGridColor(TColor value)
{
    if (value == GridColor())
        return;
    SetIsDefaultPage(false);
    FGridColor = value;
    UpdateShape();
    Changed();
}

void TdtpPage::SetGridSize(float value)
{
    // NaN differs from every number, so the equality test alone would let it in.
    if (!std::isfinite(value) || value == GridSize())
        return;
    SetIsDefaultPage(false);
    // Negative sizes become 0, which SnapPoint takes as no grid.
    FGridSize = std::max(0.0f, value);
    UpdateShape();
    Changed();
}

void TdtpPage::SetBackgroundTiled(bool value)
{
    if (value == BackgroundTiled())
        return;
    SetIsDefaultPage(false);
    FBackgroundTiled = value;
    UpdateShape();
    Changed();
}

void TdtpPage::SetMargins(float left, float top, float right, float bottom)
{
    // One value that is not finite rejects the whole set, so margins are never changed in part.
    if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) || !std::isfinite(bottom))
        return;
    if (left == MarginLeft() && top == MarginTop() && right == MarginRight() && bottom == MarginBottom())
        return;
    // All four margins are stored after a single switch of mode and followed by one notice, so
    // observers do not see a mixture of old and new margins.
    SetIsDefaultPage(false);
    FMarginLeft = left;
    FMarginTop = top;
    FMarginRight = right;
    FMarginBottom = bottom;
    UpdateShape();
    Changed();
}

// Copies the document's defaults into the page's own fields, so the page looks the same after
// leaving default mode until a setter changes one value. A page that had own values earlier gets
// the current defaults in their place.
void TdtpPage::LeaveDefaults()
{
    IdtpPageDocument* doc = PageDocument();
    if (!doc)
        return;
    const TdtpDocumentSettings& s = doc->Settings();
    // A picture the page already holds (just loaded into it) stays.
    if (TdtpBitmapResource* defaults = doc->DefaultBackground(); defaults && FBackground->IsEmpty())
        FBackground->Assign(*defaults);
    FMarginLeft = s.DefaultMarginLeft;
    FMarginTop = s.DefaultMarginTop;
    FMarginRight = s.DefaultMarginRight;
    FMarginBottom = s.DefaultMarginBottom;
    FGridColor = s.DefaultGridColor;
    FGridSize = s.DefaultGridSize;
    FPageColor = s.DefaultPageColor;
    FBackgroundTiled = s.DefaultBackgroundTiled;
}

void TdtpPage::SetIsDefaultPage(bool value)
{
    IdtpPageDocument* doc = PageDocument();
    // The equality test also ends a loop: assigning the background can call OnChange, which calls
    // this method with false again while LeaveDefaults is still running.
    if (!doc || value == FIsDefaultPage)
        return;
    if (value) {
        FIsDefaultPage = true;
        // The size handed to the document is that of its current page, which need not be this
        // page. Without a current page the default size stays as it is.
        const TdtpShape* current = doc->CurrentPage();
        if (current)
            doc->SetDefaultPageSize(current->DocWidth(), current->DocHeight());
        UpdateShape();
        Changed();
    } else {
        // Cleared first: copying the background notifies, and the notice must find the page out of
        // default mode already.
        FIsDefaultPage = false;
        // No notice is sent for the change of mode itself. The setters store their new value next
        // and then call UpdateShape and Changed.
        LeaveDefaults();
    }
}

// ---------------------------------------------------------------------------------------------
// Shape overrides

void TdtpPage::CollectArchiveNames(QStringList& names)
{
    TdtpShape::CollectArchiveNames(names);
    FBackground->CollectArchiveNames(names);
}

QPointF TdtpPage::SnapPoint(QPointF point)
{
    // Each coordinate goes to the nearest multiple of the grid size: with a grid of 5, (12, 13)
    // becomes (10, 15). The negated test below catches zero and NaN, and so keeps the division
    // valid.
    const double g = GridSize();
    if (!(g > 0))
        return point;
    return {double(plat::Round(point.x() / g)) * g, double(plat::Round(point.y() / g)) * g};
}

void TdtpPage::SetDocument(IdtpShapeDocument* document)
{
    TdtpShape::SetDocument(document);
    // The background is a resource of its own and has to be moved to the new document along with
    // the shape.
    FBackground->SetDocument(document);
}

void TdtpPage::SetModified(bool value)
{
    TdtpShape::SetModified(value);
    // Clearing the modified state does not make the thumbnail current; the flag is only ever
    // raised here.
    if (value)
        FThumbnailDirty = true;
}

void TdtpPage::SetOrigin(float left, float top)
{
    // Laying pages out is neither an edit nor a change.
    StoreDocPosition(left, top);
}

void TdtpPage::SetDocBoundsAngle(float left, float top, float width, float height, float angle)
{
    // Taken before the base call overwrites them. The comparison afterwards uses the size actually
    // stored, which may differ from the one asked for.
    const float formerWidth = DocWidth(), formerHeight = DocHeight();
    TdtpShape::SetDocBoundsAngle(left, top, width, height, angle);
    IdtpPageDocument* doc = PageDocument();
    // Only the current page affects the view, and nothing is reported while printing.
    if (!doc || doc->CurrentPage() != this || doc->IsPrinting())
        return;
    if (DocWidth() != formerWidth || DocHeight() != formerHeight)
        doc->CurrentPageResized();
    else
        doc->UpdateScrollRange();
}

void TdtpPage::SaveToXmlNode(TXmlNode node)
{
    if (!node)
        return;
    // True is the default and is left out, so a page node without this key is a default page. Such
    // a page writes none of the own settings below.
    node.WriteBool("IsDefaultPage", FIsDefaultPage, true);
    if (!FIsDefaultPage) {
        EnsureLoaded();
        // The omitted value for own settings is 0, not the 10 or 5 a new page starts with.
        // LoadFromXmlNode reads missing keys as 0 too, and both sides must agree.
        node.WriteSingle("MarginLeft", FMarginLeft, 0);
        node.WriteSingle("MarginTop", FMarginTop, 0);
        node.WriteSingle("MarginRight", FMarginRight, 0);
        node.WriteSingle("MarginBottom", FMarginBottom, 0);
        node.WriteSingle("GridSize", FGridSize, 0);
        node.WriteColor("GridColor", FGridColor, 0);
        node.WriteColor("PageColor", FPageColor, 0);
        node.WriteSingle("PageWidth", DocWidth(), 0);
        node.WriteSingle("PageHeight", DocHeight(), 0);
        {
            // The block ends the access to the picture as soon as it has been written. An empty
            // picture writes no element, which loading takes as a request to clear the background.
            TResourceAccess access(*FBackground);
            if (!FBackground->IsEmpty())
                FBackground->SaveToXmlNode(node.NodeNew("BackgroundImage"));
        }
        node.WriteBool("BackgroundTiled", FBackgroundTiled, false);
    }
    TdtpShape::SaveToXmlNode(node);
}

void TdtpPage::LoadFromXmlNode(TXmlNode node)
{
    TdtpShape::LoadFromXmlNode(node);
    // The field is set directly. SetIsDefaultPage would copy the document's defaults into the page
    // or change the document's default page size during loading.
    FIsDefaultPage = node.ReadBool("IsDefaultPage", true);
    // A default page keeps the size the shape data has just given it; only a page with own
    // settings replaces it from PageWidth and PageHeight.
    float width = DocWidth(), height = DocHeight();
    if (!FIsDefaultPage) {
        FMarginLeft = std::clamp(FiniteOr(node.ReadSingle("MarginLeft", 0), 0), -kMaxMargin, kMaxMargin);
        FMarginTop = std::clamp(FiniteOr(node.ReadSingle("MarginTop", 0), 0), -kMaxMargin, kMaxMargin);
        FMarginRight = std::clamp(FiniteOr(node.ReadSingle("MarginRight", 0), 0), -kMaxMargin, kMaxMargin);
        FMarginBottom = std::clamp(FiniteOr(node.ReadSingle("MarginBottom", 0), 0), -kMaxMargin, kMaxMargin);
        FGridSize = std::clamp(FiniteOr(node.ReadSingle("GridSize", 0), 0), 0.0f, kMaxPageSize);
        FGridColor = node.ReadColor("GridColor", 0);
        FPageColor = node.ReadColor("PageColor", 0);
        width = node.ReadSingle("PageWidth", 0);
        height = node.ReadSingle("PageHeight", 0);
        FBackgroundTiled = node.ReadBool("BackgroundTiled", false);
        // There are three cases. Without a BackgroundImage element the picture is cleared, so none
        // is left over from before. An element without SourceSize is loaded by the resource
        // itself, and one with SourceSize is decoded to a bitmap first; if that returns false, the
        // background stays as it was.
        try {
            TXmlNode picture = node.NodeByName("BackgroundImage");
            TBitmap32 bitmap;
            if (!picture)
                FBackground->Clear();
            else if (!picture.NodeByName("SourceSize"))
                FBackground->LoadFromXmlNode(picture);
            else if (ReadBitmapNode(node, QStringLiteral("BackgroundImage"), bitmap, 4))
                FBackground->SetBitmap(&bitmap);
        } catch (const Exception& e) {
            // The page keeps its other settings and its shapes.
            ReportLoadError(e.Message());
        }
    }
    // A sheet without extent would divide by zero in every paint and print.
    SetDocWidth(SanePageSize(width, 210));
    // A height of 0 is raised to 0.1 mm; only a value that is not finite becomes 297.
    SetDocHeight(SanePageSize(height, 297));
    // Done last, so that nothing set during loading leaves the thumbnail marked as out of date.
    FThumbnailDirty = false;
}

// ---------------------------------------------------------------------------------------------
// Thumbnails and paper

void TdtpPage::SetThumbnail(const TBitmap32* bitmap)
{
    if (bitmap)
        FThumbnail = std::make_unique<TBitmap32>(*bitmap);
    else
        FThumbnail.reset();
    // Cleared for null as well, so a removed thumbnail does not count as out of date.
    FThumbnailDirty = false;
}

void TdtpPage::ThumbnailChanged()
{
    // Called for its rebuilding, with the result ignored, so that the thumbnail is current before
    // the document hears of the change.
    GetThumbnail();
    if (IdtpPageDocument* doc = PageDocument())
        doc->PageChanged(this);
}

int TdtpPage::FindPaperSize(float width, float height)
{
    for (int i = 0; i < kPaperSizeCount - 1; ++i) {
        const TPaperSizeInfoRec& p = PaperSizes[i];
        // The comparison is exact, without tolerance: 420 by 297 is A3 turned on its side and
        // gives 0, while 216 by 279 misses Letter and gives 7.
        if ((p.Width == width && p.Height == height) || (p.Width == height && p.Height == width))
            return i;
    }
    return kPaperSizeCount - 1;
}
