/*
 * Exercises how a shape stores itself, owns its children and reports to its document. The fixture
 * registers the test classes before each test and supplies a stub document, whose UndoList,
 * RedoList, Errors and Destroyed lists hold the traces the tests read back. Trees come from
 * MakeRoot, which attaches the document before adding children. Whole shapes are compared through
 * their XML text, so a value that XML does not carry, such as the id, is checked separately. Undo
 * tests change the tree, inspect the recorded command, replay it and look at its reverse.
 */
#include "engine/shape/dtp_shape.h"
#include "platform/binary_io.h"
#include "platform/exception.h"
#include "tests/engine/shape/shape_test_support.h"

#include <gtest/gtest.h>

using namespace shapetest;

namespace {

class ShapeBase : public ::testing::Test {
protected:
    // Loading and undoing create children by class name, so the test classes have to be in the
    // registry before a test body runs. Repeating the registration for each test is harmless, as
    // RegistryLookups shows.
    void SetUp() override { RegisterTestClasses(); }

    // A root with the document, holding `count` rectangles.
    std::unique_ptr<TdtpShape> MakeRoot(int count)
    {
        auto root = std::make_unique<TdtpShape>();
        root->SetDocument(&Doc);
        // Roots takes a plain pointer while the caller owns the tree. A root held in a test body
        // dies before the fixture, so Doc outlives it.
        Doc.Roots = {root.get()};
        for (int i = 0; i < count; ++i) {
            auto child = std::make_unique<TRectShape>();
            // The boxes start 10 apart and are 20 wide, so neighbours overlap: r0 spans 0 to 20
            // and r1 spans 10 to 30.
            child->SetDocBounds(float(10 * i), 5, 20, 10);
            child->SetName(QStringLiteral("r%1").arg(i));
            root->AddShape(std::move(child));
        }
        // The children were added with the document attached, so this has to come after the loop.
        // Tests can then count their own commands from index 0.
        Doc.UndoList.clear();
        return root;
    }

    static QByteArray Xml(TdtpShape& shape)
    {
        // The output has no line breaks or indentation, which lets tests spell out the expected
        // text exactly and compare two shapes byte for byte.
        TXmlDocument xml;
        shape.SaveToXmlNode(xml.CreateRoot("shape"));
        return xml.SaveToBytes(false);
    }

    static void Load(TdtpShape& shape, const char* text)
    {
        // The XML document lives only for this call, so what a test sees afterwards is what the
        // shape took over while loading.
        TXmlDocument xml;
        xml.LoadFromBytes(QByteArray(text));
        shape.LoadFromXmlNode(xml.Root());
    }

    TStubDocument Doc;
};

// Position, size, name and alpha are left out while they hold their defaults. ClassName and
// Anchors are written even for a new shape, so this text is the smallest one a shape saves.
TEST_F(ShapeBase, NewShapeWritesClassNameAndDefaultAnchorsOnly)
{
    TdtpShape shape;
    EXPECT_EQ(Xml(shape),
              QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><shape><ClassName>TdtpShape</ClassName>"
                         "<Anchors><default>True</default><LeftLock>True</LeftLock>"
                         "<TopLock>True</TopLock></Anchors></shape>"));
}

// The setters run in a different order from the expected keys, so the key order belongs to the
// writer. Changing it, or adding a key that is written at its default value, breaks this list.
TEST_F(ShapeBase, KeysAreWrittenInOrderAndReadBack)
{
    TdtpShape shape;
    shape.SetAllowMove(false);
    shape.SetAllowEdit(false);
    shape.SetAnchors(akRightLock);
    shape.SetCurbs(1, 2, 3, 4);
    shape.Constraints().MaxWidth = 90;
    shape.SetDocBoundsAngle(1.5f, 2.5f, 30, 20, 45);
    shape.SetAspectRatio(1.5f);
    shape.SetName(QStringLiteral("Star 1"));
    shape.SetTag(7);
    shape.SetMasterAlpha(128);
    shape.SetFlipped(true);
    TXmlDocument xml;
    TXmlNode root = xml.CreateRoot("shape");
    shape.SaveToXmlNode(root);
    QStringList names;
    for (const TXmlNode& n : root.Elements())
        names << n.Name();
    // DocHeight comes before DocWidth, and of the four size constraints just the one that was set
    // appears.
    EXPECT_EQ(names.join(u','),
              QStringLiteral("ClassName,AllowMove,AllowEdit,Anchors,AspectRatio,CurbLeft,CurbTop,"
                             "CurbRight,CurbBottom,ConstraintMaxWidth,DocAngle,DocLeft,DocTop,"
                             "DocHeight,DocWidth,Flipped,Name,Tag,MasterAlpha"));
    // The alpha byte is written in hexadecimal with a dollar sign: 128 is $80. The reader takes
    // both this form and plain decimals.
    EXPECT_EQ(root.ReadString("MasterAlpha"), QStringLiteral("$80"));

    TdtpShape copy;
    // Loading happens from the same nodes that were just written. Comparing the XML of both shapes
    // covers all saved keys at once, and the getters below guard against a key that is saved and
    // loaded wrongly in matching ways.
    copy.LoadFromXmlNode(root);
    EXPECT_EQ(Xml(copy), Xml(shape));
    EXPECT_EQ(copy.MasterAlpha(), 128);
    EXPECT_EQ(copy.Anchors(), akRightLock);
    EXPECT_FLOAT_EQ(copy.LoadedHeight(), 20);
    EXPECT_FALSE(copy.AllowMove());
}

TEST_F(ShapeBase, AnchorsAndByteValuesOnLoad)
{
    struct Case {
        const char* xml;
        std::uint16_t anchors;
        int alpha;
    };
    // A missing Anchors element keeps the defaults, while an empty one clears every anchor.
    // Element names match without regard to case. Alpha is limited to 0..255, so 300 gives 255 and
    // -7 gives 0; $FFFFFFFF also ends at 0, as it would when read as the 32-bit value -1.
    const Case cases[] = {
        {"<shape/>", kDefaultAnchors, 255},
        {"<shape><Anchors/></shape>", 0, 255},
        {"<shape><anchors><bottomlock>yes</bottomlock><PosXProp>False</PosXProp></anchors></shape>",
         akBottomLock, 255},
        {"<shape><MasterAlpha>$80</MasterAlpha></shape>", kDefaultAnchors, 128},
        {"<shape><MasterAlpha>300</MasterAlpha></shape>", kDefaultAnchors, 255},
        {"<shape><MasterAlpha>-7</MasterAlpha></shape>", kDefaultAnchors, 0},
        {"<shape><MasterAlpha>$FFFFFFFF</MasterAlpha></shape>", kDefaultAnchors, 0},
    };
    for (const Case& c : cases) {
        TdtpShape shape;
        Load(shape, c.xml);
        EXPECT_EQ(shape.Anchors(), c.anchors) << c.xml;
        EXPECT_EQ(shape.MasterAlpha(), c.alpha) << c.xml;
    }
}

// 1e400 is beyond the range of a double and nan is not a number, so both fields keep their initial
// 0. The angle is finite and is brought into one turn: -90 + 360 = 270. One bad value does not
// stop the others from loading.
TEST_F(ShapeBase, NonFiniteAndOutOfRangeGeometryIsNotStored)
{
    TdtpShape shape;
    Load(shape, "<shape><DocWidth>1e400</DocWidth><DocLeft>nan</DocLeft><DocAngle>-90</DocAngle></shape>");
    EXPECT_EQ(shape.DocWidth(), 0);
    EXPECT_EQ(shape.DocLeft(), 0);
    EXPECT_EQ(shape.DocAngle(), 270);
}

TEST_F(ShapeBase, NilNodeRaises)
{
    TdtpShape shape;
    // A try block is used instead of EXPECT_THROW because the message is checked too. FAIL marks
    // the test as failed if the call returns normally.
    try {
        shape.LoadFromXmlNode(TXmlNode());
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("XML Node is not assigned"));
    }
}

TEST_F(ShapeBase, RegistryLookups)
{
    struct Case {
        const char* name;
        const char* found;
    };
    // Class names match by exact case, unlike property and XML element names. A name that is not
    // found, or an empty one, yields TdtpShape, so callers get a usable class in each of these
    // cases.
    const Case cases[] = {{"TTestRectShape", "TTestRectShape"},
                          {"ttestrectshape", "TdtpShape"},
                          {"TNoSuchShape", "TdtpShape"},
                          {"", "TdtpShape"},
                          {"TdtpShape", "TdtpShape"}};
    for (const Case& c : cases) {
        const TdtpShapeClass cls = FindShapeClass(QString::fromLatin1(c.name));
        EXPECT_EQ(cls.Name, QString::fromLatin1(c.found)) << c.name;
        // Creating an instance as well proves that the registered name and the name the object
        // reports agree, which saving and reloading by ClassName depends on.
        EXPECT_EQ(cls.Create()->ClassName(), QString::fromLatin1(c.found)) << c.name;
    }
    // Registering again adds nothing and keeps the lookups.
    RegisterTestClasses();
    EXPECT_EQ(FindShapeClass("TTestRectShape").Name, QStringLiteral("TTestRectShape"));
}

// The child's class is not registered, so it is created as a plain TdtpShape and its common keys
// are still read. The Index attribute counts from 1, while GetShapes counts from 0. The unknown
// class name on the root element does not matter, since that object already exists.
TEST_F(ShapeBase, UnknownClassKeepsGeometryNameAndChildren)
{
    TdtpShape shape;
    Load(shape, "<shape><ClassName>TGone</ClassName><Shape Index=\"1\"><ClassName>TGone</ClassName>"
                "<DocWidth>12</DocWidth><Name>kid</Name></Shape></shape>");
    ASSERT_EQ(shape.GetShapeCount(), 1);
    EXPECT_EQ(shape.GetShapes(0)->ClassName(), QStringLiteral("TdtpShape"));
    EXPECT_EQ(shape.GetShapes(0)->DocWidth(), 12);
    EXPECT_EQ(shape.GetShapes(0)->Name(), QStringLiteral("kid"));
}

TEST_F(ShapeBase, UpdatesDeferChangeNotices)
{
    TdtpShape shape;
    int changes = 0;
    shape.OnChange = [&](TdtpShape*) { ++changes; };
    try {
        // No update is open here, so closing one is an error rather than a silent drop of the
        // counter below zero.
        shape.EndUpdate();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("EndUpdate called more often than BeginUpdate"));
    }
    {
        // The guard holds notices back until its scope ends, then the three Changed calls come out
        // as a single OnChange. That is why the count is still 0 inside the block and 1 right
        // after it.
        TShapeUpdate update(shape);
        shape.Changed();
        shape.Changed();
        shape.Changed();
        EXPECT_EQ(changes, 0);
    }
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(shape.Modified());

    // While the document loads nothing is announced.
    shape.SetDocument(&Doc);
    // The flag is set after attaching, and the count stays at 1, so neither joining a document nor
    // a change during loading reaches the handler.
    Doc.Loading = true;
    shape.Changed();
    EXPECT_EQ(changes, 1);
}

TEST_F(ShapeBase, SetPropertyByNameIgnoresCase)
{
    TdtpShape shape;
    struct Case {
        const char* name;
        const char* value;
    };
    // A decimal comma is accepted like a point, an unknown name is ignored without an exception,
    // and the limits match those used on load: 999 becomes 255 and -90 becomes 270.
    const Case cases[] = {{"docleft", "12.5"},    {"DOCTOP", "3,25"},  {"DocWidth", "40"},
                          {"masteralpha", "999"}, {"DocAngle", "-90"}, {"Unknown", "x"}};
    for (const Case& c : cases)
        shape.SetPropertyByName(QString::fromLatin1(c.name), QString::fromLatin1(c.value));
    EXPECT_FLOAT_EQ(shape.DocLeft(), 12.5f);
    EXPECT_FLOAT_EQ(shape.DocTop(), 3.25f);
    EXPECT_FLOAT_EQ(shape.DocWidth(), 40);
    EXPECT_EQ(shape.MasterAlpha(), 255);
    EXPECT_FLOAT_EQ(shape.DocAngle(), 270);
    // Unreadable or infinite numbers raise here, whereas the same kind of value in XML is skipped
    // quietly.
    EXPECT_THROW(shape.SetPropertyByName("DocLeft", "abc"), Exception);
    EXPECT_THROW(shape.SetPropertyByName("DocLeft", "inf"), Exception);
}

// The text "1" does not count as true. Font style letters are read in lower case and written in
// the fixed order B, I, U, S, however the flags were combined.
TEST_F(ShapeBase, TextConversions)
{
    EXPECT_TRUE(TextToBool("yes"));
    EXPECT_TRUE(TextToBool("t"));
    EXPECT_FALSE(TextToBool(""));
    EXPECT_FALSE(TextToBool("1"));
    EXPECT_EQ(TextToFontStyle("bs"), fsBold | fsStrikeOut);
    EXPECT_EQ(FontStyleToText(fsStrikeOut | fsItalic | fsBold | fsUnderline), QStringLiteral("BIUS"));
    EXPECT_EQ(FontStyleToText(0), QString());
}

TEST_F(ShapeBase, SettersRecordOldValues)
{
    auto root = MakeRoot(1);
    TdtpShape* child = root->GetShapes(0);
    child->SetDocLeft(33);
    child->SetMasterAlpha(10);
    // Setting the value it already has records nothing, which is why two commands are expected
    // from three calls.
    child->SetMasterAlpha(10);
    ASSERT_EQ(Doc.UndoList.size(), 2u);
    EXPECT_EQ(Doc.UndoList[0]->PropertyName, QStringLiteral("DocLeft"));
    // Commands hold the value before the change as text. r0 was built at left 0, so that is
    // stored, not the new 33.
    EXPECT_EQ(Doc.UndoList[0]->Value, QStringLiteral("0"));
    EXPECT_EQ(Doc.UndoList[0]->ShapeId, child->ShapeId());
    EXPECT_EQ(Doc.UndoList[1]->Value, QStringLiteral("255"));
    EXPECT_EQ(Doc.UndoGroups, 0);

    // Replaying puts the old value back and records the reverse on the redo list.
    ASSERT_TRUE(Doc.UndoLast(*root));
    EXPECT_EQ(child->MasterAlpha(), 255);
    ASSERT_EQ(Doc.RedoList.size(), 1u);
    EXPECT_EQ(Doc.RedoList[0]->Value, QStringLiteral("10"));
}

TEST_F(ShapeBase, UndoOfDeleteReinsertsAnEqualChild)
{
    auto root = MakeRoot(3);
    TdtpShape* middle = root->GetShapes(1);
    // Deleting the shape leaves `middle` dangling, so its id and XML are copied first for the
    // comparison after the undo.
    const std::int32_t id = middle->ShapeId();
    const QByteArray before = Xml(*middle);
    root->DeleteShape(1);
    EXPECT_EQ(root->GetShapeCount(), 2);
    ASSERT_EQ(Doc.Destroyed.size(), 1u);
    ASSERT_EQ(Doc.UndoList.size(), 1u);
    // The command is addressed to the parent, since the child no longer exists to receive it. Its
    // value names the class to create again.
    const TdtpCommand& command = *Doc.UndoList[0];
    EXPECT_EQ(command.Kind, ukChildDeleted);
    EXPECT_EQ(command.ShapeId, root->ShapeId());
    EXPECT_EQ(command.PropertyName, QStringLiteral("ClassName"));
    EXPECT_EQ(command.Value, QStringLiteral("TTestRectShape"));

    ASSERT_TRUE(Doc.UndoLast(*root));
    ASSERT_EQ(root->GetShapeCount(), 3);
    TdtpShape* back = root->GetShapes(1);
    EXPECT_EQ(back->ClassName(), QStringLiteral("TTestRectShape"));
    // The restored child is a new object with the old id, so commands recorded earlier for that id
    // can still find it. The XML comparison does not cover this.
    EXPECT_EQ(back->ShapeId(), id);
    EXPECT_EQ(Xml(*back), before);
    EXPECT_EQ(back->ParentShape(), root.get());
    EXPECT_EQ(back->Document(), &Doc);

    // The redo list holds the inverse: deleting the child at index 1 again.
    ASSERT_EQ(Doc.RedoList.size(), 1u);
    EXPECT_EQ(Doc.RedoList[0]->Kind, ukChildInserted);
    EXPECT_EQ(Doc.RedoList[0]->Value, QStringLiteral("1"));
    // The inverse needs only an index. Removing index 1 from r0, r1, r2 leaves r0, r2, hence the
    // name r2 at that place.
    EXPECT_TRUE(root->ExecuteUndo(*Doc.RedoList[0]));
    EXPECT_EQ(root->GetShapeCount(), 2);
    EXPECT_EQ(root->GetShapes(1)->Name(), QStringLiteral("r2"));
}

// Bad arguments are answered with -1, nullptr or no effect, never with an exception, in the calls
// made here. After the first exchange the order is r2, r1, r0, which the later index checks build
// on.
TEST_F(ShapeBase, ChildListOperations)
{
    auto root = MakeRoot(3);
    EXPECT_EQ(root->AddShape(nullptr), -1);
    root->ExchangeShapes(0, 2);
    EXPECT_EQ(root->GetShapes(0)->Name(), QStringLiteral("r2"));
    root->ExchangeShapes(0, 5);
    EXPECT_EQ(root->GetShapes(0)->Name(), QStringLiteral("r2"));
    EXPECT_EQ(root->GetShapes(7), nullptr);
    root->DeleteShape(-1);
    root->DeleteShape(3);
    EXPECT_EQ(root->GetShapeCount(), 3);

    TdtpShape* r1 = root->GetShapes(1);
    // Ownership moves to `taken`, so `r1` stays valid. The shape loses its parent and document at
    // once, and a second extraction finds nothing.
    std::unique_ptr<TdtpShape> taken = root->ExtractShape(r1);
    ASSERT_EQ(taken.get(), r1);
    EXPECT_EQ(taken->ParentShape(), nullptr);
    EXPECT_EQ(taken->Document(), nullptr);
    EXPECT_EQ(root->ExtractShape(r1), nullptr);
    EXPECT_EQ(root->RemoveShape(r1), -1);

    // An index past the end appends: r2, r0 are left, so r1 lands at 2. Joining the document again
    // gives r1 the latest id, not the one it had before, because r2 received a later id than r1
    // when the tree was built.
    root->InsertShape(99, std::move(taken));
    EXPECT_EQ(root->IndexOfShape(r1), 2);
    const std::int32_t before = Doc.IdCounter;
    EXPECT_EQ(r1->ShapeId(), before);

    root->GetShapes(0)->SetBuiltIn(true);
    // Clear spares built-in children, while ClearShapes removes them as well.
    root->Clear();
    EXPECT_EQ(root->GetShapeCount(), 1);
    root->ClearShapes();
    EXPECT_EQ(root->GetShapeCount(), 0);
}

// A shape whose colour cannot be read fails to load.
constexpr const char* kBadChild = "<Shape Index=\"1\"><ClassName>TTestRectShape</ClassName><Name>bad</Name>"
                                  "<Color>$zz</Color></Shape>";

// The first child is created and appended before its colour fails to parse. It must not stay in
// the tree half loaded, and its failure must not keep the next sibling from loading.
TEST_F(ShapeBase, FailedAppendedChildIsRemovedAndReported)
{
    auto root = MakeRoot(0);
    TXmlDocument xml;
    xml.LoadFromBytes(
        QByteArray("<shape>") + kBadChild +
        "<Shape Index=\"2\"><ClassName>TTestRectShape</ClassName><Name>good</Name></Shape></shape>");
    root->LoadFromXmlNode(xml.Root());
    ASSERT_EQ(root->GetShapeCount(), 1);
    EXPECT_EQ(root->GetShapes(0)->Name(), QStringLiteral("good"));
    EXPECT_EQ(Doc.Errors.size(), 1u);
}

// A frame whose constructor makes one built-in child.
class TFrameShape : public TdtpShape {
public:
    TFrameShape()
    {
        auto inner = std::make_unique<TRectShape>();
        // The mark is set before the child is added, so the frame holds a built-in shape from the
        // start.
        inner->SetBuiltIn(true);
        inner->SetName(QStringLiteral("inner"));
        AddShape(std::move(inner));
    }
};

// Index 1 refers to the child the constructor already made, so the element is loaded into it
// instead of into a new one. The failure is reported but the child stays, because the frame owns
// it as a fixed part. Its name has become "bad", so values read before the error are kept.
TEST_F(ShapeBase, FailedBuiltInChildIsKept)
{
    TFrameShape frame;
    frame.SetDocument(&Doc);
    TXmlDocument xml;
    xml.LoadFromBytes(QByteArray("<shape>") + kBadChild + "</shape>");
    frame.LoadFromXmlNode(xml.Root());
    ASSERT_EQ(frame.GetShapeCount(), 1);
    EXPECT_TRUE(frame.GetShapes(0)->BuiltIn());
    EXPECT_EQ(frame.GetShapes(0)->Name(), QStringLiteral("bad"));
    EXPECT_EQ(Doc.Errors.size(), 1u);
}

TEST_F(ShapeBase, DeepNestingIsCutWithAnError)
{
    QByteArray text = "<shape>";
    // The input goes past the limit by a clear margin, so the test stays valid if kMaxShapeDepth
    // changes.
    const int levels = kMaxShapeDepth + 50;
    for (int i = 0; i < levels; ++i)
        text += "<Shape><ClassName>TdtpShape</ClassName>";
    for (int i = 0; i < levels; ++i)
        text += "</Shape>";
    text += "</shape>";
    auto root = MakeRoot(0);
    TXmlDocument xml;
    xml.LoadFromBytes(text);
    root->LoadFromXmlNode(xml.Root());
    int depth = 0;
    for (TdtpShape* s = root.get(); s->GetShapeCount() > 0; s = s->GetShapes(0))
        ++depth;
    // The root counts as a level, leaving kMaxShapeDepth - 1 below it. Of the nested elements 51
    // are dropped, yet there is one error, since reading stops at the first level that is too
    // deep.
    EXPECT_EQ(depth, kMaxShapeDepth - 1);
    EXPECT_EQ(Doc.Errors.size(), 1u);
    EXPECT_EQ(Doc.Errors[0], QStringLiteral("Shapes are nested too deeply"));
}

TEST_F(ShapeBase, SnapshotRoundTripWithoutArchive)
{
    auto root = MakeRoot(2);
    TdtpShape* child = root->GetShapes(1);
    child->SetDocAngle(30);
    const QByteArray blob = ShapeToXmlText(*child);
    TRectShape copy;
    ShapeFromXmlText(copy, blob);
    EXPECT_EQ(Xml(copy), Xml(*child));
    // An empty snapshot is accepted and changes nothing, so the angle of 30 from the first load
    // remains.
    ShapeFromXmlText(copy, QByteArray());
    EXPECT_FLOAT_EQ(copy.DocAngle(), 30);
}

TEST_F(ShapeBase, DamagedSnapshotsRaise)
{
    TRectShape shape;
    shape.SetName(QStringLiteral("x"));
    const QByteArray good = ShapeToXmlText(shape);
    // Builds a blob that starts with a chosen 32-bit count followed by raw bytes, so that counts
    // and contents can disagree.
    auto withCount = [&](std::int32_t count, const QByteArray& rest) {
        plat::MemoryStream s;
        plat::BinaryWriter w(s);
        w.WriteInt32(count);
        w.WriteBytes(rest);
        return s.TakeData();
    };
    // The cases lose the last byte, end inside the leading count, give a negative count, promise
    // far more entries than 64 bytes can hold, and end with XML that breaks off inside a tag. Each
    // has to raise an exception; a huge number must not be taken at its word.
    const QByteArray cases[] = {
        good.left(good.size() - 1),
        good.left(3),
        withCount(-1, {}),
        withCount(0x7FFFFFFF, QByteArray(64, 0)),
        withCount(1, QByteArray::fromHex("ffffff7f")),
        withCount(0, QByteArray::fromHex("05000000") + "<shap"),
    };
    for (const QByteArray& blob : cases) {
        TRectShape target;
        EXPECT_THROW(ShapeFromXmlText(target, blob), Exception);
    }
}

// Both ways of copying take the children along. The handlers do not show in the XML, so they are
// tested by calling Changed on a copied child. A count of exactly 1 also means that copying itself
// announced nothing.
TEST_F(ShapeBase, CloneAndAssignCopyContentAndEvents)
{
    auto root = MakeRoot(2);
    int changes = 0;
    root->OnChange = [&](TdtpShape*) { ++changes; };
    root->GetShapes(0)->OnChange = [&](TdtpShape*) { ++changes; };
    std::unique_ptr<TdtpShape> clone = root->Clone();
    EXPECT_EQ(Xml(*clone), Xml(*root));
    TdtpShape other;
    other.Assign(*root);
    EXPECT_EQ(Xml(other), Xml(*root));
    ASSERT_EQ(other.GetShapeCount(), 2);
    other.GetShapes(0)->Changed();
    EXPECT_EQ(changes, 1);
    // Assigning a shape to itself must not clear the children before they are copied.
    other.Assign(other);
    EXPECT_EQ(other.GetShapeCount(), 2);
}

// Ids stay 0 until there is a document. Attaching one walks the tree with the parent first, giving
// 1 to the root and 2 to the child.
TEST_F(ShapeBase, DocumentGivesIdsToTheWholeTree)
{
    TdtpShape root;
    auto child = std::make_unique<TdtpShape>();
    TdtpShape* raw = child.get();
    root.AddShape(std::move(child));
    EXPECT_EQ(raw->ShapeId(), 0);
    root.SetDocument(&Doc);
    EXPECT_EQ(root.ShapeId(), 1);
    EXPECT_EQ(raw->ShapeId(), 2);
    EXPECT_EQ(raw->Document(), &Doc);
}

} // namespace
