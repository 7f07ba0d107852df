// Shape data, the class registry, the child list, XML, undo recording and replay.
#include "engine/shape/dtp_shape.h"

#include "engine/shape/dtp_class_registry.h"
#include "engine/shape/dtp_shape_document.h"
#include "platform/binary_io.h"
#include "platform/exception.h"
#include "platform/numtext.h"
#include "platform/text.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

// ---------------------------------------------------------------------------------------------
// Registry

namespace {

// Filled by the registration functions at start-up, read afterwards.
TClassRegistry<TdtpShapeClass>& ShapeClasses()
{
    // Built on the first call, so a registration finds the list ready whatever the start-up order.
    static TClassRegistry<TdtpShapeClass> classes;
    return classes;
}

std::unique_ptr<TdtpShape> CreateBaseShape()
{
    return std::make_unique<TdtpShape>();
}

// The index is the bit number of the ak constants: entry 5, "LeftLock", is akLeftLock = 1 << 5.
// Saving and loading both walk this table, so its order must follow the constants.
const char* const kAnchorNames[9] = {"default",  "PosXProp", "PosYProp",  "SizeXProp", "SizeYProp",
                                     "LeftLock", "TopLock",  "RightLock", "BottomLock"};

// Takes 64 bits so that large values are clamped before narrowing and cannot wrap: 300 gives 255,
// -5 gives 0.
int ClampByte(std::int64_t value)
{
    return int(std::clamp<std::int64_t>(value, 0, 255));
}

// A stored single that is finite, else the default.
float ReadFiniteSingle(const TXmlNode& node, const char* name, float def)
{
    const float v = node.ReadSingle(name, def);
    return std::isfinite(v) ? v : def;
}

} // namespace

void AddShapeClass(const TdtpShapeClass& shapeClass)
{
    ShapeClasses().Add(shapeClass);
}

TdtpShapeClass FindShapeClass(const QString& name)
{
    if (const TdtpShapeClass* c = ShapeClasses().Find(name))
        return *c;
    // An element of an unknown class thus still loads its box, flags and children as a plain
    // shape, and a later save writes it as TdtpShape.
    return {TdtpShape::StaticClassName(), &CreateBaseShape};
}

std::vector<TdtpShapeClass> RegisteredShapeClasses()
{
    return ShapeClasses().Entries();
}

bool IsShapeClassRegistered(const QString& name)
{
    return ShapeClasses().Find(name) != nullptr;
}

// The new shape has no parent or document while it loads, so its depth counts from 0 and nothing
// is recorded for undo. If loading raises, the unique_ptr frees the shape.
std::unique_ptr<TdtpShape> CreateShapeFromXml(const TdtpShapeClass& shapeClass, TXmlNode node)
{
    auto shape = shapeClass.Create();
    shape->LoadFromXmlNode(node);
    return shape;
}

// ---------------------------------------------------------------------------------------------
// Text conversions

bool TextToBool(const QString& text)
{
    // at(0) needs a character, so empty text is answered first. "True" and "yes" give true, "1"
    // gives false.
    if (text.isEmpty())
        return false;
    const QChar c = text.at(0).toUpper();
    return c == u'T' || c == u'Y';
}

double TextToFloat(const QString& text)
{
    double v = 0;
    if (!plat::TextToFloat(text, v) || !std::isfinite(v))
        throw Exception(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return v;
}

std::int32_t TextToInteger(const QString& text)
{
    std::int32_t v = 0;
    if (!plat::TextToInt(text, v))
        throw Exception(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return v;
}

int TextToFontStyle(const QString& text)
{
    int style = 0;
    const QString upper = plat::UpperCaseAscii(text);
    if (upper.contains(u'B'))
        style |= fsBold;
    if (upper.contains(u'I'))
        style |= fsItalic;
    if (upper.contains(u'U'))
        style |= fsUnderline;
    if (upper.contains(u'S'))
        style |= fsStrikeOut;
    return style;
}

// Style 5 gives "BU", which TextToFontStyle turns back into 5; style 0 gives an empty text.
QString FontStyleToText(int style)
{
    QString text;
    if (style & fsBold)
        text += u'B';
    if (style & fsItalic)
        text += u'I';
    if (style & fsUnderline)
        text += u'U';
    if (style & fsStrikeOut)
        text += u'S';
    return text;
}

// ---------------------------------------------------------------------------------------------
// Scope guards

TShapeUpdate::TShapeUpdate(TdtpShape& shape) : FShape(shape), FExceptions(std::uncaught_exceptions())
{
    FShape.BeginUpdate();
}

TShapeUpdate::~TShapeUpdate() noexcept(false)
{
    // Counts are compared, not just tested for zero: a guard created while another error is
    // already unwinding starts from that count and may still raise its own error.
    if (std::uncaught_exceptions() > FExceptions) {
        try {
            FShape.EndUpdate();
        } catch (...) {
        }
        return;
    }
    FShape.EndUpdate();
}

TUndoGroup::TUndoGroup(IdtpShapeDocument* document)
    : FDocument(document), FExceptions(std::uncaught_exceptions())
{
    if (FDocument)
        FDocument->BeginUndo();
}

TUndoGroup::~TUndoGroup() noexcept(false)
{
    if (!FDocument)
        return;
    if (std::uncaught_exceptions() > FExceptions) {
        try {
            FDocument->EndUndo();
        } catch (...) {
        }
        return;
    }
    FDocument->EndUndo();
}

// ---------------------------------------------------------------------------------------------
// Construction

TdtpShape::TdtpShape() = default;

TdtpShape::~TdtpShape() = default;

void TdtpShape::Assign(TdtpShape& source)
{
    // The snapshot is taken first so that assigning a shape to itself keeps its content.
    const QByteArray blob = ShapeToXmlText(source);
    Clear();
    ShapeFromXmlText(*this, blob);
    // Events are paired with children by index, so this has to wait until the snapshot has rebuilt
    // the child list.
    AssignEvents(source);
}

TdtpShape* TdtpShape::GetShapes(int index) const
{
    // Callers such as AssignEvents and ShowPlaceHolder test for this null instead of checking the
    // range themselves.
    if (index < 0 || index >= int(FShapes.size()))
        return nullptr;
    return FShapes[std::size_t(index)].get();
}

void TdtpShape::SetMasterAlpha(int value)
{
    // Clamped before the comparison, so setting 300 on a shape already at 255 changes nothing and
    // records nothing.
    value = ClampByte(value);
    if (value == FMasterAlpha)
        return;
    // The old value is recorded, so this must come before the assignment. Undo sends it back
    // through this setter, which then records the value it replaces.
    RecordIntegerChange(ukProperty, QStringLiteral("MasterAlpha"), FMasterAlpha);
    FMasterAlpha = value;
    Invalidate();
    Changed();
}

void TdtpShape::CollectArchiveNames(QStringList& names)
{
    for (auto& child : FShapes)
        child->CollectArchiveNames(names);
}

// ---------------------------------------------------------------------------------------------
// Undo recording

void TdtpShape::RecordStyleChange(std::uint8_t kind, const QString& name, int style)
{
    RecordPropertyChange(kind, name, FontStyleToText(style));
}

void TdtpShape::RecordFloatChange(std::uint8_t kind, const QString& name, double value)
{
    RecordPropertyChange(kind, name, plat::FloatToText(value));
}

void TdtpShape::RecordIntegerChange(std::uint8_t kind, const QString& name, std::int64_t value)
{
    RecordPropertyChange(kind, name, QString::number(value));
}

void TdtpShape::RecordPropertyChange(std::uint8_t kind, const QString& name, const QString& value)
{
    // The typed recorders end here, with the old value already turned into text. Without a
    // document that takes commands no command is built.
    if (RecordsUndo())
        FileUndoCommand(std::make_unique<TdtpCommand>(kind, FShapeId, name, value));
}

bool TdtpShape::RecordsUndo() const
{
    return FDocument && (FDocument->UndoEnabled() || FDocument->IsUndoing());
}

void TdtpShape::FileUndoCommand(std::unique_ptr<TdtpCommand> command)
{
    if (!FDocument)
        return;
    // The same recording code serves both directions: a setter called by ExecuteUndo while undo is
    // disabled and an undo is running files its old value for redo.
    if (FDocument->UndoEnabled())
        FDocument->AddUndoCommand(std::move(command));
    else if (FDocument->IsUndoing())
        FDocument->AddRedoCommand(std::move(command));
}

// Booleans and enumerations share this recorder, so code that reads an enumeration back must
// accept "False" for 0 and "True" for 1; 2 is written as "2".
void TdtpShape::RecordEnumChange(std::uint8_t kind, const QString& name, int value)
{
    QString text;
    if (value == 0)
        text = QStringLiteral("False");
    else if (value == 1)
        text = QStringLiteral("True");
    else
        text = QString::number(value);
    RecordPropertyChange(kind, name, text);
}

// The order matters: the snapshot copies the streams out of the archive, and only when it was
// really filed may they be deleted here.
void TdtpShape::RecordShapeSnapshot(std::uint8_t kind, TdtpShape* child)
{
    // The data of the child's temporary streams now lives in the command.
    if (FileShapeSnapshot(kind, child))
        DeleteUnsharedTempStreams(*child);
}

bool TdtpShape::FileShapeSnapshot(std::uint8_t kind, TdtpShape* child)
{
    // Only deletions carry a snapshot; another kind, a null child or a document that takes no
    // commands returns false, and the caller then keeps the streams.
    if (kind != ukChildDeleted || !child || !RecordsUndo())
        return false;
    auto data = std::make_unique<plat::MemoryStream>();
    plat::BinaryWriter writer(*data);
    // ExecuteUndo reads these fields in the same order. The child must still be in its parent's
    // list here, or GetIndex would store -1.
    writer.WriteInt32(child->GetIndex());
    writer.WriteInt32(child->ShapeId());
    writer.WriteCountedBytes(ShapeToXmlText(*child));
    // The child's class name travels in Value, where ExecuteUndo looks it up to create the shape
    // again.
    FileUndoCommand(std::make_unique<TdtpCommand>(ukChildDeleted, FShapeId, QStringLiteral("ClassName"),
                                                  child->ClassName(), std::move(data)));
    return true;
}

void TdtpShape::RecordShapeReplace(TdtpShape* child)
{
    const int index = IndexOfShape(child);
    if (index < 0 || !RecordsUndo())
        return;
    // The snapshot goes last, so it is replayed first: the old child comes back at its index before
    // the changed one, pushed to the next, goes. Should the cap push the older record out, Undo then
    // leaves both rather than none.
    TUndoGroup group(FDocument);
    // For a child at index 2 this records 3. Undo first inserts the old child at 2, which pushes
    // the changed one to 3, and then deletes index 3.
    RecordIntegerChange(ukChildInserted, QString(), index + 1);
    FileShapeSnapshot(ukChildDeleted, child);
}

// Searches this shape and then its children depth-first for the shape the command names; the first
// match replays it and ends the search. False means that no shape in this subtree has the id.
bool TdtpShape::ExecuteUndo(TdtpCommand& command)
{
    // Id 0 names no shape, so shapes that never got an id from a document cannot match by
    // accident.
    if (command.ShapeId != 0 && command.ShapeId == FShapeId) {
        switch (command.Kind) {
        case ukProperty:
            // Goes through the ordinary setters, so the value being replaced is recorded in turn.
            SetPropertyByName(command.PropertyName, command.Value);
            break;
        case ukChildInserted:
            // Text that is not a number becomes -1, which DeleteShape ignores.
            DeleteShape(plat::TextToIntDef(command.Value, -1));
            break;
        case ukChildDeleted: {
            if (!command.Data)
                break;
            command.Data->SetPosition(0);
            plat::BinaryReader reader(*command.Data);
            const std::int32_t index = reader.ReadInt32();
            const std::int32_t id = reader.ReadInt32();
            const QByteArray blob = reader.ReadCountedBytes(reader.Remaining());
            auto shape = FindShapeClass(command.Value).Create();
            TdtpShape* raw = shape.get();
            // Inserted before its content is loaded, because ShapeFromXmlText writes the carried
            // streams into the archive of the shape's document, and the shape has that document
            // only once it is in the list.
            InsertShape(index, std::move(shape));
            ShapeFromXmlText(*raw, blob);
            // Joining the document gave the shape a new id. Its former one is put back so that
            // other commands in the lists that name this shape still find it.
            raw->SetShapeId(id);
            break;
        }
        default:
            break;
        }
        return true;
    }
    for (std::size_t i = 0; i < FShapes.size(); ++i)
        if (FShapes[i]->ExecuteUndo(command))
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Events, notices, simple setters

void TdtpShape::AssignEvents(const TdtpShape& source)
{
    OnChange = source.OnChange;
    OnEdit = source.OnEdit;
    OnBoundsChange = source.OnBoundsChange;
    // The two child lists may differ in length; only positions present in both are paired, and a
    // pair of different classes is skipped.
    const int n = std::min(GetShapeCount(), source.GetShapeCount());
    for (int i = 0; i < n; ++i) {
        TdtpShape* mine = GetShapes(i);
        const TdtpShape* theirs = source.GetShapes(i);
        if (mine && theirs && mine->ClassName() == theirs->ClassName())
            mine->AssignEvents(*theirs);
    }
}

void TdtpShape::Changed()
{
    // Loading is not an edit: it neither marks the shape modified nor calls the handlers.
    if (FDocument && FDocument->IsLoading())
        return;
    SetModified(true);
    // The modified flag is already set at this point; only the notices wait for the outermost
    // EndUpdate.
    if (FUpdateCount > 0) {
        FPendingChange = true;
        return;
    }
    // Cleared before the handlers run, or a BeginUpdate/EndUpdate pair inside a handler would
    // announce the same change again.
    FPendingChange = false;
    if (OnChange)
        OnChange(this);
    if (FDocument)
        FDocument->ShapeChanged(this);
}

void TdtpShape::EndUpdate()
{
    // Calls nest: with a count of 2 the first EndUpdate leaves 1 and stays silent, the second
    // reaches 0 and sends one notice for all changes in between. A surplus call resets the count
    // to 0 before raising, so later pairs still balance.
    if (--FUpdateCount < 0) {
        FUpdateCount = 0;
        throw Exception(QStringLiteral("EndUpdate called more often than BeginUpdate"));
    }
    if (FUpdateCount == 0 && FPendingChange)
        Changed();
}

void TdtpShape::DoEdit()
{
    if (OnEdit)
        OnEdit(this);
}

void TdtpShape::ReportLoadError(const QString& text)
{
    if (FDocument)
        FDocument->LoadError(this, text);
}

void TdtpShape::SetDocument(IdtpShapeDocument* document)
{
    if (document == FDocument)
        return;
    FDocument = document;
    // Each time a shape joins a document it gets a new id, even when it comes back to one it had
    // left. A detached shape keeps its last id. The children follow below, each with an id of its
    // own.
    if (FDocument)
        FShapeId = FDocument->NextShapeId();
    Invalidate();
    for (auto& child : FShapes)
        child->SetDocument(document);
}

// The two values travel in opposite directions: true goes up to the parents and the document,
// false goes down to the children.
void TdtpShape::SetModified(bool value)
{
    if (value != FModified) {
        FModified = value;
        if (!value)
            for (auto& child : FShapes)
                child->SetModified(false);
    }
    // Outside the test for a change on purpose: a shape that is already modified still reports
    // upwards, so a document whose own flag was reset in the meantime is marked again.
    if (value) {
        if (FParent)
            FParent->SetModified(true);
        if (FDocument)
            FDocument->SetModified(true);
    }
}

void TdtpShape::SetName(const QString& text)
{
    if (text == FName)
        return;
    FName = text;
    Changed();
}

// Sets only the back pointer, which does not own the parent. The caller keeps the child list in
// step, as AddShape and DeleteShape do.
void TdtpShape::SetParentShape(TdtpShape* shape)
{
    if (shape == FParent)
        return;
    FParent = shape;
    Invalidate();
}

// The entry point for replayed property commands. A name that matches none of the tests is ignored
// without an error, while a known name with unreadable text raises Exception.
void TdtpShape::SetPropertyByName(const QString& name, const QString& value)
{
    if (plat::SameText(name, u"DocLeft"))
        SetDocLeft(float(TextToFloat(value)));
    if (plat::SameText(name, u"DocTop"))
        SetDocTop(float(TextToFloat(value)));
    if (plat::SameText(name, u"DocWidth"))
        SetDocWidth(float(TextToFloat(value)));
    if (plat::SameText(name, u"DocHeight"))
        SetDocHeight(float(TextToFloat(value)));
    if (plat::SameText(name, u"DocAngle"))
        SetDocAngle(float(TextToFloat(value)));
    if (plat::SameText(name, u"MasterAlpha")) {
        // Read as 64 bits and then clamped, so "3000000000" gives 255 instead of failing as too
        // large for an int.
        std::int64_t v = 0;
        if (!plat::TextToInt64(value, v))
            throw Exception(QStringLiteral("'%1' is not a valid integer value").arg(value));
        SetMasterAlpha(ClampByte(v));
    }
}

void TdtpShape::SetAllowSelect(bool value)
{
    if (value == FAllowSelect)
        return;
    InvalidateScreen();
    FAllowSelect = value;
    InvalidateScreen();
}

void TdtpShape::SetAnchors(std::uint16_t value)
{
    // Keeps the nine defined bits before comparing: 0x261 becomes 0x61 = 97, the default set, and
    // on a shape with default anchors counts as no change.
    value &= 0x1FF;
    if (value == FAnchors)
        return;
    FAnchors = value;
    Changed();
}

void TdtpShape::SetAspectRatio(float value)
{
    // A negative, infinite or NaN ratio is dropped and the old one stays; 0 is accepted and leaves
    // the size free.
    if (std::isfinite(value) && value >= 0)
        FAspectRatio = value;
}

void TdtpShape::SetTag(std::int32_t value)
{
    if (value == FTag)
        return;
    FTag = value;
    Changed();
}

void TdtpShape::SetSelected(bool value)
{
    // Only selecting is refused; a selected shape can still be deselected after AllowSelect was
    // turned off.
    if (value && !FAllowSelect)
        return;
    if (value == FSelected)
        return;
    FSelected = value;
    if (FDocument)
        FDocument->SelectionChanged(this);
    InvalidateScreen();
}

void TdtpShape::SetVisible(bool value)
{
    if (value == FVisible)
        return;
    // Deselected while still visible, so a hidden shape does not stay selected. Showing it again
    // does not restore the selection.
    if (!value)
        SetSelected(false);
    FVisible = value;
    Invalidate();
    Changed();
}

void TdtpShape::SetGrouped(bool value)
{
    if (value == FGrouped)
        return;
    FGrouped = value;
    UpdateShape();
}

void TdtpShape::SetPreserveAspect(bool value)
{
    if (value == FPreserveAspect)
        return;
    // The ratio is taken from the size at this moment; turning the option off leaves the stored
    // ratio as it is.
    if (value)
        LockAspectRatio();
    FPreserveAspect = value;
}

void TdtpShape::LockAspectRatio()
{
    FPreserveAspect = true;
    // A box of 40 by 30 gives 1.333. The height is tested first, so there is no division by zero.
    const double ratio = FDocHeight > 0 ? double(FDocWidth) / FDocHeight : 0.0;
    // A box without height has no ratio to keep: 0 leaves the size free.
    FAspectRatio = std::isfinite(ratio) && ratio > 0 ? float(ratio) : 0.0f;
}

void TdtpShape::SetFlipped(bool value)
{
    SetTurnFlag(FFlipped, value);
}

void TdtpShape::SetMirrored(bool value)
{
    SetTurnFlag(FMirrored, value);
}

// The flag is a reference to FFlipped or FMirrored. A shape at 30 degrees turns to -30, the same
// as 330, and switching the flag back negates the angle again and returns it to 30.
void TdtpShape::SetTurnFlag(bool& flag, bool value)
{
    if (value == flag)
        return;
    flag = value;
    // A mirrored shape turns the other way about its centre.
    SetDocAngleCentered(-FDocAngle);
    Refresh();
    Changed();
}

bool TdtpShape::GetShowHint() const
{
    // Only a shape that follows its parent's setting asks the document; without a document its own
    // flag decides.
    if (FParentShowHint && FDocument)
        return FDocument->ShowHint();
    return FShowHint;
}

void TdtpShape::SetShowHint(bool value)
{
    if (value == FShowHint)
        return;
    FShowHint = value;
    FParentShowHint = false;
}

void TdtpShape::InvalidateScreen()
{
    if (FDocument)
        FDocument->InvalidateRect(GetScreenBounds());
}

void TdtpShape::BeginEdit()
{
    DoEdit();
    // A plain shape has nothing to edit in place.
    if (FDocument)
        FDocument->EndShapeEdit(false);
}

void TdtpShape::EditMouseDown(bool, bool, bool, bool, int, int) {}
void TdtpShape::EditMouseMove(bool, bool, bool, bool, int, int) {}
void TdtpShape::EditMouseUp(bool, bool, bool, bool, int, int) {}

int TdtpShape::GetIndex() const
{
    return FParent ? FParent->IndexOfShape(this) : -1;
}

int TdtpShape::Depth() const
{
    int depth = 0;
    // A shape without a parent has depth 0. LoadFromXmlNode compares this count with
    // kMaxShapeDepth.
    for (const TdtpShape* p = FParent; p; p = p->FParent)
        ++depth;
    return depth;
}

// ---------------------------------------------------------------------------------------------
// Child list

int TdtpShape::AddShape(std::unique_ptr<TdtpShape> shape)
{
    if (!shape)
        return -1;
    const int index = int(FShapes.size());
    // Recorded before the insertion: with three children the new one gets index 3, and Undo
    // deletes index 3.
    RecordIntegerChange(ukChildInserted, QString(), index);
    TdtpShape* raw = shape.get();
    FShapes.push_back(std::move(shape));
    raw->SetDocument(FDocument);
    raw->SetParentShape(this);
    Invalidate();
    Changed();
    return index;
}

void TdtpShape::InsertShape(int index, std::unique_ptr<TdtpShape> shape)
{
    if (!shape)
        return;
    // Clamped before recording, so Undo deletes the place really used: in a list of three, 99
    // becomes 3 (append) and -1 becomes 0.
    index = std::clamp(index, 0, int(FShapes.size()));
    RecordIntegerChange(ukChildInserted, QString(), index);
    TdtpShape* raw = shape.get();
    FShapes.insert(FShapes.begin() + index, std::move(shape));
    raw->SetParentShape(this);
    raw->SetDocument(FDocument);
    Invalidate();
    Changed();
}

// The steps depend on their order: the snapshot needs the child in its place in the list, the
// notices need its document pointer, and only then is it detached, removed from the list and
// freed.
void TdtpShape::DeleteShape(int index)
{
    if (index < 0 || index >= int(FShapes.size()))
        return;
    TdtpShape* child = FShapes[std::size_t(index)].get();
    RecordShapeSnapshot(ukChildDeleted, child);
    Invalidate();
    // Also covers the case in which no undo record was filed and RecordShapeSnapshot therefore
    // left the streams alone.
    DeleteUnsharedTempStreams(*child);
    // Has to come before SetDocument(nullptr), since the selection notice goes out through the
    // child's document pointer.
    child->SetSelected(false);
    if (FDocument)
        FDocument->ShapeDestroyed(child);
    child->SetParentShape(nullptr);
    child->SetDocument(nullptr);
    // Handlers above may have changed the list: find the child again.
    const int at = IndexOfShape(child);
    if (at >= 0) {
        // Moved out before the erase, so the child's destructor runs at the end of this block,
        // when the list no longer has an entry for it.
        std::unique_ptr<TdtpShape> owned = std::move(FShapes[std::size_t(at)]);
        FShapes.erase(FShapes.begin() + at);
    }
    Changed();
}

void TdtpShape::ClearShapes()
{
    while (!FShapes.empty()) {
        const std::size_t before = FShapes.size();
        DeleteShape(0);
        // Handlers called by DeleteShape may add shapes. If the list did not shrink, the loop
        // stops rather than run for ever. Unlike Clear, this also removes built-in children.
        if (FShapes.size() >= before)
            break;
    }
}

void TdtpShape::ExchangeShapes(int i, int j)
{
    const int n = int(FShapes.size());
    if (i == j || i < 0 || j < 0 || i >= n || j >= n)
        return;
    std::swap(FShapes[std::size_t(i)], FShapes[std::size_t(j)]);
    FShapes[std::size_t(i)]->Invalidate();
    FShapes[std::size_t(j)]->Invalidate();
    Changed();
}

// Does the same detaching as DeleteShape, but the document gets no ShapeDestroyed call and the
// shape is handed to the caller. Null comes back for a shape that is not a direct child.
std::unique_ptr<TdtpShape> TdtpShape::ExtractShape(TdtpShape* shape)
{
    if (!shape || IndexOfShape(shape) < 0)
        return nullptr;
    // An extracted shape lives on (grouping moves shapes this way): its streams stay with it.
    FileShapeSnapshot(ukChildDeleted, shape);
    Invalidate();
    shape->SetSelected(false);
    shape->SetParentShape(nullptr);
    shape->SetDocument(nullptr);
    std::unique_ptr<TdtpShape> owned;
    // Looked up again because the notices above may have changed the list; if the shape has gone
    // from it meanwhile, the result is null.
    const int at = IndexOfShape(shape);
    if (at >= 0) {
        owned = std::move(FShapes[std::size_t(at)]);
        FShapes.erase(FShapes.begin() + at);
    }
    Changed();
    return owned;
}

int TdtpShape::IndexOfShape(const TdtpShape* shape) const
{
    if (!shape)
        return -1;
    for (std::size_t i = 0; i < FShapes.size(); ++i)
        if (FShapes[i].get() == shape)
            return int(i);
    return -1;
}

// Returns the index the child had before removal, or -1 when it is not in the list.
int TdtpShape::RemoveShape(TdtpShape* shape)
{
    const int index = IndexOfShape(shape);
    if (index >= 0)
        DeleteShape(index);
    return index;
}

void TdtpShape::Clear()
{
    // Joins the notices of all the deletions into one, sent when the guard goes out of scope.
    TShapeUpdate update(*this);
    // Built-in children sit at the lowest indexes and stay.
    for (int i = int(FShapes.size()) - 1; i >= 0; --i) {
        // A handler may have removed more than one child during a deletion, so an index now past
        // the end is skipped.
        if (i >= int(FShapes.size()))
            continue;
        // With a built-in child at 0 and two others, indexes 2 and 1 go and the loop stops at 0. A
        // built-in child placed higher would also keep those below it.
        if (FShapes[std::size_t(i)]->BuiltIn())
            break;
        DeleteShape(i);
    }
}

void TdtpShape::AddPlaceHolder()
{
    // The placeholder class comes with the selection handles; without it there is nothing to add.
    if (!IsShapeClassRegistered(QStringLiteral("TdtpPlaceHolder")))
        return;
    auto holder = FindShapeClass(QStringLiteral("TdtpPlaceHolder")).Create();
    TdtpShape* raw = holder.get();
    // Index 0 is where ShowPlaceHolder looks for it, and it keeps built-in children at the low
    // end, as Clear expects.
    InsertShape(0, std::move(holder));
    raw->SetDocSize(40, 30);
    raw->SetAnchors(akSizeXProp | akSizeYProp | akLeftLock | akTopLock);
    raw->SetBuiltIn(true);
    FitToChildren();
}

void TdtpShape::ShowPlaceHolder(bool visible)
{
    TdtpShape* first = GetShapes(0);
    if (first && first->ClassName() == QLatin1String("TdtpPlaceHolder"))
        first->SetVisible(visible);
}

namespace {

// Puts the previous storage mode back however the copy ends.
class TStorageModeRestore {
public:
    // Reads the mode when constructed, so it must be created before the mode is changed.
    explicit TStorageModeRestore(TdtpShape& shape) : FShape(shape), FMode(shape.GetImageStorage()) {}
    ~TStorageModeRestore()
    {
        // An exception that left this destructor would end the program, so a failure to restore
        // the mode is swallowed.
        try {
            FShape.SetImageStorage(FMode);
        } catch (...) {
        }
    }
    TStorageModeRestore(const TStorageModeRestore&) = delete;
    TStorageModeRestore& operator=(const TStorageModeRestore&) = delete;

private:
    TdtpShape& FShape;
    TdtpStorageMode FMode;
};

} // namespace

std::unique_ptr<TdtpShape> TdtpShape::Clone()
{
    TXmlDocument xml;
    TXmlNode root = xml.CreateRoot("shape");
    {
        TStorageModeRestore restore(*this);
        // Image data is written into the XML itself, so the copy does not need this shape's
        // archive.
        SetImageStorage(smEmbedded);
        SaveToXmlNode(root);
    }
    // By now the storage mode is back. The copy has no parent, document or events, and a class
    // that is not registered comes back as a plain TdtpShape.
    return CreateShapeFromXml(FindShapeClass(ClassName()), root);
}

// ---------------------------------------------------------------------------------------------
// XML

void TdtpShape::SaveToXmlNode(TXmlNode node)
{
    if (!node)
        return;
    // The defaults passed below have to agree with those in LoadFromXmlNode, or a value left out
    // as default would load as something else.
    node.WriteString("ClassName", ClassName());
    node.WriteBool("AllowResize", FAllowResize, true);
    node.WriteBool("AllowMove", FAllowMove, true);
    node.WriteBool("AllowRotate", FAllowRotate, true);
    node.WriteBool("AllowSelect", FAllowSelect, true);
    node.WriteBool("AllowDelete", FAllowDelete, true);
    node.WriteBool("AllowEdit", FAllowEdit, true);
    // Created even when no bit is set, because the loader treats a missing element as "keep the
    // present anchors". The default set 97 is bits 0, 5 and 6: default, LeftLock and TopLock.
    TXmlNode anchors = node.NodeFindOrCreate("Anchors");
    for (int bit = 0; bit < 9; ++bit)
        anchors.WriteBool(kAnchorNames[bit], (FAnchors >> bit) & 1, false);
    node.WriteSingle("AspectRatio", FAspectRatio, 0);
    node.WriteSingle("CurbLeft", FCurbs.Left, 0);
    node.WriteSingle("CurbTop", FCurbs.Top, 0);
    node.WriteSingle("CurbRight", FCurbs.Right, 0);
    node.WriteSingle("CurbBottom", FCurbs.Bottom, 0);
    node.WriteSingle("ConstraintMinHeight", FConstraints.MinHeight, 0);
    node.WriteSingle("ConstraintMinWidth", FConstraints.MinWidth, 0);
    node.WriteSingle("ConstraintMaxHeight", FConstraints.MaxHeight, 0);
    node.WriteSingle("ConstraintMaxWidth", FConstraints.MaxWidth, 0);
    node.WriteSingle("DocAngle", FDocAngle, 0);
    node.WriteSingle("DocLeft", FDocLeft, 0);
    node.WriteSingle("DocTop", FDocTop, 0);
    node.WriteSingle("DocHeight", FDocHeight, 0);
    node.WriteSingle("DocWidth", FDocWidth, 0);
    node.WriteBool("Flipped", FFlipped, false);
    node.WriteBool("Grouped", FGrouped, false);
    node.WriteBool("Mirrored", FMirrored, false);
    node.WriteString("Name", FName);
    node.WriteBool("PreserveAspect", FPreserveAspect, false);
    node.WriteInteger("Tag", FTag, 0);
    node.WriteBool("Visible", FVisible, true);
    node.WriteHex("MasterAlpha", std::uint32_t(FMasterAlpha), 2, 255);
    // Children are written in list order, numbered from 1; LoadChildren rebuilds the list in the
    // order of the elements.
    for (std::size_t i = 0; i < FShapes.size(); ++i)
        FShapes[i]->SaveToXmlNode(node.NodeNewIndexed("Shape", int(i) + 1));
    if (FDocument)
        FDocument->ShapeSaveAdditionalInfo(this, node);
}

void TdtpShape::LoadFromXmlNode(TXmlNode node)
{
    // Runs before the checks, so a missing node raises with the shape already emptied of its
    // children, built-in ones aside.
    Clear();
    if (!node)
        throw Exception(QStringLiteral("XML Node is not assigned"));
    // Works because LoadChildren adds a child to its parent before loading it. With a limit of
    // 256, a child that has 256 ancestors raises, and its parent's LoadChildren reports the error
    // and removes it.
    if (Depth() >= kMaxShapeDepth)
        throw Exception(QStringLiteral("Shapes are nested too deeply"));
    // The fields are set directly, not through their setters, so loading records no undo steps and
    // sends no notice for each value.
    FAllowResize = node.ReadBool("AllowResize", true);
    FAllowRotate = node.ReadBool("AllowRotate", true);
    FAllowSelect = node.ReadBool("AllowSelect", true);
    FAllowDelete = node.ReadBool("AllowDelete", true);
    FAllowEdit = node.ReadBool("AllowEdit", true);
    FAllowMove = node.ReadBool("AllowMove", true);
    // A negative ratio becomes 0, which leaves the size free.
    FAspectRatio = std::max(0.0f, ReadFiniteSingle(node, "AspectRatio", 0));
    FCurbs.Left = ReadFiniteSingle(node, "CurbLeft", 0);
    FCurbs.Top = ReadFiniteSingle(node, "CurbTop", 0);
    FCurbs.Right = ReadFiniteSingle(node, "CurbRight", 0);
    FCurbs.Bottom = ReadFiniteSingle(node, "CurbBottom", 0);
    if (TXmlNode anchors = node.NodeByName("Anchors")) {
        std::uint16_t set = 0;
        for (int bit = 0; bit < 9; ++bit)
            if (anchors.ReadBool(kAnchorNames[bit], false))
                set |= std::uint16_t(1u << bit);
        FAnchors = set;
    }
    FConstraints.MinHeight = ReadFiniteSingle(node, "ConstraintMinHeight", 0);
    FConstraints.MinWidth = ReadFiniteSingle(node, "ConstraintMinWidth", 0);
    FConstraints.MaxHeight = ReadFiniteSingle(node, "ConstraintMaxHeight", 0);
    FConstraints.MaxWidth = ReadFiniteSingle(node, "ConstraintMaxWidth", 0);
    // Stores the cosine and sine along with the angle; assigning FDocAngle alone would leave them
    // out of step.
    StoreAngle(ReadFiniteSingle(node, "DocAngle", 0));
    FDocLeft = ReadFiniteSingle(node, "DocLeft", 0);
    FDocTop = ReadFiniteSingle(node, "DocTop", 0);
    FDocHeight = ReadFiniteSingle(node, "DocHeight", 0);
    // Keeps the height as read, while FDocHeight may change later.
    FLoadedHeight = FDocHeight;
    FDocWidth = ReadFiniteSingle(node, "DocWidth", 0);
    FFlipped = node.ReadBool("Flipped", false);
    FMirrored = node.ReadBool("Mirrored", false);
    FName = node.ReadString("Name");
    FGrouped = node.ReadBool("Grouped", false);
    FPreserveAspect = node.ReadBool("PreserveAspect", false);
    FTag = node.ReadInteger("Tag", 0);
    FVisible = node.ReadBool("Visible", true);
    FMasterAlpha = ClampByte(node.ReadInteger("MasterAlpha", 255));
    LoadChildren(node);
    if (FDocument)
        FDocument->ShapeLoadAdditionalInfo(this, node);
}

void TdtpShape::LoadChildren(TXmlNode node)
{
    const std::vector<TXmlNode> elements = node.Nodes("Shape");
    for (std::size_t i = 0; i < elements.size(); ++i) {
        TdtpShape* child = nullptr;
        bool appended = false;
        try {
            const TdtpShapeClass shapeClass = FindShapeClass(elements[i].ReadClassName());
            // Clear left the built-in children, and they take the first elements: with one
            // built-in child and three elements, element 0 goes into it and the other two are
            // appended. A built-in child keeps its own class, whatever the element names.
            if (int(i) < GetShapeCount()) {
                // A built-in child made by the constructor takes the element.
                child = GetShapes(int(i));
            } else {
                auto shape = shapeClass.Create();
                child = shape.get();
                // Added before loading, so that the child knows its depth and document while it
                // reads its element.
                AddShape(std::move(shape));
                appended = true;
            }
            child->LoadFromXmlNode(elements[i]);
            child->Loaded();
        } catch (const Exception& e) {
            // One bad element does not stop the load: the error is reported and the loop goes on
            // with the next sibling.
            ReportLoadError(e.Message());
            // Only a child this step appended goes; a built-in child stays with what it has read.
            if (appended) {
                // Searched by pointer, since handlers may have moved or removed the child since it
                // was appended.
                const int at = IndexOfShape(child);
                if (at >= 0)
                    DeleteShape(at);
            }
        }
    }
}
