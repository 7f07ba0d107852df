// Snapshots and the archive streams they carry.
#include "engine/shape/dtp_shape.h"
#include "engine/storage/qx_storage.h"
#include "platform/binary_io.h"
#include "platform/exception.h"
#include "tests/engine/shape/shape_test_support.h"

#include <gtest/gtest.h>

using namespace shapetest;

namespace {

class ShapeSnapshot : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Runs before each test, so the classes are registered anew each time, ahead of the first
        // shape a test makes.
        RegisterTestClasses();
        Doc.Storage = &Archive;
        Root.SetDocument(&Doc);
        Doc.Roots = {&Root};
    }

    void Put(const QString& name, const QByteArray& data)
    {
        plat::MemoryStream s(data);
        Archive.WriteStream(name, s);
    }
    QByteArray Get(const QString& name)
    {
        plat::MemoryStream s;
        Archive.ReadStream(name, s);
        return s.Data();
    }
    TRectShape* AddRect(const QString& archiveName)
    {
        auto shape = std::make_unique<TRectShape>();
        shape->ArchiveName = archiveName;
        TRectShape* raw = shape.get();
        Root.AddShape(std::move(shape));
        return raw;
    }

    // Declared in this order because destruction runs backwards: Root goes first, with the shapes
    // it owns, while the document and the archive it refers to are still alive.
    TqxStorage Archive;
    TStubDocument Doc;
    TdtpShape Root;
};

TEST_F(ShapeSnapshot, UndoOfDeleteBringsTheStreamBack)
{
    const QString name = QStringLiteral("TMP1234567.vzq");
    Put(name, "picture bytes");
    AddRect(QStringLiteral("Other.bin"));
    AddRect(name);
    // Adding the shapes may have recorded commands of its own. After this the list holds just what
    // DeleteShape records, which UndoLast then replays.
    Doc.UndoList.clear();
    Root.DeleteShape(1);
    // The stream leaves the archive although undo is on, so the bytes compared at the end must
    // come out of the undo command.
    EXPECT_FALSE(Archive.StreamExists(name));
    ASSERT_TRUE(Doc.UndoLast(Root));
    ASSERT_EQ(Root.GetShapeCount(), 2);
    auto* back = static_cast<TRectShape*>(Root.GetShapes(1));
    EXPECT_EQ(back->ArchiveName, name);
    EXPECT_EQ(Get(name), QByteArray("picture bytes"));
}

TEST_F(ShapeSnapshot, StreamsStillUsedByOtherShapesStay)
{
    const QString name = QStringLiteral("TMP7654321.vzq");
    Put(name, "shared");
    AddRect(name);
    AddRect(name);
    // Without undo the deletion itself removes unused temporary streams.
    Doc.Undo = false;
    // The first deletion moves the second shape down to index 0. It still names the stream, so the
    // stream has to stay until the same call is made again.
    Root.DeleteShape(0);
    EXPECT_TRUE(Archive.StreamExists(name));
    Root.DeleteShape(0);
    EXPECT_FALSE(Archive.StreamExists(name));
}

TEST_F(ShapeSnapshot, CarriedStreamOfAnExistingNameIsRenamed)
{
    const QString name = QStringLiteral("TMP1111111.vzq");
    Put(name, "original");
    TRectShape* source = AddRect(name);
    source->SetName(QStringLiteral("copied"));
    // The stream's bytes go into the blob here. The Put below changes the archive afterwards, yet
    // the paste must still yield "original".
    const QByteArray blob = ShapeToXmlText(*source);

    // Pasting into the same document: the existing stream keeps its data.
    TRectShape* pasted = AddRect(QString());
    Put(name, "changed since the copy");
    ShapeFromXmlText(*pasted, blob);
    EXPECT_NE(pasted->ArchiveName, name);
    EXPECT_TRUE(TqxStorage::IsTempStreamName(pasted->ArchiveName));
    EXPECT_TRUE(pasted->ArchiveName.endsWith(QLatin1String(".vzq")));
    EXPECT_EQ(Get(pasted->ArchiveName), QByteArray("original"));
    EXPECT_EQ(Get(name), QByteArray("changed since the copy"));
    EXPECT_EQ(pasted->Name(), QStringLiteral("copied"));
}

TEST_F(ShapeSnapshot, DocumentStreamsAreNeverWritten)
{
    Put(QStringLiteral("Index.xml"), "<Document/>");
    // A hand-made blob that carries the document's own stream names.
    plat::MemoryStream s;
    // The layout is a 32-bit stream count, then a counted name and counted bytes per stream, then
    // the counted XML of the shape. The count of 5 must match the array, or the reader would take
    // a name for the XML.
    plat::BinaryWriter w(s);
    const char* names[] = {"Index.xml", "page0001.xml", "Thumb0002.bmp", "Fonts.dat", "TMP0000001.png"};
    w.WriteInt32(5);
    for (const char* n : names) {
        w.WriteCountedBytes(QByteArray(n));
        w.WriteCountedBytes(QByteArray("evil"));
    }
    w.WriteCountedBytes(QByteArray("<shape><Name>x</Name></shape>"));
    TRectShape* target = AddRect(QString());
    ShapeFromXmlText(*target, s.Data());
    EXPECT_EQ(Get(QStringLiteral("Index.xml")), QByteArray("<Document/>"));
    for (const char* n : {"page0001.xml", "Thumb0002.bmp", "Fonts.dat"})
        EXPECT_FALSE(Archive.StreamExists(QString::fromLatin1(n))) << n;
    // This temporary name is free in the archive, so the stream arrives under its own name and is
    // not renamed as in the paste test.
    EXPECT_EQ(Get(QStringLiteral("TMP0000001.png")), QByteArray("evil"));
    EXPECT_EQ(target->Name(), QStringLiteral("x"));
}

TEST_F(ShapeSnapshot, DamagedBlobLeavesTheArchiveAlone)
{
    TRectShape* source = AddRect(QStringLiteral("TMP2222222.vzq"));
    Put(source->ArchiveName, "data");
    QByteArray blob = ShapeToXmlText(*source);
    // Must follow the making of the blob, which needs the stream. It empties the archive, so a
    // final count of 0 shows that nothing from the blob was stored.
    Archive.DeleteStream(source->ArchiveName);
    // The XML comes last in a blob, so the cut falls behind the complete stream entry. A loader
    // that stored streams while still reading would leave one behind before it throws.
    blob.chop(4);
    TRectShape* target = AddRect(QString());
    EXPECT_THROW(ShapeFromXmlText(*target, blob), Exception);
    EXPECT_EQ(Archive.StreamCount(), 0);
}

} // namespace
