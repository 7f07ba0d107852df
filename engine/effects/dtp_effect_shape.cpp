// The effect list of a shape: ownership, the effect run over the render bitmap, margins and XML.
#include "engine/effects/dtp_effect_shape.h"

#include "platform/binary_io.h"
#include "platform/exception.h"

#include <algorithm>
#include <cmath>

namespace {

// Root element of one effect's settings.
constexpr char kSettingsRoot[] = "Effect";
// Set on an entry that holds the effect's pictures too.
constexpr char kPicturesFlag[] = "Pictures";

// An effect's settings as they count for the picture: switched off, only the class.
QByteArray VisibleSettings(const QByteArray& settings)
{
    TXmlDocument xml;
    xml.LoadFromBytes(settings);
    const TXmlNode root = xml.Root();
    // Two switched-off entries of one class with different values both shrink to the class name
    // and so compare equal. The default for a missing value is the one the effect's own loading
    // uses.
    if (root.ReadBool("Enabled", false))
        return settings;
    return root.ReadClassName().toUtf8();
}

// Compressed: the texts repeat their element names, and an undo step of many shapes holds one each.
std::unique_ptr<plat::MemoryStream> EncodeSettings(const TEffectSettings& settings)
{
    plat::MemoryStream plain;
    plat::BinaryWriter writer(plain);
    // The count comes first, then one counted block per effect in list order; DecodeSettings reads
    // in the same order.
    writer.WriteInt32(std::int32_t(settings.size()));
    for (const QByteArray& effect : settings)
        writer.WriteCountedBytes(effect);
    return std::make_unique<plat::MemoryStream>(qCompress(plain.Data()));
}

TEffectSettings DecodeSettings(const plat::MemoryStream& data)
{
    plat::MemoryStream plain(qUncompress(data.Data()));
    // qUncompress returns an empty array for data it cannot unpack. Even an empty list encodes its
    // count, so zero bytes can only mean damage.
    if (plain.Size() == 0)
        throw Exception(QStringLiteral("Invalid effect settings in an undo record"));
    plat::BinaryReader reader(plain);
    const std::int32_t count = reader.ReadInt32();
    // Tested before reserve, so that a damaged count cannot ask for a huge allocation.
    if (count < 0 || count > kMaxShapeEffects)
        throw Exception(QStringLiteral("Invalid effect count in an undo record: %1").arg(count));
    TEffectSettings settings;
    settings.reserve(std::size_t(count));
    for (std::int32_t i = 0; i < count; ++i)
        settings.push_back(reader.ReadCountedBytes(reader.Remaining()));
    return settings;
}

float ClampMargin(float value)
{
    // NaN fails every comparison, so clamp would not bring it into range. Infinities need no such
    // test and end at the limit.
    if (std::isnan(value))
        return 0;
    return std::clamp(value, -kMaxDrawMargin, kMaxDrawMargin);
}

} // namespace

TdtpEffectShape::TdtpEffectShape() = default;

TdtpEffectShape::~TdtpEffectShape() = default;

void TdtpEffectShape::CollectArchiveNames(QStringList& names)
{
    TdtpShape::CollectArchiveNames(names);
    for (auto& effect : FEffects)
        effect->CollectArchiveNames(names);
}

bool TdtpEffectShape::HasBitmapEffects() const
{
    return TdtpShape::HasBitmapEffects() ||
           std::any_of(FEffects.begin(), FEffects.end(), [](const auto& e) { return e->Enabled(); });
}

void TdtpEffectShape::ApplyEffects(TBitmap32& bitmap, const TdtpRenderInfo& info)
{
    {
        // Ends the run however it ends.
        struct TEffectRun {
            TdtpEffectShape& Shape;
            ~TEffectRun() { Shape.EndEffectRun(); }
        } run{*this};
        const int count = int(FEffects.size());
        // Which bitmaps the run must keep; a source outside the list keeps nothing.
        for (auto& effect : FEffects) {
            const int source = effect->Source();
            if (source == kSourcePlain) {
                // One copy serves every effect that reads the plain render. It has to be taken in
                // this loop, before the next one starts to change the bitmap.
                if (!FPlainCopy)
                    FPlainCopy = std::make_unique<TBitmap32>(bitmap);
            } else if (source >= 0 && source < count) {
                // Flags need a pass of their own: an effect is named by a later one, yet must know
                // before its turn that its output is wanted. If effect 3 has Source 1, effect 1 is
                // flagged here and copied in the loop below.
                FEffects[std::size_t(source)]->FKeepOutput = true;
            }
        }
        for (std::size_t i = 0; i < FEffects.size(); ++i) {
            TdtpEffect& effect = *FEffects[i];
            if (effect.Enabled())
                effect.Apply(bitmap, info);
            // Done for a switched-off effect too: its output is the bitmap as it passed through,
            // so effects that name it still find a source.
            if (effect.FKeepOutput)
                effect.FKeptOutput = std::make_unique<TBitmap32>(bitmap);
        }
    }
    // Outside the block on purpose: the run's guard has already freed the kept bitmaps when the
    // base takes over.
    TdtpShape::ApplyEffects(bitmap, info);
}

void TdtpEffectShape::EndEffectRun()
{
    for (auto& effect : FEffects) {
        // Flags are worked out afresh in each run, since Sources and list positions may change in
        // between.
        effect->FKeepOutput = false;
        effect->FKeptOutput.reset();
    }
    FPlainCopy.reset();
}

void TdtpEffectShape::ExtendMargins(TdtpMargins& margins)
{
    for (auto& effect : FEffects)
        effect->ExtendMargins(margins);
    TdtpShape::ExtendMargins(margins);
    // Clamped after the effects and the base have had their turn, so the limit holds for the sum
    // and not just for each part.
    margins.Left = ClampMargin(margins.Left);
    margins.Top = ClampMargin(margins.Top);
    margins.Right = ClampMargin(margins.Right);
    margins.Bottom = ClampMargin(margins.Bottom);
}

void TdtpEffectShape::Clear()
{
    FEffects.clear();
    TdtpShape::Clear();
}

bool SameVisibleEffects(const TEffectSettings& a, const TEffectSettings& b)
{
    if (a.size() != b.size())
        return false;
    // Bytes are compared first, so XML is parsed only for entries that differ.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && VisibleSettings(a[i]) != VisibleSettings(b[i]))
            return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Undo of effect changes

TEffectSettings TdtpEffectShape::EffectSettings()
{
    TEffectSettings settings;
    settings.reserve(FEffects.size());
    for (auto& effect : FEffects) {
        TXmlDocument xml;
        effect->SaveSettingsToXmlNode(xml.CreateRoot(kSettingsRoot));
        settings.push_back(xml.SaveRootToBytes());
    }
    return settings;
}

QByteArray TdtpEffectShape::EffectWithPictures(int index)
{
    TdtpEffect* effect = GetEffects(index);
    if (!effect)
        return {};
    TXmlDocument xml;
    TXmlNode root = xml.CreateRoot(kSettingsRoot);
    effect->SaveToXmlNode(root);
    // Tells SetEffectSettings to read this entry with LoadFromXmlNode, the counterpart of the full
    // save above, instead of the settings-only loader.
    root.WriteBool(kPicturesFlag, true);
    return xml.SaveRootToBytes();
}

void TdtpEffectShape::RecordEffectSettings(const TEffectSettings& settings)
{
    if (RecordsUndo())
        FileUndoCommand(std::make_unique<TdtpCommand>(ukEffects, ShapeId(), QStringLiteral("Effects"),
                                                      QString(), EncodeSettings(settings)));
}

void TdtpEffectShape::SetEffectSettings(const TEffectSettings& settings)
{
    // Parsed first: a damaged record changes nothing.
    std::vector<TXmlDocument> parsed(settings.size());
    for (std::size_t i = 0; i < settings.size(); ++i) {
        parsed[i].LoadFromBytes(settings[i]);
        if (!parsed[i].Root())
            throw Exception(QStringLiteral("Invalid effect settings in an undo record"));
    }
    // Taken before anything changes: it is the base of the redo record and also shows below which
    // entries already match.
    TEffectSettings current = EffectSettings();
    TEffectSettings redo = current;
    // If only entry 1 of three carries pictures, redo[1] is replaced by the full form and the
    // other two stay settings only.
    for (std::size_t i = 0; i < settings.size() && i < redo.size(); ++i)
        if (parsed[i].Root().ReadBool(kPicturesFlag))
            redo[i] = EffectWithPictures(int(i));
    // Has to come before the first change, while the pictures about to be replaced are still
    // there.
    RecordEffectSettings(redo);
    Invalidate();
    TShapeUpdate update(*this);
    for (std::size_t i = 0; i < settings.size(); ++i) {
        const TXmlNode node = parsed[i].Root();
        const QString className = node.ReadClassName();
        TdtpEffect* effect = GetEffects(int(i));
        if (effect && effect->ClassName() == className) {
            // EffectSettings does not set the pictures flag, so an entry that carries it differs
            // here and gets loaded.
            if (current[i] == settings[i])
                continue;
        } else {
            // Deleting and inserting at the same index leaves later effects in place, so
            // current[i] goes on describing effect i. Past the old end, i equals the count,
            // because each earlier pass left an effect at its index, and the insert appends.
            if (effect)
                DeleteEffect(int(i));
            auto fresh = EffectClassByName(className).Create();
            effect = fresh.get();
            InsertEffect(int(i), std::move(fresh));
        }
        if (node.ReadBool(kPicturesFlag))
            effect->LoadFromXmlNode(node);
        else
            effect->LoadSettingsFromXmlNode(node);
        // Loading bypasses the setters and with them the Prepare that Changed would run.
        effect->Prepare();
    }
    // Taken from the end, so no remaining index shifts: with one recorded entry and three effects,
    // 2 goes and then 1.
    while (GetEffectCount() > int(settings.size()))
        DeleteEffect(GetEffectCount() - 1);
    // Effects loaded in place kept their list entry, so no insert or delete has announced their
    // new values.
    UpdateShape();
    Changed();
}

bool TdtpEffectShape::ExecuteUndo(TdtpCommand& command)
{
    // Id 0 does not identify a shape: without that test, a command with id 0 would match any shape
    // whose own id is 0.
    if (command.Kind != ukEffects || command.ShapeId == 0 || command.ShapeId != ShapeId())
        return TdtpShape::ExecuteUndo(command);
    // A command without data counts as handled and changes nothing.
    if (command.Data)
        SetEffectSettings(DecodeSettings(*command.Data));
    return true;
}

// ---------------------------------------------------------------------------------------------
// Effect list

int TdtpEffectShape::AddEffect(std::unique_ptr<TdtpEffect> effect)
{
    if (!effect)
        return -1;
    // The old area is invalidated before the list changes, and UpdateShape follows once the effect
    // has its owner, so both the old and the new reach get repainted. The other list operations
    // keep this order.
    Invalidate();
    TdtpEffect* raw = effect.get();
    FEffects.push_back(std::move(effect));
    raw->SetShape(this);
    UpdateShape();
    Changed();
    // Looked up after the notices, so the result is the effect's place at that moment.
    return IndexOfEffect(raw);
}

TdtpEffect* TdtpEffectShape::CreateEffect(const TdtpEffectClass& effectClass, bool enabled)
{
    if (!effectClass.Create)
        return nullptr;
    auto effect = effectClass.Create();
    TdtpEffect* raw = effect.get();
    // Set while the effect has no owner, so this sends no update and AddEffect makes the only
    // announcement.
    raw->SetEnabled(enabled);
    AddEffect(std::move(effect));
    return raw;
}

void TdtpEffectShape::InsertEffect(int index, std::unique_ptr<TdtpEffect> effect)
{
    if (!effect || index < 0 || index > int(FEffects.size()))
        return;
    Invalidate();
    TdtpEffect* raw = effect.get();
    FEffects.insert(FEffects.begin() + index, std::move(effect));
    raw->SetShape(this);
    UpdateShape();
    Changed();
}

void TdtpEffectShape::DeleteEffect(int index)
{
    if (index < 0 || index >= int(FEffects.size()))
        return;
    Invalidate();
    FEffects.erase(FEffects.begin() + index);
    UpdateShape();
    Changed();
}

std::unique_ptr<TdtpEffect> TdtpEffectShape::ExtractEffect(int index)
{
    if (index < 0 || index >= int(FEffects.size()))
        return nullptr;
    Invalidate();
    std::unique_ptr<TdtpEffect> effect = std::move(FEffects[std::size_t(index)]);
    // The move left a null entry. It must go before UpdateShape, because ExtendMargins calls every
    // entry without a test.
    FEffects.erase(FEffects.begin() + index);
    effect->SetShape(nullptr);
    UpdateShape();
    Changed();
    return effect;
}

int TdtpEffectShape::IndexOfEffect(const TdtpEffect* effect) const
{
    if (!effect)
        return -1;
    for (std::size_t i = 0; i < FEffects.size(); ++i)
        if (FEffects[i].get() == effect)
            return int(i);
    return -1;
}

int TdtpEffectShape::RemoveEffect(TdtpEffect* effect)
{
    const int index = IndexOfEffect(effect);
    // An effect that is not in the list gives -1, which DeleteEffect ignores.
    DeleteEffect(index);
    return index;
}

TdtpEffect* TdtpEffectShape::GetEffects(int index) const
{
    if (index < 0 || index >= int(FEffects.size()))
        return nullptr;
    return FEffects[std::size_t(index)].get();
}

// ---------------------------------------------------------------------------------------------
// XML

void TdtpEffectShape::SaveToXmlNode(TXmlNode node)
{
    if (!node)
        return;
    TdtpShape::SaveToXmlNode(node);
    // Saved indexes start at 1, so effect 0 is written with index 1.
    for (std::size_t i = 0; i < FEffects.size(); ++i)
        FEffects[i]->SaveToXmlNode(node.NodeNewIndexed("Effect", int(i) + 1));
}

void TdtpEffectShape::LoadFromXmlNode(TXmlNode node)
{
    TdtpShape::LoadFromXmlNode(node);
    // Document order decides; the Index attributes are not consulted.
    const std::vector<TXmlNode> elements = node.Nodes("Effect");
    if (int(elements.size()) > kMaxShapeEffects)
        ReportLoadError(QStringLiteral("Too many effects: only the first %1 are read").arg(kMaxShapeEffects));
    for (const TXmlNode& element : elements) {
        // Counts the whole list, so effects that were there before the loop use up the cap as
        // well.
        if (int(FEffects.size()) >= kMaxShapeEffects)
            break;
        auto effect = EffectClassByName(element.ReadClassName()).Create();
        TdtpEffect* raw = effect.get();
        AddEffect(std::move(effect));
        raw->LoadFromXmlNode(element);
        raw->Prepare();
    }
    // AddEffect updated the shape while each effect still had its default values; the margins are
    // computed again now that the loaded ones are in place.
    UpdateMargins();
}
