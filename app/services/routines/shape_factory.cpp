/*
 * Creates shapes from name tables or picture files, sets them up and moves them to the document,
 * which inserts them by click or by drag as RoutineState's InsertMode says. Each way of placing
 * ends in StartPlacement, after which the caller no longer owns the shape. The second half looks
 * after the effect slots, where an effect's index is its slot number: new shapes get the full row,
 * opened pages get what is missing at the end, and the shape mask goes in behind the row. These
 * slot routines also record the shape they work on in RoutineState's CurrentEffectShape, except
 * ApplyShapeMask.
 */
#include "app/services/routines/shape_factory.h"

#include "app/services/app_state.h"
#include "app/services/folders.h"
#include "app/services/main_window_link.h"
#include "app/services/outside_world.h"
#include "app/services/routines/effect_steps.h"
#include "app/services/routines/routine_state.h"
#include "engine/document/dtp_document.h"
#include "engine/document/dtp_document_scopes.h"
#include "engine/effects/dtp_mask_effect.h"
#include "engine/effects/dtp_polygon_mask.h"
#include "engine/shapes/dtp_bitmap_shape.h"
#include "engine/shapes/dtp_ellipse_shape.h"
#include "engine/shapes/dtp_exposed_metafile.h"
#include "engine/shapes/dtp_freehand_shape.h"
#include "engine/shapes/dtp_line_shape.h"
#include "engine/shapes/dtp_pentagon_shape.h"
#include "engine/shapes/dtp_rectangle_shape.h"
#include "engine/shapes/dtp_rhombus_shape.h"
#include "engine/shapes/dtp_round_rect_shape.h"
#include "engine/shapes/dtp_star_shape.h"
#include "engine/shapes/dtp_trapezoid_shape.h"
#include "engine/shapes/dtp_triangle_shape.h"
#include "engine/text/dtp_curved_text.h"
#include "engine/text/dtp_memo_shape.h"
#include "engine/text/dtp_projective_text.h"
#include "engine/text/dtp_text_shape.h"
#include "engine/text/dtp_wavy_text.h"
#include "platform/exception.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <memory>

namespace svc {

namespace {

constexpr float kDefaultOutlineWidth = 0.5f;
constexpr float kShapeSizeLimit = 200;

// Gives each class a plain function with one common signature, so the constexpr tables can hold
// its address.
template <class T> std::unique_ptr<TdtpShape> Make()
{
    return std::make_unique<T>();
}

struct TShapeKind {
    const char* Name;
    std::unique_ptr<TdtpShape> (*Create)();
};

// A row makes a kind available to PlaceNewShape. The order of rows has no effect, since the lookup
// goes by name; settings for a single class are made in PlaceNewShape itself.
constexpr TShapeKind kShapeKinds[] = {
    {"Rectangle", Make<TdtpRectangleShape>}, {"RoundRectangle", Make<TdtpRoundRectShape>},
    {"Freehand", Make<TdtpFreehandShape>},   {"Line", Make<TdtpLineShape>},
    {"Ellipse", Make<TdtpEllipseShape>},     {"Triangle", Make<TdtpTriangleShape>},
    {"Pentagon", Make<TdtpPentagonShape>},   {"Star", Make<TdtpStarShape>},
    {"Trapezoid", Make<TdtpTrapezoidShape>}, {"Rhombus", Make<TdtpRhombusShape>},
};

// Each class here must derive from TdtpTextBaseShape, because PlaceNewTextShape casts the result
// to it without a check.
constexpr TShapeKind kTextKinds[] = {
    {"Simpletext", Make<TdtpTextShape>},
    {"Circulartext", Make<TdtpCurvedText>},
    {"Projectivetext", Make<TdtpProjectiveText>},
    {"Wavytext", Make<TdtpWavyText>},
    {"Memotext", Make<TdtpMemoShape>},
    {"OutlineText", Make<TdtpOutLineText>},
};

// A new shape of the kind named exactly (case included); null for a kind not in the table.
template <std::size_t N>
std::unique_ptr<TdtpShape> MakeShape(const TShapeKind (&kinds)[N], const QString& kind)
{
    for (const TShapeKind& entry : kinds)
        if (kind == QLatin1String(entry.Name))
            return entry.Create();
    return nullptr;
}

// The document takes the shape (a refusal frees it); then "Cancel Placement" is offered.
void StartPlacement(TdtpDocument& document, std::unique_ptr<TdtpShape> shape, bool byClick)
{
    if (byClick)
        document.InsertShapeByClick(std::move(shape));
    else
        document.InsertShapeByDrag(std::move(shape));
    // Without a main window the placement still starts; only the cancel command is not enabled.
    if (IMainWindow* window = frmMain())
        window->EnableCancelPlacement();
}

bool PlaceByClick()
{
    return RoutineState().InsertMode != 0;
}

bool IsBlank(const QString& text)
{
    // Tabs, line breaks and other control characters count as blank like the space, and an empty
    // text is blank too. A no-break space (0xA0) is not.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= ' '; });
}

QString ImportFolder()
{
    // The name is appended without a separator, so UserDataFolder has to end with one for the
    // result to lie inside it.
    return AppState().UserDataFolder + QStringLiteral("Imported Images");
}

// The same folder, compared as absolute clean paths with case.
bool SameFolder(const QString& a, const QString& b)
{
    // Relative paths are resolved first, then "." and ".." are removed as text: "/a/b/../c" equals
    // "/a/c". Links are not followed, so a link to the folder counts as a different folder.
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) ==
           QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

// Loads the file into a new picture or metafile shape; raises when it gives nothing to show.
std::unique_ptr<TdtpShape> LoadPictureShape(const QString& fileName, bool metafile)
{
    if (metafile) {
        auto shape = std::make_unique<TdtpExposedMetafile>();
        shape->Image().LoadFromFile(fileName);
        // Declared after shape, so a throw below releases the access before the image is
        // destroyed. On a normal return the shape has already moved into the result, and the image
        // is still alive when the access ends.
        TResourceAccess access(shape->Image());
        if (!shape->Image().GetObject())
            throw Exception(QStringLiteral("Not a metafile: %1").arg(fileName));
        return shape;
    }
    auto shape = std::make_unique<TdtpBitmapShape>();
    shape->Image().LoadFromFile(fileName);
    TResourceAccess access(shape->Image());
    if (!shape->Image().Bitmap())
        throw Exception(QStringLiteral("Not a picture: %1").arg(fileName));
    return shape;
}

// A picture shape placed by click takes the size given, by drag the dragged box.
void PlacePicture(TdtpDocument& document, std::unique_ptr<TdtpShape> shape, float clickSize)
{
    // The size has to be set before StartPlacement, which takes the pointer away.
    if (PlaceByClick())
        shape->Resize(clickSize, clickSize);
    StartPlacement(document, std::move(shape), PlaceByClick());
}

// Appends slot k's effect, switched off.
void AppendSlot(TdtpEffectShape& shape, int k)
{
    // The effect lands at index k only if the shape holds exactly k effects at that moment. Both
    // calling loops keep to this by counting up from the shape's present number of effects.
    shape.CreateEffect(EffectClassByName(SlotClassName(k)), false);
}

} // namespace

void PlacePictureShape(TdtpDocument& document, std::unique_ptr<TdtpShape> shape, float clickSize)
{
    PlacePicture(document, std::move(shape), clickSize);
}

void ApplyDefaultShapeStyle(TdtpShape* shape)
{
    // A null shape also ends here, as the cast of null gives null.
    auto* polygon = dynamic_cast<TdtpPolygonShape*>(shape);
    if (!polygon)
        return;
    polygon->SetFillAlpha(255);
    polygon->SetUseFill(true);
    polygon->SetUseOutline(true);
    polygon->SetFillColor(clBlue);
    polygon->SetOutlineColor(plat::clBlack);
    polygon->SetOutlineWidth(kDefaultOutlineWidth);
}

void PlaceNewShape(const QString& kind, TdtpDocument& document)
{
    if (!document.GetCurrentPage())
        return;
    std::unique_ptr<TdtpShape> shape = MakeShape(kShapeKinds, kind);
    if (!shape)
        return;
    ApplyDefaultShapeStyle(shape.get());
    bool byClick = PlaceByClick();
    // Class settings follow the common style, since ApplyDefaultShapeStyle switches the fill on
    // for polygon shapes and would undo the freehand setting if it ran later.
    if (auto* star = dynamic_cast<TdtpStarShape*>(shape.get())) {
        star->SetCornerCount(10);
    } else if (auto* freehand = dynamic_cast<TdtpFreehandShape*>(shape.get())) {
        freehand->SetUseFill(false);
        freehand->SetDrawing(true);
        byClick = true;
    }
    StartPlacement(document, std::move(shape), byClick);
}

void PlaceNewTextShape(const QString& kind, TdtpDocument& document, const QString& text)
{
    if (!document.GetCurrentPage())
        return;
    std::unique_ptr<TdtpShape> shape = MakeShape(kTextKinds, kind);
    if (!shape)
        return;
    const QString value = IsBlank(text) ? QStringLiteral("Type your text") : text;
    auto* textShape = static_cast<TdtpTextBaseShape*>(shape.get());
    // A memo takes its text through its lines, the other kinds through SetText.
    if (auto* memo = dynamic_cast<TdtpMemoShape*>(textShape))
        memo->Lines().SetText(value);
    else
        textShape->SetText(value);
    textShape->SetShowHint(true);
    textShape->SetParentShowHint(false);
    textShape->SetHint(QStringLiteral("Doubleclick to edit"));
    // The first matching class wins, so a class derived from another one in this chain would have
    // to be tested before its base. A plain TdtpTextShape matches none and keeps the common
    // settings.
    if (auto* curved = dynamic_cast<TdtpCurvedText*>(textShape)) {
        curved->SetCurveAngle(10);
    } else if (auto* wavy = dynamic_cast<TdtpWavyText*>(textShape)) {
        wavy->WaveX().SetWaveLength(20);
        wavy->WaveX().SetAmplitude(2);
    } else if (auto* memo = dynamic_cast<TdtpMemoShape*>(textShape)) {
        memo->SetWordWrap(true);
    } else if (auto* outlined = dynamic_cast<TdtpOutLineText*>(textShape)) {
        outlined->SetUseOutline(true);
        outlined->SetOutlineColor(clRed);
        outlined->SetOutlineWidth(5);
    }
    StartPlacement(document, std::move(shape), PlaceByClick());
}

void ImportPicture(const QString& kind, TdtpDocument& document)
{
    if (kind != QLatin1String("Picture") || !document.GetCurrentPage())
        return;
    const QString fileName = Services().Files->OpenFile(QStringLiteral("Open a bitmap file from disk"),
                                                        ImportFolder(), AppState().ImportFilter);
    // An empty name means that no file was chosen; nothing has been created or copied yet.
    if (fileName.isEmpty())
        return;
    // Only the part after the last dot counts, in lower case: "Plan.v2.EMF" gives "emf" and is
    // loaded as a metafile.
    const QString extension = QFileInfo(fileName).suffix().toLower();
    const bool metafile = extension == QLatin1String("wmf") || extension == QLatin1String("emf");
    // Loaded before the copy below, so a file that cannot be shown raises here and does not end up
    // in the import folder.
    std::unique_ptr<TdtpShape> shape = LoadPictureShape(fileName, metafile);
    // A file picked in the import folder itself needs no copy. The shape has been loaded from the
    // chosen path in either case.
    if (!SameFolder(QFileInfo(fileName).path(), ImportFolder()))
        CopyFileWithoutReplacing(fileName, ImportFolder() + '/' + QFileInfo(fileName).fileName());
    PlacePicture(document, std::move(shape), 40);
}

void ImportMetafile(const QString& kind, TdtpDocument& document)
{
    if (kind != QLatin1String("Meta") || !document.GetCurrentPage())
        return;
    const QString fileName =
        Services().Files->OpenFile(QStringLiteral("Open a metafile from disk"), ImportFolder(),
                                   QStringLiteral("Metafiles (*.wmf, *.emf)|*.wmf;*.emf|"));
    if (fileName.isEmpty())
        return;
    // The file is loaded as a metafile whatever its extension, unlike in ImportPicture.
    PlacePicture(document, LoadPictureShape(fileName, true), 50);
}

void InitEffectSlots(TdtpShape* shape)
{
    // Set before the class test, so it changes even for a shape without effects, or to null.
    RoutineState().CurrentEffectShape = shape;
    auto* effects = dynamic_cast<TdtpEffectShape*>(shape);
    if (!effects)
        return;
    // Counts from 0 and so expects a shape that has no effects yet. A shape with the full row of
    // twelve would end up with twenty-four; RepairPageEffectSlots is the routine for shapes that
    // already have some.
    for (int k = 0; k < kEffectSlotCount; ++k)
        AppendSlot(*effects, k);
}

void RepairPageEffectSlots(TdtpDocument& document, TdtpPage& page)
{
    // Remembered because appending effects can mark the document as modified, although the user
    // changed nothing.
    const bool modified = document.Modified();
    try {
        // Lives inside the try block, so undo recording is back before the modified flag is
        // restored below. An error in the loop ends the pass over this page, and the flag is
        // restored all the same.
        TUndoSuspend suspend(document);
        for (int i = 0; i < page.GetShapeCount(); ++i) {
            TdtpShape* shape = page.GetShapes(i);
            shape->Constraints().MaxWidth = kShapeSizeLimit;
            shape->Constraints().MaxHeight = kShapeSizeLimit;
            RoutineState().CurrentEffectShape = shape;
            // Starts at the number of effects present: a shape with nine gets slots 9, 10 and 11,
            // a shape with twelve or more gets none. Effects already there are neither replaced
            // nor checked.
            if (auto* effects = dynamic_cast<TdtpEffectShape*>(shape))
                for (int k = effects->GetEffectCount(); k < kEffectSlotCount; ++k)
                    AppendSlot(*effects, k);
        }
    } catch (const std::exception&) {
        // A shape that cannot take its slots keeps what it has.
    }
    // Only a flag that was clear before is cleared again; unsaved changes from earlier stay
    // marked.
    if (!modified && document.Modified())
        document.SetModified(false);
}

void InitDocumentEffectSlots()
{
    // Does nothing when there is no main window or it has no document.
    IMainWindow* window = frmMain();
    TdtpDocument* document = window ? window->FDocument() : nullptr;
    if (!document)
        return;
    // Pages that wait for lazy loading stay unread; they are repaired when they load.
    for (int i = 0; i < document->PageCount(); ++i)
        if (TdtpPage* page = document->GetPages(i); page && page->IsLoaded())
            RepairPageEffectSlots(*document, *page);
}

void ApplyShapeMask(TdtpDocument& document, const QString& maskName)
{
    const int count = document.GetSelectionCount();
    if (count >= 2) {
        MessageBox(TMsgKind::Information, QStringLiteral("Please select one shape at a time"),
                   TMsgButtons::OkCancel);
        return;
    }
    auto* shape = dynamic_cast<TdtpEffectShape*>(document.GetSelection(0));
    if (!shape)
        return;
    auto effect = std::make_unique<TdtpMaskEffect>();
    auto mask = std::make_unique<TdtpPolygonMask>();
    mask->SetStyle(kMaskStyleBuiltIn);
    // Used twice: to choose the mask's form here, and in the step below to decide whether an older
    // mask is taken out. Names are compared with case.
    static const std::pair<const char*, TMaskShape> names[] = {
        {"star", mshStar}, {"Ellipse", mshEllipse}, {"Rect", mshRoundRect}};
    for (const auto& [name, maskShape] : names)
        if (maskName == QLatin1String(name))
            mask->SetShape(maskShape);
    effect->AddMask(std::move(mask));
    // Removal and insertion share one callback, so replacing a mask is a single effect step.
    SingleEffectStep(document, [&] {
        for (const auto& [name, maskShape] : names)
            // Only a mask effect at 12 is the old shape mask (an effect appended later may sit there).
            if (maskName == QLatin1String(name) && EffectSlot<TdtpMaskEffect>(shape, kSlotShapeMask))
                shape->DeleteEffect(kSlotShapeMask);
        // The full row must be there, or index 12 would lie beyond the end of the list. With
        // twelve effects the mask becomes the thirteenth; with thirteen and an old mask at 12, the
        // loop above has brought the count back to twelve first. When nothing is inserted, the
        // unused effect is freed with its pointer.
        if (shape->GetEffectCount() >= kEffectSlotCount && !EffectSlot<TdtpMaskEffect>(shape, kSlotShapeMask))
            shape->InsertEffect(kSlotShapeMask, std::move(effect));
    });
}

void RemoveShapeMask(TdtpDocument& document)
{
    SingleEffectStep(document, [&] {
        for (TdtpShape* shape : document.SelectedShapes()) {
            RoutineState().CurrentEffectShape = shape;
            // The slot lookup comes first because the cast below is unchecked: a mask found in the
            // slot shows that the shape carries effects.
            if (EffectSlot<TdtpMaskEffect>(shape, kSlotShapeMask))
                static_cast<TdtpEffectShape*>(shape)->DeleteEffect(kSlotShapeMask);
        }
    });
}

} // namespace svc
