#pragma once
// The base of every bitmap effect: an effect belongs to one effect shape and changes the shape's
// render bitmap after the shape painted itself. Effect classes are kept in a registry by class name
// so that documents can re-create them; the names are stored in project files.
#include "engine/shape/dtp_render_info.h"
#include "engine/storage/dtp_xml.h"
#include "platform/bitmap32.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TdtpEffect;
class TdtpEffectShape;
struct TdtpMargins;

// Which bitmap an effect reads (its Source): the bitmap passed in, i.e. the output of the effects
// before it; the shape's render before any effect ran; k >= 0 the kept output of effect k.
enum : int { kSourcePassed = -2, kSourcePlain = -1 };

// An effect class the registry can make by name: the "virtual constructor".
struct TdtpEffectClass {
    QString Name;
    std::unique_ptr<TdtpEffect> (*Create)() = nullptr;
};

// Appends the class unless a class of that name is registered.
void RegisterEffectClass(const TdtpEffectClass& effectClass);
template <class T> void RegisterEffectClass()
{
    RegisterEffectClass(
        {T::StaticClassName(), []() -> std::unique_ptr<TdtpEffect> { return std::make_unique<T>(); }});
}
// The class registered under exactly that name (case-sensitive); TdtpEffect when there is none.
TdtpEffectClass EffectClassByName(const QString& name);
// The registered classes in registration order.
std::vector<TdtpEffectClass> RegisteredEffectClasses();
// Registers the effect classes of the engine; called once at start-up.
void RegisterEffectClasses();

class TdtpEffect {
public:
    TdtpEffect();
    virtual ~TdtpEffect();
    TdtpEffect(const TdtpEffect&) = delete;
    TdtpEffect& operator=(const TdtpEffect&) = delete;

    static QString StaticClassName() { return QStringLiteral("TdtpEffect"); }
    virtual QString ClassName() const { return StaticClassName(); }

    // ---- Operations in the order later classes override them ----

    // Copies every saved value through XML; the owner shape stays. Prepare is not run.
    virtual void Assign(TdtpEffect& source);
    // Repaints the owner's area; setters call it before a change of the effect's reach.
    virtual void InvalidateShape();
    // Changes the bitmap in place; info.Dpm is the scale in pixels per millimetre.
    virtual void Apply(TBitmap32& bitmap, const TdtpRenderInfo& info);
    // Rebuilds tables cached from the parameters.
    virtual void Prepare() {}
    virtual void SetShape(TdtpEffectShape* shape) { FShape = shape; }
    // Grows the owner's drawing margins (mm) by the effect's reach.
    virtual void ExtendMargins(TdtpMargins& margins);
    // The class name without its first 4 and last 6 characters ("TdtpShadowEffect" -> "Shadow").
    virtual QString GetDisplayName() const;
    // Archive stream names of the resources the effect uses.
    virtual void CollectArchiveNames(QStringList& names) { (void)names; }
    virtual void LoadFromXmlNode(TXmlNode node);
    virtual void SaveToXmlNode(TXmlNode node);
    // Makes the owner drop its cache, recompute its margins and repaint.
    virtual void UpdateShape();
    // The saved values without the pictures the effect holds: what an undo step of the effects keeps.
    virtual void SaveSettingsToXmlNode(TXmlNode node) { SaveToXmlNode(node); }
    // Reads what SaveSettingsToXmlNode writes; the pictures stay as they are.
    virtual void LoadSettingsFromXmlNode(TXmlNode node) { LoadFromXmlNode(node); }

    // Prepare, UpdateShape, then the owner's Changed: every parameter setter ends with it.
    void Changed();

    bool Enabled() const { return FEnabled; }
    // Updates the owner, without a change notice.
    void SetEnabled(bool value);
    int Source() const { return FSource; }
    void SetSource(int value);
    TdtpEffectShape* Shape() const { return FShape; }

    // The bitmap the effect reads during the owner's effect run, by its Source: the bitmap passed
    // to Apply, the plain copy, or the kept output of an earlier effect. Null when there is none:
    // a Source naming this effect, a later one or no effect at all, or no run in progress. An effect
    // that finds no source does nothing.
    const TBitmap32* SourceBitmap(const TBitmap32& passed) const;

    // Transient state of one effect run.
    bool KeepOutput() const { return FKeepOutput; }
    const TBitmap32* KeptOutput() const { return FKeptOutput.get(); }

private:
    friend class TdtpEffectShape;

    bool FEnabled = true;
    TdtpEffectShape* FShape = nullptr;
    int FSource = kSourcePassed;
    bool FKeepOutput = false;
    std::unique_ptr<TBitmap32> FKeptOutput;
};
