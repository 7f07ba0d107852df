/*
 * Follows a resource's bytes through their possible homes: memory, an XML node, a container stream
 * and an outside file. Most tests fill a TRawResource, whose decoded object is just its bytes,
 * save or unload it, and then check the XML, the container and the directory as well as the bytes
 * read back. The container hangs on the document, so SetDocument comes before anything that names
 * or reads a stream. Refused input is tested for its message and for the empty state it leaves
 * behind. The last tests cover file name extensions and the lookup of resource classes by name.
 */
#include "engine/resource/dtp_resource.h"
#include "engine/storage/dtp_xml.h"
#include "platform/base64.h"
#include "platform/exception.h"
#include "resource_test_support.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace restest;

namespace {

// The length is given because the text holds a zero byte: 15 characters, three raw bytes and 4
// more characters make 22. Without it the array would end at the zero, after 15 bytes, and the
// tests would miss code that cuts binary data there.
const QByteArray kPayload("resource bytes \x00\x01\xFF end", 22);

// A file that cannot be opened gives a marker text instead of an empty array, so a comparison can
// tell a missing file from an empty one.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// ASSERT_TRUE needs a function returning void, and its failure leaves just this helper, not the
// calling test. The data is flushed when the QFile goes out of scope, so the file is complete on
// return.
void WriteFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// GoogleTest builds a new fixture object for each test, so the directory starts empty and is
// deleted with its files when the test ends.
class ResourceFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }
    QString Path(const QString& name) const { return FDir.filePath(name); }

    // The resource's node in a fresh XML document.
    TXmlNode Save(TdtpResource& resource)
    {
        TXmlNode node = FXml.CreateRoot("Image");
        resource.SaveToXmlNode(node);
        return node;
    }

    QTemporaryDir FDir;
    TXmlDocument FXml;
};

// Every storage mode saved by one document, its container saved as a project file, then read back
// by a second document that opens that file.
struct StorageCase {
    TdtpStorageMode Mode;
    const char* StorageText;
    bool HasData;    // a Data element
    bool HasArchive; // a container stream
    bool ComesBack;  // the bytes survive
    bool WritesFile; // the outside file is created
};

// WithParamInterface is used instead of TestWithParam because ResourceFiles already derives from
// testing::Test, and a second Test base would not compile cleanly.
class ResourceStorageRoundTrip : public ResourceFiles, public ::testing::WithParamInterface<StorageCase> {};

TEST_P(ResourceStorageRoundTrip, SavesAndLoadsThroughXmlAndTheArchive)
{
    const StorageCase& c = GetParam();
    const QString external = Path("picture.raw");
    QByteArray xmlText;
    {
        // This scope destroys the first document and its resource before anything is loaded. What
        // the second document sees can come just from project.ywq, the XML text and the outside
        // file.
        TArchiveDocument first;
        TRawResource resource;
        resource.SetDocument(&first.Doc);
        resource.SetData(kPayload);
        // The name is set before the storage, because switching to smExternal is the moment the
        // outside file gets created, and that needs a name.
        resource.SetFileName(external);
        resource.SetStorage(c.Mode);
        TXmlNode node = Save(resource);
        EXPECT_EQ(node.ReadString("ClassName"), TRawResource::StaticClassName());
        EXPECT_EQ(node.ReadString("Storage"), QLatin1String(c.StorageText));
        EXPECT_EQ(!node.NodeByName("Data").IsNull(), c.HasData);
        EXPECT_EQ(node.ReadString("FileName"), external);
        // A storage change names the stream after a set FileName, whatever the new storage.
        EXPECT_EQ(first.Storage.StreamExists(node.ReadString("ArchiveName")), c.HasArchive);
        // The container is written after the resource was saved, so that a stream the save itself
        // adds is in the project file too.
        first.Storage.SaveToFile(Path("project.ywq"));
        xmlText = FXml.SaveToBytes();
    }
    // Checked before the second document loads, so the file can have come from the first resource
    // alone.
    EXPECT_EQ(QFile::exists(external), c.WritesFile);

    TArchiveDocument second;
    second.Storage.LoadFromFile(Path("project.ywq"));
    TXmlDocument xml;
    xml.LoadFromBytes(xmlText);
    TRawResource loaded;
    loaded.SetDocument(&second.Doc);
    // The document must be set by now: with smArchive the XML holds just a stream name, and the
    // bytes are looked up in that document's container.
    loaded.LoadFromXmlNode(xml.Root());
    EXPECT_EQ(loaded.Storage(), c.Mode);
    // For smNone the mode and the file name are kept but the bytes are not, so this row expects an
    // empty array where the other three expect the payload.
    EXPECT_EQ(loaded.Data(), c.ComesBack ? kPayload : QByteArray());
    EXPECT_EQ(loaded.IsEmpty(), !c.ComesBack);
}

// StorageText doubles as the test name suffix, so it must stay unique and consist of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Modes, ResourceStorageRoundTrip,
                         ::testing::Values(StorageCase{smNone, "None", false, false, false, false},
                                           StorageCase{smExternal, "External", false, false, true, true},
                                           StorageCase{smArchive, "Archive", false, true, true, false},
                                           StorageCase{smEmbedded, "Embedded", true, false, true, false}),
                         [](const auto& info) { return std::string(info.param.StorageText); });

TEST_F(ResourceFiles, ArchiveBytesWithoutNameGetATemporaryStreamThatGoesWithTheBytes)
{
    TArchiveDocument doc;
    TRawResource resource;
    resource.SetDocument(&doc.Doc);
    // With no file name set, this makes the extension the whole file name. It is given in
    // capitals, while the stream name below must end in lower case, as in TMP0000001.raw.
    resource.ChangeExtension(QStringLiteral(".RAW"));
    resource.SetStorage(smArchive);
    resource.SetData(kPayload);
    TXmlNode node = Save(resource);
    const QString name = node.ReadString("ArchiveName");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^TMP\\d{7}\\.raw$")).match(name).hasMatch())
        << name.toStdString();
    // CollectArchiveNames reports the streams a resource still uses, so the list must hold exactly
    // the name written to the XML.
    QStringList names;
    resource.CollectArchiveNames(names);
    EXPECT_EQ(names, QStringList{name});
    plat::MemoryStream stored;
    doc.Storage.ReadStream(name, stored);
    EXPECT_EQ(stored.Data(), kPayload);

    resource.SetObject(nullptr); // no decoded object: the bytes become empty
    node = Save(resource);
    // Once the emptied resource has been saved, its stream must be gone from the container and its
    // name from the XML and the collected list. A leftover in one of the three would keep dead
    // data or point to nothing.
    EXPECT_FALSE(doc.Storage.StreamExists(name));
    EXPECT_TRUE(node.NodeByName("ArchiveName").IsNull());
    names.clear();
    resource.CollectArchiveNames(names);
    EXPECT_TRUE(names.isEmpty());
}

TEST_F(ResourceFiles, MissingOrUnreadableArchiveStreamGivesAnEmptyResource)
{
    TArchiveDocument doc;
    TXmlNode node = FXml.CreateRoot("Image");
    // The container is new and has no stream of this name. The load must not throw; it drops the
    // name, so a later save cannot carry the dangling reference on.
    node.WriteString("ArchiveName", QStringLiteral("TMP0000001.raw"));
    node.WriteString("Storage", QStringLiteral("Archive"));
    TRawResource resource;
    resource.SetDocument(&doc.Doc);
    resource.LoadFromXmlNode(node);
    EXPECT_TRUE(resource.ArchiveName().isEmpty());
    EXPECT_TRUE(resource.IsEmpty());
    EXPECT_TRUE(resource.Data().isEmpty());
}

TEST_F(ResourceFiles, AssignCopiesBytesAcrossDocumentsAndNamesItsOwnStream)
{
    TArchiveDocument one, two;
    TRawResource source;
    source.SetDocument(&one.Doc);
    source.ChangeExtension(QStringLiteral(".raw"));
    source.SetStorage(smArchive);
    source.SetData(kPayload);
    // Saving makes sure the source has its stream and name before the copies are made; the name is
    // compared with theirs below.
    Save(source);
    const QString sourceName = source.ArchiveName();

    // The first round copies within the source's own document, where sharing the stream would be
    // possible, and the second into a document whose container does not have it.
    for (TArchiveDocument* target : {&one, &two}) {
        TRawResource copy;
        copy.SetDocument(&target->Doc);
        copy.Assign(source);
        EXPECT_EQ(copy.Storage(), smArchive);
        EXPECT_EQ(copy.Data(), kPayload);
        TXmlDocument xml;
        TXmlNode node = xml.CreateRoot("Image");
        copy.SaveToXmlNode(node);
        const QString name = node.ReadString("ArchiveName");
        EXPECT_FALSE(name.isEmpty());
        EXPECT_NE(name, sourceName); // never two resources on one stream
        EXPECT_TRUE(target->Storage.StreamExists(name));
    }
    // Checked when both copies are destroyed: their end must not take the source's stream with it.
    EXPECT_TRUE(one.Storage.StreamExists(sourceName));
}

TEST_F(ResourceFiles, StorageChangeMovesTheBytes)
{
    TArchiveDocument doc;
    TRawResource resource;
    resource.SetDocument(&doc.Doc);
    resource.ChangeExtension(QStringLiteral(".raw"));
    resource.SetData(kPayload);
    resource.SetStorage(smArchive); // stored at once
    // No save has run yet, so this one stream comes from the storage change itself.
    ASSERT_EQ(doc.Storage.StreamCount(), 1);
    const QString name = resource.ArchiveName();
    EXPECT_TRUE(doc.Storage.StreamExists(name));

    // After this the bytes live in the container stream alone. The change to smEmbedded and the
    // save must fetch them from there, or the Data element would come out empty.
    resource.Unload();
    EXPECT_EQ(resource.GetCacheState(), csEmpty);
    resource.SetStorage(smEmbedded);
    TXmlNode node = Save(resource);
    const TXmlNode data = node.NodeByName("Data");
    // Size counts the decoded bytes, 22 here, not the 32 characters that Base64 needs for them.
    EXPECT_EQ(data.ReadInt64("Size"), kPayload.size());
    EXPECT_EQ(data.ReadString("Filter"), QStringLiteral("Base64"));
    EXPECT_EQ(data.ReadBinary("Buffer"), kPayload);
}

// Embedded data elements as other writers or damaged files have them.
struct EmbeddedCase {
    const char* Name;
    // A null Size or Filter leaves the element out altogether, which is a different case from an
    // empty or wrong text.
    const char* Size;
    const char* Filter;
    QByteArray Buffer; // element text
    // Compared just when Error is null; the refused rows leave it empty.
    QByteArray Expected;
    const char* Error; // part of the message; null: loads
};

class EmbeddedData : public ::testing::TestWithParam<EmbeddedCase> {};

TEST_P(EmbeddedData, ReadsOrRefuses)
{
    const EmbeddedCase& c = GetParam();
    TXmlDocument xml;
    TXmlNode node = xml.CreateRoot("Image");
    node.WriteString("Storage", QStringLiteral("Embedded"));
    TXmlNode data = node.NodeNew("Data");
    if (c.Size)
        data.WriteString("Size", QString::fromLatin1(c.Size));
    if (c.Filter)
        data.WriteString("Filter", QString::fromLatin1(c.Filter));
    data.NodeNew("Buffer").SetValue(QString::fromLatin1(c.Buffer));
    TRawResource resource;
    if (!c.Error) {
        resource.LoadFromXmlNode(node);
        EXPECT_EQ(resource.Data(), c.Expected);
        return;
    }
    // The message is compared in part, so the wording around it may change. An exception of
    // another type is not caught here and fails the test.
    try {
        resource.LoadFromXmlNode(node);
        FAIL() << "loaded";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QLatin1String(c.Error))) << e.what();
    }
    // A refused element must leave no partly read bytes behind.
    EXPECT_EQ(resource.GetCacheState(), csEmpty);
}

// "aGVsbG8=" is Base64 for "hello", 5 bytes. Size 2 keeps "he", size 6 asks for more than there is
// and is refused, and size 0 loads as empty even with an unknown filter. 536870913 is one byte
// over 512 MiB. The last row pairs the largest signed 64-bit number with an empty buffer, yet
// expects the range message: the range must be checked before the buffer length.
INSTANTIATE_TEST_SUITE_P(
    Cases, EmbeddedData,
    ::testing::Values(
        EmbeddedCase{"base64", "5", "Base64", "aGVsbG8=", "hello", nullptr},
        EmbeddedCase{"binhex", "5", "BinHex", "68656C6C6F", "hello", nullptr},
        EmbeddedCase{"longer_buffer_is_cut", "2", "Base64", "aGVsbG8=", "he", nullptr},
        EmbeddedCase{"size_zero_is_empty", "0", "Nonsense", "aGVsbG8=", "", nullptr},
        EmbeddedCase{"no_size_is_empty", nullptr, "Base64", "aGVsbG8=", "", nullptr},
        EmbeddedCase{"unknown_filter", "5", "Uuencode", "aGVsbG8=", "", "Unsupported binary encoding"},
        EmbeddedCase{"no_filter", "5", nullptr, "aGVsbG8=", "", "Unsupported binary encoding"},
        EmbeddedCase{"filter_case_matters", "5", "base64", "aGVsbG8=", "", "Unsupported binary encoding"},
        EmbeddedCase{"size_beyond_buffer", "6", "Base64", "aGVsbG8=", "", "fewer than its size 6"},
        EmbeddedCase{"negative_size", "-1", "Base64", "aGVsbG8=", "", "out of range"},
        EmbeddedCase{"size_beyond_cap", "536870913", "Base64", "aGVsbG8=", "", "out of range"},
        EmbeddedCase{"huge_size", "9223372036854775807", "Base64", "", "", "out of range"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Outside files.

TEST_F(ResourceFiles, LoadFromFileOfAMissingFileClearsAndNamesTheFile)
{
    TRawResource resource;
    // Bytes are set first so that the empty state at the end proves the failed load dropped them,
    // instead of leaving old content under a new name.
    resource.SetData(kPayload);
    const QString missing = Path("missing.raw");
    try {
        resource.LoadFromFile(missing);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("File does not exist: ") + missing);
    }
    EXPECT_EQ(resource.GetCacheState(), csEmpty);
}

TEST_F(ResourceFiles, LoadFromFileKeepsTheBytesAndNotifies)
{
    WriteFile(Path("a.raw"), kPayload);
    TRawResource resource;
    // One load changes the file name, the extension and the bytes, but listeners must hear of it
    // once per event, not once for each of these changes.
    int changes = 0, dataChanges = 0;
    resource.OnChange = [&](TdtpResource*) { ++changes; };
    resource.OnDataChange = [&](TdtpResource*) { ++dataChanges; };
    resource.LoadFromFile(Path("a.raw"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(dataChanges, 1);
    EXPECT_EQ(resource.FileName(), QFileInfo(Path("a.raw")).absoluteFilePath());
    EXPECT_EQ(resource.GetExtension(), QStringLiteral(".raw"));
    EXPECT_EQ(resource.Data(), kPayload);
}

TEST_F(ResourceFiles, ExternalResourceReReadsItsFileAfterAnUnload)
{
    WriteFile(Path("a.raw"), "first");
    TRawResource resource;
    // Set while there are neither bytes nor a name, so the change has nothing to write and the
    // file on disk stays as it is.
    resource.SetStorage(smExternal);
    resource.LoadFromFile(Path("a.raw"));
    EXPECT_EQ(resource.Data(), QByteArray("first"));
    resource.Unload();
    EXPECT_EQ(resource.GetCacheState(), csEmpty);
    // The file changes while nothing is cached, so getting "second" shows that Data() went back to
    // the disk and not to a remembered copy.
    WriteFile(Path("a.raw"), "second");
    EXPECT_EQ(resource.Data(), QByteArray("second"));
}

TEST_F(ResourceFiles, ExternalFileIsCreatedOnlyForANameOfThisSessionAndNeverReplaced)
{
    // A name set now: the file is created with the bytes.
    TRawResource fresh;
    fresh.SetData(kPayload);
    fresh.SetFileName(Path("new.raw"));
    fresh.SetStorage(smExternal);
    // The storage change alone has written the file; no save to XML was needed.
    EXPECT_EQ(ReadFile(Path("new.raw")), kPayload);

    // An existing file stays; the bytes stay marked changed and in memory.
    WriteFile(Path("old.raw"), "old");
    TRawResource other;
    other.SetData(kPayload);
    other.SetFileName(Path("old.raw"));
    other.SetStorage(smExternal);
    Save(other);
    EXPECT_EQ(ReadFile(Path("old.raw")), QByteArray("old"));
    // Unload must not drop bytes that exist nowhere else. The file still holds "old", so the
    // encoded form stays in memory, hence csEncoded and not csEmpty.
    other.Unload();
    EXPECT_EQ(other.GetCacheState(), csEncoded);
    EXPECT_EQ(other.Data(), kPayload);

    // A name from a project: nothing is ever written there, the bytes stay in memory.
    const QString target = Path("from_project.raw");
    TXmlNode node = FXml.CreateRoot("Image");
    node.WriteString("FileName", target);
    node.WriteString("Storage", QStringLiteral("External"));
    TRawResource loaded;
    // A missing outside file named by a project loads as an empty resource without an exception,
    // unlike LoadFromFile, which throws.
    loaded.LoadFromXmlNode(node);
    EXPECT_TRUE(loaded.IsEmpty());
    loaded.SetData(kPayload);
    Save(loaded);
    loaded.Unload();
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(loaded.Data(), kPayload);

    // The same through a copy into another document and storage changes.
    TArchiveDocument elsewhere;
    TRawResource copy;
    copy.SetDocument(&elsewhere.Doc);
    // The copy must inherit that the name came from a project. Going to embedded and back to
    // external would otherwise be a way to have the file created after all.
    copy.Assign(loaded);
    copy.SetStorage(smEmbedded);
    copy.SetStorage(smExternal);
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(copy.Data(), kPayload);
    // The two files are new.raw and old.raw. Hidden entries are listed too, so a leftover with a
    // leading dot would be counted.
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // no temporaries left
}

// Names a project may give that must not be read: nothing may block or read without end.
TEST_F(ResourceFiles, OutsideFilesThatAreNotRegularOrTooLargeAreRefused)
{
    // Opening a pipe for reading waits until a writer appears, so a load that opened it the
    // ordinary way would hang the test instead of failing it.
    const QString fifo = Path("pipe.raw");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = Path("folder.raw");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString big = Path("big.raw");
    {
        const int fd = ::open(QFile::encodeName(big).constData(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        // One byte over the limit is the smallest size that must be refused.
        ASSERT_EQ(::ftruncate(fd, kMaxResourceBytes + 1), 0); // sparse: no disk space used
        ::close(fd);
    }
    struct Case {
        QString Name;
        const char* Error;
    };
    const Case cases[] = {{fifo, "not a regular file"},
                          {QStringLiteral("/dev/zero"), "not a regular file"},
                          {folder, "not a regular file"},
                          {big, "larger than"}};
    // Each name is tried by both routes, from a project node and through LoadFromFile, since both
    // end in reading an outside file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        TXmlNode node = FXml.CreateRoot("Image");
        node.WriteString("FileName", c.Name);
        node.WriteString("Storage", QStringLiteral("External"));
        TRawResource fromProject;
        EXPECT_THROW(fromProject.LoadFromXmlNode(node), Exception);
        EXPECT_EQ(fromProject.GetCacheState(), csEmpty);

        TRawResource chosen;
        try {
            chosen.LoadFromFile(c.Name);
            // ADD_FAILURE lets the loop go on to the other names, where FAIL would leave the test.
            ADD_FAILURE() << "loaded";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.Error))) << e.what();
        }
    }
}

TEST(Resource, FileNameExtensions)
{
    struct Case {
        const char* FileName;
        const char* NewExt;
        const char* Extension; // before the change
        const char* Changed;
    };
    // The extension is reported in lower case, and a dot in a folder name does not count, whether
    // slashes or backslashes separate the folders. So "/a.dir/noext" has none and the new one is
    // appended. In ".raw" the whole name is the extension and gets replaced.
    const Case cases[] = {{"", ".vzq", "", ".vzq"},
                          {"/a/b/Pic.PNG", ".vzq", ".png", "/a/b/Pic.vzq"},
                          {"/a.dir/noext", ".vzq", "", "/a.dir/noext.vzq"},
                          {"C:\\a.dir\\pic", ".png", "", "C:\\a.dir\\pic.png"},
                          {".raw", ".vzq", ".raw", ".vzq"}};
    for (const Case& c : cases) {
        TRawResource resource;
        resource.SetFileName(QString::fromLatin1(c.FileName));
        EXPECT_EQ(resource.GetExtension(), QLatin1String(c.Extension)) << c.FileName;
        resource.ChangeExtension(QString::fromLatin1(c.NewExt));
        EXPECT_EQ(resource.FileName(), QLatin1String(c.Changed)) << c.FileName;
    }
}

} // namespace

namespace {

TEST(Resource, ClassRegistryMakesResourcesByTheirNodeClassName)
{
    RegisterResourceClasses();
    RegisterResourceClasses(); // once is enough, twice changes nothing
    TdtpBitmapResource bitmap;
    TXmlDocument xml;
    bitmap.SaveToXmlNode(xml.CreateRoot("Image"));
    const TdtpResourceClass found = FindResourceClass(xml.Root().ReadClassName());
    // An assertion and not an expectation, because the next line calls through this pointer.
    ASSERT_NE(found.Create, nullptr);
    EXPECT_EQ(found.Create()->ClassName(), TdtpBitmapResource::StaticClassName());
    EXPECT_EQ(FindResourceClass(QStringLiteral("TdtpResource")).Create()->ClassName(),
              TdtpResource::StaticClassName());
    // The lookup is case sensitive: the lower-case spelling of a registered name finds nothing and
    // gives a null Create.
    EXPECT_EQ(FindResourceClass(QStringLiteral("tdtpbitmapresource")).Create, nullptr);
}

} // namespace
