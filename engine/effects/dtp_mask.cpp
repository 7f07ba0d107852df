// The mask base, placed masks, the combining of coverage into alpha and the mask class registry.
#include "engine/effects/dtp_mask.h"

#include "engine/effects/dtp_bitmap_mask.h"
#include "engine/effects/dtp_feather_mask.h"
#include "engine/effects/dtp_mask_effect.h"
#include "engine/effects/dtp_polygon_mask.h"
#include "engine/shape/dtp_class_registry.h"
#include "platform/exception.h"

#include <algorithm>
#include <cstdlib>

// ---------------------------------------------------------------------------------------------
// Registry

namespace {

// Filled by the registration function at start-up, read afterwards.
TClassRegistry<TdtpMaskClass>& MaskClasses()
{
    // Built on first use, so registration does not depend on the order in which static objects of
    // different files are initialised.
    static TClassRegistry<TdtpMaskClass> classes;
    return classes;
}

std::unique_ptr<TdtpMask> CreateBaseMask()
{
    return std::make_unique<TdtpMask>();
}

template <class TCombine>
void CombineBytes(std::uint8_t* a, const std::uint8_t* m, std::int64_t n, TCombine f)
{
    // Values are widened to unsigned so that sums and products do not overflow a byte. The
    // function must return 0..255, because the cast drops higher bits.
    for (std::int64_t i = 0; i < n; ++i)
        a[i] = std::uint8_t(f(unsigned(a[i]), unsigned(m[i])));
}

} // namespace

void RegisterMaskClass(const TdtpMaskClass& maskClass)
{
    MaskClasses().Add(maskClass);
}

TdtpMaskClass MaskClassByName(const QString& name)
{
    if (const TdtpMaskClass* c = MaskClasses().Find(name))
        return *c;
    // An unknown name yields the plain base mask instead of an error, so a caller always gets a
    // usable creator.
    return {TdtpMask::StaticClassName(), &CreateBaseMask};
}

std::vector<TdtpMaskClass> RegisteredMaskClasses()
{
    return MaskClasses().Entries();
}

void RegisterMaskClasses()
{
    // This has to run before masks are created by name; a class not registered by then would come
    // back as TdtpMask.
    RegisterMaskClass<TdtpMask>();
    RegisterMaskClass<TdtpFeatherMask>();
    RegisterMaskClass<TdtpBitmapMask>();
    RegisterMaskClass<TdtpPolygonMask>();
}

// ---------------------------------------------------------------------------------------------
// Combining

void CombineMaps(TByteMap* dst, const TByteMap* src, int operation)
{
    // Both checks come before the first write, so a failed call leaves dst unchanged.
    if (!dst || !src)
        throw Exception(QStringLiteral("Maps must be assigned"));
    if (dst->Width() != src->Width() || dst->Height() != src->Height())
        throw Exception(QStringLiteral("Maps must be equal size"));
    std::uint8_t* a = dst->Bits();
    const std::uint8_t* m = src->Bits();
    const std::int64_t n = dst->PixelCount();
    // The special cases of multiply and screen agree with their general formulas.
    switch (operation) {
    case moMultiply:
        // The division truncates: 200 x 128 / 255 gives 100. A mask value of 255 keeps the alpha
        // and 0 clears it.
        CombineBytes(a, m, n, [](unsigned x, unsigned y) { return x * y / 255; });
        break;
    case moAdd:
        CombineBytes(a, m, n, [](unsigned x, unsigned y) { return std::min(255u, x + y); });
        break;
    case moSubtract:
        // Comparing first matters, as an unsigned difference below 0 would wrap to a huge value.
        CombineBytes(a, m, n, [](unsigned x, unsigned y) { return x > y ? x - y : 0; });
        break;
    case moReplace:
        // The earlier alpha plays no part here, unlike in the other operations.
        std::copy(m, m + n, a);
        break;
    case moMaximum:
        CombineBytes(a, m, n, [](unsigned x, unsigned y) { return std::max(x, y); });
        break;
    case moMinimum:
        CombineBytes(a, m, n, [](unsigned x, unsigned y) { return std::min(x, y); });
        break;
    case moDifference:
        CombineBytes(a, m, n, [](unsigned x, unsigned y) { return x > y ? x - y : y - x; });
        break;
    case moScreen:
        // Multiplies the inverted values and inverts back: 100 and 100 give 255 - 94 = 161. A mask
        // value of 0 changes nothing.
        CombineBytes(a, m, n, [](unsigned x, unsigned y) { return 255 - (255 - y) * (255 - x) / 255; });
        break;
    default:
        // An unknown operation leaves dst as it is. Such values can occur, since LoadFromXmlNode
        // accepts any byte.
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Mask

TdtpMask::TdtpMask() = default;

TdtpMask::~TdtpMask() = default;

void TdtpMask::RenderCoverage(TByteMap& coverage, const TByteMap& alpha, const TMaskBox& box)
{
    (void)alpha;
    (void)box;
    // The base adds no coverage of its own and only inverts what it is given. An overriding class
    // should therefore call it after writing its own values, as TdtpFeatherMask does.
    if (coverage.Empty() || !FFlipAlphaChannel)
        return;
    std::uint8_t* v = coverage.Bits();
    for (std::int64_t i = 0, n = coverage.PixelCount(); i < n; ++i)
        v[i] = std::uint8_t(255 - v[i]);
}

void TdtpMask::Changed()
{
    // A mask not attached to an effect has nobody to notify, so its properties can be set freely
    // beforehand.
    if (FEffect)
        FEffect->Changed();
}

// The base mask needs no extra room; masks that spread beyond the shape override this.
void TdtpMask::ExtendMargins(TdtpMargins& margins)
{
    (void)margins;
}

void TdtpMask::SetEnabled(bool value)
{
    SetValue(FEnabled, value);
}

void TdtpMask::SetFlipAlphaChannel(bool value)
{
    SetValue(FFlipAlphaChannel, value);
}

void TdtpMask::SetOperation(std::uint8_t value)
{
    SetValue(FOperation, value);
}

void TdtpMask::LoadFromXmlNode(TXmlNode node)
{
    // A node without Enabled loads as a disabled mask.
    FEnabled = node.ReadBool("Enabled", false);
    FFlipAlphaChannel = node.ReadBool("FlipAlphaChannel", false);
    // A byte, as stored.
    FOperation = std::uint8_t(node.ReadInteger("Operation", 0));
}

void TdtpMask::SaveToXmlNode(TXmlNode node)
{
    // The virtual name identifies the actual class, which MaskClassByName can turn back into a
    // creator. LoadFromXmlNode does not read it, so the object must already be of the right class.
    node.WriteString("ClassName", ClassName());
    node.WriteBool("Enabled", FEnabled, false);
    node.WriteBool("FlipAlphaChannel", FFlipAlphaChannel, false);
    node.WriteInteger("Operation", FOperation, 0);
}

// ---------------------------------------------------------------------------------------------
// Position mask

void TdtpPositionMask::LoadFromXmlNode(TXmlNode node)
{
    TdtpMask::LoadFromXmlNode(node);
    // Missing values give a size of 1 x 1 at 0, 0. SaveToXmlNode passes the same defaults, and the
    // two lists must agree or a value could change between saving and loading.
    FHeight = node.ReadSingle("Height", 1.0f);
    FLeft = node.ReadSingle("Left", 0);
    FTop = node.ReadSingle("Top", 0);
    FWidth = node.ReadSingle("Width", 1.0f);
    // Only the low byte is kept, so a stored 256 becomes 0.
    FRotation = std::uint8_t(node.ReadInteger("Rotation", 0));
}

void TdtpPositionMask::SaveToXmlNode(TXmlNode node)
{
    // The base part also writes the class name, through the virtual ClassName, so derived masks
    // need not repeat it.
    TdtpMask::SaveToXmlNode(node);
    node.WriteSingle("Height", FHeight, 1.0f);
    node.WriteSingle("Left", FLeft, 0);
    node.WriteSingle("Top", FTop, 0);
    node.WriteSingle("Width", FWidth, 1.0f);
    node.WriteInteger("Rotation", FRotation, 0);
}
