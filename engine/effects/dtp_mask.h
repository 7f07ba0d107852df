#pragma once
// Masks of the mask effect: each renders a coverage map (one byte a pixel) that its operation
// combines into the shape's alpha. Mask classes are kept in their own registry by class name; the
// names are stored in project files.
#include "engine/effects/dtp_byte_map.h"
#include "engine/storage/dtp_xml.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

class TdtpMask;
class TdtpMaskEffect;
struct TdtpMargins;

// The shape's box in render pixels, corners rounded.
struct TMaskBox {
    std::int64_t Left = 0;
    std::int64_t Top = 0;
    std::int64_t Right = 0;
    std::int64_t Bottom = 0;
    std::int64_t Width() const { return Right - Left; }
    std::int64_t Height() const { return Bottom - Top; }
};

// How a mask's coverage m joins the alpha a.
enum TMaskOperation : std::uint8_t {
    moMultiply = 0,
    moAdd = 1,
    moSubtract = 2,
    moReplace = 3,
    moMaximum = 4,
    moMinimum = 5,
    moDifference = 6,
    moScreen = 7,
};

// Every byte of dst becomes its combination with the byte of src at the same position by the
// operation; other operations leave dst as it is. Raises "Maps must be assigned" for a missing map
// and "Maps must be equal size" when the sizes differ.
void CombineMaps(TByteMap* dst, const TByteMap* src, int operation);

// A mask class the registry can make by name.
struct TdtpMaskClass {
    QString Name;
    std::unique_ptr<TdtpMask> (*Create)() = nullptr;
};

// Appends the class unless a class of that name is registered.
void RegisterMaskClass(const TdtpMaskClass& maskClass);
template <class T> void RegisterMaskClass()
{
    RegisterMaskClass(
        {T::StaticClassName(), []() -> std::unique_ptr<TdtpMask> { return std::make_unique<T>(); }});
}
// The class registered under exactly that name (case-sensitive); TdtpMask when there is none.
TdtpMaskClass MaskClassByName(const QString& name);
std::vector<TdtpMaskClass> RegisteredMaskClasses();
// Registers the mask classes of the engine; called once at start-up.
void RegisterMaskClasses();

class TdtpMask {
public:
    TdtpMask();
    virtual ~TdtpMask();
    TdtpMask(const TdtpMask&) = delete;
    TdtpMask& operator=(const TdtpMask&) = delete;

    static QString StaticClassName() { return QStringLiteral("TdtpMask"); }
    virtual QString ClassName() const { return StaticClassName(); }

    // ---- Operations in the order later classes override them ----

    // Fills the cleared coverage map (the alpha map's size) for the box; the base flips it when
    // FlipAlphaChannel is set, the last step of every mask.
    virtual void RenderCoverage(TByteMap& coverage, const TByteMap& alpha, const TMaskBox& box);
    // The owner effect's Changed.
    virtual void Changed();
    // Grows the owner shape's margins (mm); the base does nothing.
    virtual void ExtendMargins(TdtpMargins& margins);
    virtual void CollectArchiveNames(QStringList& names) { (void)names; }
    virtual void LoadFromXmlNode(TXmlNode node);
    virtual void SaveToXmlNode(TXmlNode node);

    TdtpMaskEffect* Effect() const { return FEffect; }
    void SetEffect(TdtpMaskEffect* effect) { FEffect = effect; }

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    // Inverts the coverage (255 - v).
    bool FlipAlphaChannel() const { return FFlipAlphaChannel; }
    void SetFlipAlphaChannel(bool value);
    std::uint8_t Operation() const { return FOperation; }
    void SetOperation(std::uint8_t value);

protected:
    // A setter's common path: nothing when the value is the same, else store and Changed.
    template <class T> void SetValue(T& field, T value)
    {
        if (value == field)
            return;
        field = value;
        Changed();
    }

private:
    bool FEnabled = true;
    TdtpMaskEffect* FEffect = nullptr;
    bool FFlipAlphaChannel = false;
    std::uint8_t FOperation = moMultiply;
};

// A mask placed in the shape's box: Left, Top, Width, Height are fractions of the box, Rotation in
// quarter turns.
class TdtpPositionMask : public TdtpMask {
public:
    static QString StaticClassName() { return QStringLiteral("TdtpPositionMask"); }
    QString ClassName() const override { return StaticClassName(); }

    void LoadFromXmlNode(TXmlNode node) override;
    void SaveToXmlNode(TXmlNode node) override;

    float Left() const { return FLeft; }
    void SetLeft(float value) { SetValue(FLeft, value); }
    float Top() const { return FTop; }
    void SetTop(float value) { SetValue(FTop, value); }
    float Width() const { return FWidth; }
    void SetWidth(float value) { SetValue(FWidth, value); }
    float Height() const { return FHeight; }
    void SetHeight(float value) { SetValue(FHeight, value); }
    std::uint8_t Rotation() const { return FRotation; }
    void SetRotation(std::uint8_t value) { SetValue(FRotation, value); }

private:
    float FLeft = 0;
    float FTop = 0;
    float FWidth = 1.0f;
    float FHeight = 1.0f;
    std::uint8_t FRotation = 0;
};
