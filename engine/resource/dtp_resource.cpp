/*
 * Keeps a document resource, such as a picture, as encoded bytes, a decoded object or both, and
 * moves it between memory and its store: a file, a stream in the document's container or the
 * project XML. Reading runs from store to bytes to object, writing the other way. FDecodedChanged
 * marks an object newer than the bytes, FBytesChanged marks bytes not yet stored, and neither form
 * should be dropped while its flag is set. TResourceAccess guards this state with a lock and a
 * count; accesses nest, so the lock must be re-entrant.
 */
#include "engine/resource/dtp_resource.h"

#include "engine/resource/dtp_resource_cache.h"
#include "engine/resource/dtp_resource_codec.h"
#include "engine/shape/dtp_class_registry.h"
#include "engine/shape/dtp_shape_document.h"
#include "engine/storage/qx_storage.h"
#include "platform/exception.h"
#include "platform/regular_file.h"
#include "platform/save_file.h"

#include <QFileInfo>
#include <algorithm>
#include <array>
#include <vector>

namespace {

// Filled by the registration functions at start-up, read afterwards.
TClassRegistry<TdtpResourceClass>& ResourceClasses()
{
    static TClassRegistry<TdtpResourceClass> classes;
    return classes;
}

// Indexed by TdtpStorageMode when saving and turned back into it when loading, so the order must
// follow the enumeration.
constexpr std::array<const char*, 4> kStorageNames = {"None", "External", "Archive", "Embedded"};

// The extension of a file name with its dot, from the last dot of its last path element.
qsizetype ExtensionStart(const QString& fileName)
{
    // In "a.b/pic" the dot at 1 lies before the separator at 3, so there is no extension and the
    // result is -1; "a.b/pic.png" gives 7.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const qsizetype separator =
        std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    return dot > separator ? dot : -1;
}

} // namespace

// Registry

void AddResourceClass(const TdtpResourceClass& resourceClass)
{
    ResourceClasses().Add(resourceClass);
}

TdtpResourceClass FindResourceClass(const QString& name)
{
    const TdtpResourceClass* found = ResourceClasses().Find(name);
    // An unknown name gives a default-constructed class, not an error.
    return found ? *found : TdtpResourceClass{};
}

void RegisterResourceClasses()
{
    AddResourceClass<TdtpResource>();
    AddResourceClass<TdtpBitmapResource>();
}

// TResourceAccess

TResourceAccess::~TResourceAccess()
{
    try {
        FResource.EndAccess();
    } catch (...) {
        // Balanced by construction; a mismatch here was reported by the EndAccess that caused it.
    }
}

// TdtpResource

TdtpResource::TdtpResource()
{
    TdtpResourceThread::Register(this);
}

TdtpResource::~TdtpResource()
{
    TdtpResourceThread::Unregister(this);
}

void TdtpResource::BeginAccess()
{
    // Counted before waiting for the lock, so that a trim holding it skips this resource.
    FAccessCount.fetch_add(1, std::memory_order_acq_rel);
    ResourceLock().lock();
}

void TdtpResource::EndAccess()
{
    // Checked before the lock is left: leaving a lock this thread does not hold is undefined.
    if (FAccessCount.load(std::memory_order_acquire) <= 0)
        throw Exception(QStringLiteral("Access count mismatch"));
    ResourceLock().unlock();
    // Lowered last, so the count is above 0 for as long as the lock is held.
    FAccessCount.fetch_sub(1, std::memory_order_acq_rel);
}

TqxStorage* TdtpResource::Container() const
{
    return FDocument ? FDocument->Archive() : nullptr;
}

void TdtpResource::Assign(TdtpResource& source)
{
    if (&source == this)
        return;
    TResourceAccess access(*this);
    TResourceAccess sourceAccess(source);
    // The copy goes through the XML form: saving brings the source's bytes and names up to date,
    // and loading reads them into this object.
    TXmlDocument scratch;
    TXmlNode node = scratch.CreateRoot("Resource");
    source.SaveToXmlNode(node);
    LoadFromXmlNode(node);
    // With a shared stream name, one resource could overwrite or delete the other's stream.
    FArchiveName.clear();
    // LoadFromXmlNode has just cleared this flag, so it is copied afterwards.
    FFileNameOwned = source.FFileNameOwned;
    if (FStorage != smExternal && FStorage != smArchive)
        return;
    if (source.FDocument != FDocument) {
        // The other document's file or container is not ours to read later.
        source.FetchBytes();
        FBytes.Assign(source.FBytes);
        FBytes.SetPosition(0);
        FBytesChanged = true;
    } else if (FStorage == smArchive && !FBytes.Empty()) {
        // Without a name of its own the bytes would never be stored again: the next store gives them one.
        FBytesChanged = true;
    }
}

void TdtpResource::Clear()
{
    TResourceAccess access(*this);
    FBytes.Clear();
    FArchiveName.clear();
    FFileName.clear();
    FFileNameOwned = false;
    // With this flag down, the DataChanged call below only notifies; it neither stores bytes nor
    // deletes a stream.
    FBytesChanged = false;
    FBytesFetched = false;
    FDecodedChanged = false;
    if (FObject) {
        FObject.reset();
        DataChanged();
    }
}

void TdtpResource::LoadFromFile(const QString& fileName)
{
    TResourceAccess access(*this);
    // Runs before the file is checked, so a missing file still leaves the resource empty.
    Clear();
    const QFileInfo info(fileName);
    if (fileName.isEmpty() || !info.exists())
        throw Exception(QStringLiteral("File does not exist: %1").arg(fileName));
    FFileName = info.absoluteFilePath();
    FFileNameOwned = true;
    FetchFromFile();
    if (!FBytes.Empty() && FBytesChanged && FStorage == smArchive)
        StoreBytes();
    if (OnChange)
        OnChange(this);
    DataChanged();
}

void TdtpResource::LoadFromXmlNode(TXmlNode node)
{
    TResourceAccess access(*this);
    Clear();
    FArchiveName = node.ReadString("ArchiveName");
    FFileName = node.ReadString("FileName");
    // StoreExternal will not write to a name that came from the XML.
    FFileNameOwned = false;
    const QString storage = node.ReadString("Storage");
    // An unknown name leaves the mode as it was, since Clear does not reset it.
    for (std::size_t i = 0; i < kStorageNames.size(); ++i)
        if (storage == QLatin1String(kStorageNames[i]))
            FStorage = TdtpStorageMode(i);
    switch (FStorage) {
    case smExternal:
        FetchFromFile();
        break;
    case smArchive:
        FetchFromArchive();
        break;
    case smEmbedded:
        FetchFromData(node.NodeByName("Data"));
        break;
    case smNone:
        break;
    }
}

void TdtpResource::SaveToXmlNode(TXmlNode node)
{
    TResourceAccess access(*this);
    node.WriteClassName(ClassName());
    // Encoding comes first, so that the bytes stored or embedded below match the current object.
    if (FDecodedChanged)
        EncodeBytes();
    node.Delete("Data");
    switch (FStorage) {
    case smExternal:
    case smArchive:
        StoreBytes();
        break;
    case smEmbedded:
        if (!FBytes.Empty()) {
            TXmlNode data = node.NodeNew("Data");
            data.WriteInt64("Size", FBytes.Size());
            data.WriteString("Filter", QStringLiteral("Base64"));
            data.WriteBinary("Buffer", FBytes.ToByteArray());
        }
        break;
    case smNone:
        break;
    }
    // The names are written last: encoding may have changed the extension, and StoreBytes may have
    // named or dropped the stream.
    node.WriteString("ArchiveName", FArchiveName);
    node.WriteString("FileName", FFileName);
    node.WriteString("Storage", QLatin1String(kStorageNames[FStorage]));
}

void TdtpResource::CollectArchiveNames(QStringList& names)
{
    TResourceAccess access(*this);
    // SetStorage keeps the name when it leaves archive mode, so the mode is tested as well.
    if (FStorage == smArchive && !FArchiveName.isEmpty())
        names.append(FArchiveName);
}

void TdtpResource::Unload()
{
    // Asked before this method takes its own access, which would itself make the count positive.
    if (AccessCount() > 0)
        return;
    TResourceAccess access(*this);
    // External and archive bytes can be read again, so both forms may go; in the other modes only
    // the object does.
    SetCacheState(FStorage == smExternal || FStorage == smArchive ? csEmpty : csEncoded);
}

TdtpCacheState TdtpResource::GetCacheState()
{
    TResourceAccess access(*this);
    // A changed flag without an object still counts as decoded: SetObject(nullptr) is a change the
    // bytes have yet to follow.
    if (FObject || FDecodedChanged)
        return csDecoded;
    // Empty bytes marked changed count as encoded, because the store has not yet been told that
    // they are gone.
    if (!FBytes.Empty() || FBytesChanged)
        return csEncoded;
    return csEmpty;
}

void TdtpResource::SetCacheState(TdtpCacheState state)
{
    TResourceAccess access(*this);
    const TdtpCacheState current = GetCacheState();
    if (state == current)
        return;
    switch (state) {
    case csEmpty:
        // Each form is saved before it is dropped, first the object into bytes, then the bytes
        // into the store.
        if (current == csDecoded) {
            if (FDecodedChanged)
                EncodeBytes();
            FreeObject();
        }
        if (GetCacheState() == csEncoded) {
            // The flag can stay set, for example without a container or when the external file
            // already exists; the bytes then remain in memory.
            StoreBytes();
            // None and Embedded bytes are their only copy: they stay whatever the flag says.
            if (!FBytesChanged && (FStorage == smExternal || FStorage == smArchive)) {
                FBytes.Clear();
                FBytesFetched = false;
            }
        }
        break;
    case csEncoded:
        if (current == csEmpty) {
            FetchBytes();
        } else {
            // DecodeBytes keeps the bytes beside the object, so an unchanged object can go without
            // encoding.
            if (FDecodedChanged)
                EncodeBytes();
            FreeObject();
        }
        break;
    case csDecoded:
        if (current == csEmpty)
            FetchBytes();
        // Asked again because the fetch may have found nothing to decode.
        if (GetCacheState() == csEncoded)
            DecodeBytes();
        break;
    }
}

std::int64_t TdtpResource::MemorySize()
{
    TResourceAccess access(*this);
    return FBytes.Size() + GetDecodedSize();
}

TdtpResourceObject* TdtpResource::GetObject()
{
    TResourceAccess access(*this);
    Touch();
    SetCacheState(csDecoded);
    // The resource still owns the object. A caller that goes on using it should hold a
    // TResourceAccess, which keeps Unload from freeing it.
    return FObject.get();
}

void TdtpResource::SetObject(std::unique_ptr<TdtpResourceObject> object)
{
    TResourceAccess access(*this);
    // Two unique_ptrs do not share an object, so this matches when both are null.
    if (object == FObject)
        return;
    FObject = std::move(object);
    // Encoding waits until the bytes are needed, as in FetchBytes, SaveToXmlNode or SetCacheState.
    FDecodedChanged = true;
    Touch();
    DataChanged();
}

bool TdtpResource::IsEmpty()
{
    TResourceAccess access(*this);
    if (GetCacheState() != csEmpty)
        return false;
    // Nothing is in memory, so the store is asked whether it has data, without loading it.
    switch (FStorage) {
    case smExternal:
        return !QFileInfo::exists(FFileName);
    case smArchive: {
        TqxStorage* container = Container();
        return FArchiveName.isEmpty() || !container || !container->StreamExists(FArchiveName);
    }
    case smNone:
    case smEmbedded:
        break;
    }
    return true;
}

TdtpStorageMode TdtpResource::Storage()
{
    TResourceAccess access(*this);
    return FStorage;
}

void TdtpResource::SetStorage(TdtpStorageMode value)
{
    TResourceAccess access(*this);
    if (value == FStorage)
        return;
    // Must run under the old mode, which decides where the bytes come from.
    FetchBytes();
    FStorage = value;
    FBytesChanged = true;
    // A bare extension such as ".vzq" has 4 characters and is not taken as a stream name;
    // StoreBytes then asks the container for a unique one.
    if (FArchiveName.isEmpty() && FFileName.size() > 4)
        FArchiveName = FFileName;
    StoreBytes();
}

QString TdtpResource::ArchiveName()
{
    TResourceAccess access(*this);
    return FArchiveName;
}

QString TdtpResource::FileName()
{
    TResourceAccess access(*this);
    return FFileName;
}

void TdtpResource::SetFileName(const QString& value)
{
    TResourceAccess access(*this);
    FFileName = value;
    // A name set here counts as chosen, so StoreExternal may write to it.
    FFileNameOwned = true;
}

QString TdtpResource::GetExtension()
{
    TResourceAccess access(*this);
    const qsizetype start = ExtensionStart(FFileName);
    return start < 0 ? QString() : FFileName.mid(start).toLower();
}

void TdtpResource::ChangeExtension(const QString& ext)
{
    TResourceAccess access(*this);
    if (FFileName.isEmpty()) {
        // The name is now a bare extension, enough to pick a format; StoreExternal refuses names
        // that begin with a dot.
        FFileName = ext;
        return;
    }
    const qsizetype start = ExtensionStart(FFileName);
    // With ".vzq", both "a/pic.bmp" and "a/pic" become "a/pic.vzq".
    FFileName = (start < 0 ? FFileName : FFileName.left(start)) + ext;
}

void TdtpResource::EncodeData(const TdtpResourceObject&)
{
    // Reached when OnEncode is not set and the subclass does not override this method.
    throw Exception(QStringLiteral("No method for object storing defined"));
}

void TdtpResource::DecodeData(std::unique_ptr<TdtpResourceObject>&)
{
    throw Exception(QStringLiteral("No method for object loading defined"));
}

void TdtpResource::ReadFileData()
{
    plat::ReadRegularFile(FFileName, kMaxResourceBytes, FBytes);
}

std::int64_t TdtpResource::GetDecodedSize()
{
    return FObject ? FBytes.Size() : 0;
}

void TdtpResource::DataChanged()
{
    if (OnDataChange)
        OnDataChange(this);
    // Encoded bytes are stored at once, while a change in the object alone waits for encoding.
    if (FBytesChanged)
        StoreBytes();
}

void TdtpResource::Touch()
{
    TdtpResourceThread::Touch(this);
}

void TdtpResource::FetchBytes()
{
    // The object is newer than the stored copy, so reading the store would bring back old data.
    if (FDecodedChanged) {
        EncodeBytes();
        return;
    }
    // Changed bytes must not be overwritten from the store, and fetched ones need no second read.
    if (FBytesChanged || FBytesFetched)
        return;
    if (FStorage == smExternal)
        FetchFromFile();
    else if (FStorage == smArchive)
        FetchFromArchive();
}

void TdtpResource::FetchFromFile()
{
    FBytes.Clear();
    FBytesChanged = false;
    // FBytesFetched is not set here, so a file that appears later can still be read.
    if (FFileName.isEmpty() || !QFileInfo::exists(FFileName))
        return;
    ReadFileData();
    FBytes.SetPosition(0);
    FBytesFetched = true;
    switch (FStorage) {
    case smArchive:
        // Taken after ReadFileData, which may have changed the extension.
        FArchiveName = FFileName;
        FBytesChanged = true;
        break;
    case smNone:
    case smEmbedded:
        FBytesChanged = true;
        break;
    // The file itself is the stored copy, so nothing is marked as changed.
    case smExternal:
        break;
    }
}

void TdtpResource::FetchFromArchive()
{
    FBytes.Clear();
    FBytesChanged = false;
    TqxStorage* container = Container();
    if (FArchiveName.isEmpty() || !container)
        return;
    try {
        // The size first: a damaged index may claim any size.
        const auto& items = container->Items();
        const auto item = std::find_if(items.begin(), items.end(), [&](const TqxIndexItem& i) {
            return i.Name.compare(FArchiveName, Qt::CaseInsensitive) == 0;
        });
        if (item != items.end() && item->Size <= kMaxResourceBytes)
            container->ReadStream(FArchiveName, FBytes);
    } catch (...) {
        // A failed read may leave part of the stream behind; the resource then counts as empty.
        FBytes.Clear();
    }
    FBytes.SetPosition(0);
    if (FBytes.Empty())
        FArchiveName.clear();
    // Set even when nothing was read, so FetchBytes does not try the same stream again.
    FBytesFetched = true;
}

void TdtpResource::FetchFromData(TXmlNode data)
{
    FBytes.Clear();
    FBytesChanged = false;
    const std::int64_t size = data.ReadInt64("Size");
    if (size == 0)
        return;
    if (size < 0 || size > kMaxResourceBytes)
        throw Exception(QStringLiteral("Embedded data size %1 is out of range").arg(size));
    const auto encoding = XmlBinaryEncodingByName(data.ReadString("Filter"));
    if (!encoding)
        throw Exception(QStringLiteral("Unsupported binary encoding"));
    const QByteArray buffer = data.ReadBinary("Buffer", *encoding);
    if (buffer.size() < size)
        throw Exception(QStringLiteral("Embedded data holds %1 bytes, fewer than its size %2")
                            .arg(buffer.size())
                            .arg(size));
    // Only the declared size is taken; further bytes in the buffer are ignored.
    FBytes.Write(buffer.constData(), size);
    FBytes.SetPosition(0);
}

void TdtpResource::EncodeBytes()
{
    FBytes.Clear();
    // Without an object the bytes end up empty but marked changed, which makes StoreBytes delete
    // the archive stream.
    if (FObject) {
        if (OnEncode)
            OnEncode(this, *FObject);
        else
            EncodeData(*FObject);
    }
    FBytes.SetPosition(0);
    FBytesChanged = true;
    FDecodedChanged = false;
}

void TdtpResource::DecodeBytes()
{
    // The object is newer than the bytes, so decoding them would undo the change.
    if (FDecodedChanged)
        return;
    FObject.reset();
    FetchBytes();
    if (!FBytes.Empty()) {
        FBytes.SetPosition(0);
        // Decoded into a local first: if the decoder throws, the resource has no object instead of
        // a half-filled one.
        std::unique_ptr<TdtpResourceObject> object;
        if (OnDecode)
            OnDecode(this, object);
        else
            DecodeData(object);
        FObject = std::move(object);
    }
    FDecodedChanged = false;
}

void TdtpResource::StoreBytes()
{
    if (!FBytesChanged)
        return;
    switch (FStorage) {
    case smExternal:
        StoreExternal();
        break;
    case smArchive: {
        TqxStorage* container = Container();
        // FBytesChanged stays set, so a later call can store the bytes once there is a container.
        if (!container)
            return;
        if (!FBytes.Empty()) {
            if (FArchiveName.isEmpty())
                FArchiveName = container->UniqueStreamName(GetExtension());
            FBytes.SetPosition(0);
            container->WriteStream(FArchiveName, FBytes);
            FBytes.SetPosition(0);
        } else if (!FArchiveName.isEmpty()) {
            container->DeleteStream(FArchiveName);
            FArchiveName.clear();
        }
        FBytesChanged = false;
        break;
    }
    case smNone:
    // Nothing outside the resource to write; SaveToXmlNode puts embedded bytes into the XML.
    case smEmbedded:
        break;
    }
}

void TdtpResource::StoreExternal()
{
    // Only a name chosen in this session: a project must not make the program write where it says.
    // An existing file is never replaced; the bytes then stay marked changed.
    if (!FFileNameOwned || FFileName.isEmpty() || FFileName.startsWith(QLatin1Char('.')))
        return;
    const bool created = plat::CreateFileAtomically(FFileName, [&](plat::Stream& stream) {
        FBytes.SetPosition(0);
        stream.CopyFrom(FBytes, FBytes.Size());
    });
    FBytes.SetPosition(0);
    if (created)
        FBytesChanged = false;
}

void TdtpResource::FreeObject()
{
    FObject.reset();
}

// TdtpBitmapResource

TBitmap32* TdtpBitmapResource::Bitmap()
{
    // Null when there is no bitmap object. After changing the pixels, call BitmapChanged, or the
    // change is lost when the object is freed.
    auto* object = dynamic_cast<TdtpBitmapObject*>(GetObject());
    return object ? &object->Bitmap : nullptr;
}

void TdtpBitmapResource::SetBitmap(const TBitmap32* bitmap)
{
    TResourceAccess access(*this);
    auto* object = dynamic_cast<TdtpBitmapObject*>(DecodedObject());
    if (!object) {
        auto created = std::make_unique<TdtpBitmapObject>();
        object = created.get();
        SetDecodedObject(std::move(created));
        // The extension picks the encoder, so a resource without one gets a format before
        // EncodeData runs.
        if (GetExtension().isEmpty())
            ChangeExtension(QStringLiteral(".vzq"));
    }
    if (bitmap) {
        object->Bitmap.Assign(*bitmap);
        SetDecodedChanged(true);
    } else {
        Clear();
    }
    DataChanged();
}

void TdtpBitmapResource::BitmapChanged()
{
    TResourceAccess access(*this);
    SetDecodedChanged(true);
    DataChanged();
}

void TdtpBitmapResource::EncodeData(const TdtpResourceObject& object)
{
    const auto* bitmap = dynamic_cast<const TdtpBitmapObject*>(&object);
    if (!bitmap)
        return;
    const TResourceFormat format = ResourceFormatOf(GetExtension());
    if (!format.Registered)
        return;
    // A format that can be read but not written gives way to .vzq. The name changes with it, so
    // that DecodeData picks the matching reader.
    if (!format.SavesToStream)
        ChangeExtension(QStringLiteral(".vzq"));
    EncodeResourceBitmap(bitmap->Bitmap, GetExtension(), Bytes());
}

void TdtpBitmapResource::DecodeData(std::unique_ptr<TdtpResourceObject>& object)
{
    if (Bytes().Size() > kMaxResourceBytes)
        throw ERasterError(QStringLiteral("Picture data too large: %1 bytes").arg(Bytes().Size()));
    auto decoded = std::make_unique<TdtpBitmapObject>();
    DecodeResourceBitmap(Bytes(), GetExtension(), decoded->Bitmap);
    // Handed over only after decoding has succeeded.
    object = std::move(decoded);
}

void TdtpBitmapResource::ReadFileData()
{
    // Formats readable from a stream keep their original file bytes. The others are decoded from
    // the file and encoded again as .vzq, since DecodeData works from bytes alone.
    if (ResourceFormatOf(GetExtension()).LoadsFromStream) {
        TdtpResource::ReadFileData();
        return;
    }
    // The picture reader opens the file itself: make sure first that it is a file worth opening.
    const QString fileName = FileName();
    plat::CheckRegularFile(fileName, kMaxResourceBytes);
    TBitmap32 bitmap;
    LoadPictureFile(fileName, bitmap);
    Bytes().Clear();
    EncodeResourceBitmap(bitmap, QStringLiteral(".vzq"), Bytes());
    // Must agree with the bytes just written, because DecodeData chooses its reader by extension.
    ChangeExtension(QStringLiteral(".vzq"));
}

std::int64_t TdtpBitmapResource::GetDecodedSize()
{
    const auto* object = dynamic_cast<const TdtpBitmapObject*>(DecodedObject());
    // Four bytes a pixel: 1000 x 500 pixels count as 2,000,000 bytes.
    return object ? object->Bitmap.PixelCount() * 4 : 0;
}
