#pragma once
// Resources: the large binary data of a design (pictures of bitmap shapes, page and document
// backgrounds, textures). A resource holds its data in up to two forms, the encoded bytes (a file's
// content) and the decoded object (a TBitmap32 for TdtpBitmapResource), and knows where the bytes live
// permanently (TdtpStorageMode). The resource cache (dtp_resource_cache.h) unloads resources that
// nobody uses; everything a resource does runs under the process-wide resource lock.
//
// Use the data only inside an access (BeginAccess/EndAccess or a TResourceAccess guard): the decoded
// object that GetObject or Bitmap returns stays valid only until the access ends.
#include "engine/resource/map_stream.h"
#include "engine/shape/dtp_storage_mode.h"
#include "engine/storage/dtp_xml.h"
#include "platform/bitmap32.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class IdtpShapeDocument;
class TqxStorage;
class TdtpResource;

// The largest byte count a resource takes from outside: a file, embedded data, a compressed node.
constexpr std::int64_t kMaxResourceBytes = std::int64_t(512) << 20;

// Where a resource's data is in memory: nothing, the encoded bytes, or the decoded object too.
enum TdtpCacheState : int { csEmpty = 0, csEncoded = 1, csDecoded = 2 };

// The decoded form of a resource. Resources of other kinds (a metafile) derive their own.
class TdtpResourceObject {
public:
    virtual ~TdtpResourceObject() = default;
};

class TdtpBitmapObject : public TdtpResourceObject {
public:
    TBitmap32 Bitmap;
};

// The class registry: a node names its class in `ClassName`.
struct TdtpResourceClass {
    QString Name;
    std::unique_ptr<TdtpResource> (*Create)() = nullptr;
};
// Adds the class unless a class of that name is registered.
void AddResourceClass(const TdtpResourceClass& resourceClass);
template <class T> void AddResourceClass()
{
    AddResourceClass(
        {T::StaticClassName(), []() -> std::unique_ptr<TdtpResource> { return std::make_unique<T>(); }});
}
// The class registered under exactly that name; none (Create null) when there is none.
TdtpResourceClass FindResourceClass(const QString& name);
// Registers TdtpResource and TdtpBitmapResource; called once at start-up.
void RegisterResourceClasses();

class TdtpResource {
public:
    using TNotifyEvent = std::function<void(TdtpResource* sender)>;
    // Replaces DecodeData: reads the bytes (sender.Bytes(), at position 0) into a new object.
    using TDecodeEvent =
        std::function<void(TdtpResource* sender, std::unique_ptr<TdtpResourceObject>& object)>;
    // Replaces EncodeData: writes the object into sender.Bytes().
    using TEncodeEvent = std::function<void(TdtpResource* sender, const TdtpResourceObject& object)>;

    // Empty bytes, Embedded storage; listed with the running resource cache.
    TdtpResource();
    virtual ~TdtpResource();
    TdtpResource(const TdtpResource&) = delete;
    TdtpResource& operator=(const TdtpResource&) = delete;

    static QString StaticClassName() { return QStringLiteral("TdtpResource"); }
    virtual QString ClassName() const { return StaticClassName(); }

    // Count + 1, then the resource lock. Re-entrant on the same thread.
    void BeginAccess();
    // The lock left, then count - 1; more EndAccess than BeginAccess raises "Access count mismatch".
    void EndAccess();
    int AccessCount() const { return FAccessCount.load(std::memory_order_acquire); }

    // From another resource: the same bytes and storage, under a name of its own (see the .cpp).
    virtual void Assign(TdtpResource& source);

    // Bytes, names and flags emptied, the decoded object freed; the storage stays.
    virtual void Clear();
    // Takes a picture (any file) from disk: "File does not exist: %s" when it is missing.
    void LoadFromFile(const QString& fileName);
    virtual void LoadFromXmlNode(TXmlNode node);
    virtual void SaveToXmlNode(TXmlNode node);
    // Adds the archive stream name when the bytes live in the container.
    virtual void CollectArchiveNames(QStringList& names);

    // Drops what can be had again: External and Archive to state 0, None and Embedded to state 1.
    // Nothing while the resource is in use (access count above 0).
    virtual void Unload();
    TdtpCacheState GetCacheState();
    void SetCacheState(TdtpCacheState state);
    // Bytes the resource holds in memory, encoded plus decoded.
    std::int64_t MemorySize();

    // The decoded object, decoding as needed; null when the resource is empty.
    TdtpResourceObject* GetObject();
    // Takes ownership; the bytes are encoded from it when next needed.
    void SetObject(std::unique_ptr<TdtpResourceObject> object);
    bool IsEmpty();

    TdtpStorageMode Storage();
    void SetStorage(TdtpStorageMode value);
    QString ArchiveName();
    QString FileName();
    // A file name set in this session: the store step may create that file.
    void SetFileName(const QString& value);
    // The lower-case extension of FileName with its dot; empty when there is none.
    QString GetExtension();
    // FileName := ext when empty, else FileName with its extension replaced.
    void ChangeExtension(const QString& ext);

    IdtpShapeDocument* Document() const { return FDocument; }
    void SetDocument(IdtpShapeDocument* document) { FDocument = document; }

    // The encoded bytes. Use inside an access.
    TMapStream& Bytes() { return FBytes; }

    TNotifyEvent OnChange;     // a file was loaded into the resource
    TNotifyEvent OnDataChange; // the decoded object was replaced, changed or cleared
    TDecodeEvent OnDecode;
    TEncodeEvent OnEncode;

protected:
    virtual void EncodeData(const TdtpResourceObject& object);
    virtual void DecodeData(std::unique_ptr<TdtpResourceObject>& object);
    // Fills the bytes from FileName (a regular file within kMaxResourceBytes).
    virtual void ReadFileData();
    virtual std::int64_t GetDecodedSize();

    TdtpResourceObject* DecodedObject() const { return FObject.get(); }
    // Replaces the decoded object without any notice.
    void SetDecodedObject(std::unique_ptr<TdtpResourceObject> object) { FObject = std::move(object); }
    void SetDecodedChanged(bool value) { FDecodedChanged = value; }
    // The data-change handler, then the store step when the bytes changed.
    void DataChanged();
    // Moves the resource to the front of the cache's list.
    void Touch();

private:
    friend class TResourceAccess;

    void FetchBytes();
    void FetchFromFile();
    void FetchFromArchive();
    void FetchFromData(TXmlNode data);
    void EncodeBytes();
    void DecodeBytes();
    void StoreBytes();
    void StoreExternal();
    void FreeObject();
    TqxStorage* Container() const;

    std::atomic<int> FAccessCount{0};
    QString FArchiveName;
    QString FFileName;
    // FFileName was chosen in this session (not read from a project): only then may a file be created.
    bool FFileNameOwned = false;
    TMapStream FBytes;
    bool FBytesChanged = false;
    bool FBytesFetched = false;
    bool FDecodedChanged = false;
    TdtpStorageMode FStorage = smEmbedded;
    IdtpShapeDocument* FDocument = nullptr;
    std::unique_ptr<TdtpResourceObject> FObject;
};

// BeginAccess for the guard's lifetime.
class TResourceAccess {
public:
    explicit TResourceAccess(TdtpResource& resource) : FResource(resource) { FResource.BeginAccess(); }
    ~TResourceAccess();
    TResourceAccess(const TResourceAccess&) = delete;
    TResourceAccess& operator=(const TResourceAccess&) = delete;

private:
    TdtpResource& FResource;
};

class TdtpBitmapResource : public TdtpResource {
public:
    static QString StaticClassName() { return QStringLiteral("TdtpBitmapResource"); }
    QString ClassName() const override { return StaticClassName(); }

    // The decoded bitmap (decoding as needed); null when the resource is empty.
    TBitmap32* Bitmap();
    // A copy of bitmap becomes the picture (kept as ".vzq" unless the name gives a format);
    // null clears the resource.
    void SetBitmap(const TBitmap32* bitmap);
    // Call after changing the pixels of Bitmap() in place.
    virtual void BitmapChanged();

protected:
    void EncodeData(const TdtpResourceObject& object) override;
    void DecodeData(std::unique_ptr<TdtpResourceObject>& object) override;
    void ReadFileData() override;
    std::int64_t GetDecodedSize() override;
};
