#pragma once
// The project file format: any number of named byte streams in one file. Streams are changed in a
// working store (memory, a temporary file, or the project file itself in direct mode) and written
// out as a whole by a save; the blocks of a loaded file stay in that file, which is kept open, until
// they are rewritten.
//
// Saved layout (little-endian): "STOR", version 1, 1, index position 69 (int64), a 55-byte banner,
// entry count (int32), entries (offset int64, size int64, name length int32, Windows-1252 name),
// then the blocks in entry order without gaps. The working layout is the same header with index
// position 14 and no banner; its blocks lie anywhere behind the index region.
#include "platform/stream.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace plat {
class FileStream;
}

struct TqxIndexItem {
    QString Name;
    bool InBackingFile = false; // the block lies in the backing file, not in the working store
    std::int64_t Offset = 0;
    std::int64_t Size = 0;
};

class TqxStorage {
public:
    static constexpr std::int64_t kCopyBufferSize = 61440;
    static constexpr std::int64_t kDefaultMemoryCache = 10485760;
    static constexpr std::int64_t kSavedIndexPosition = 69;
    static constexpr std::int64_t kWorkingIndexPosition = 14;
    // The 16 characters of web address inside the banner of a saved file.
    static constexpr char kBannerAddress[] = "frescola.example";

    TqxStorage();
    ~TqxStorage();
    TqxStorage(const TqxStorage&) = delete;
    TqxStorage& operator=(const TqxStorage&) = delete;

    // Every operation below runs under the container's lock; calling one from inside another on the
    // same thread (an event handler, a source stream) raises "Warning: recursive call to qxStorage
    // from event" and leaves the running operation alone.
    void Clear();
    // A missing file gives an empty container; an existing one stays open read-only for lazy reads.
    void LoadFromFile(const QString& fileName);
    void LoadFromStream(plat::Stream& stream);
    // Direct mode: the file itself is the working store and every change lands in it at once.
    void OpenDirect(const QString& fileName);
    void SaveToFile(const QString& fileName);
    // Writes the saved layout at the stream's position; offsets count from there.
    void SaveToStream(plat::Stream& stream);
    void ReadStream(const QString& name, plat::Stream& dest);
    void WriteStream(const QString& name, plat::Stream& source);
    void DeleteStream(const QString& name);
    void RenameStream(const QString& oldName, const QString& newName);
    bool StreamExists(const QString& name);
    QString GetStreamName(int index);
    QString UniqueStreamName(const QString& extension);
    static bool IsTempStreamName(const QString& name);

    std::int64_t MemoryCache() const { return FMemoryCache; }
    void SetMemoryCache(std::int64_t value);
    bool AutoSave() const { return FAutoSave; }
    void SetAutoSave(bool value);
    // In direct mode the working file, else the backing file.
    QString FileName() const { return FTemporary ? FBackingName : FWorkingFileName; }
    void SetFileName(const QString& value);
    int StreamCount() const { return int(FItems.size()); }

    // The state behind the operations, for the document's diagnostics and for tests.
    const std::vector<TqxIndexItem>& Items() const { return FItems; }
    // The project file of direct mode; empty otherwise (a temporary working store has no name).
    const QString& WorkingFileName() const { return FWorkingFileName; }
    bool WorkingStoreInMemory() const { return FWorkingInMemory; }
    std::int64_t WorkingSize() const;
    bool HasBackingFile() const { return FBacking != nullptr; }

    // Copies size bytes in chunks through buffer, from low to high addresses. A move within one
    // stream to a destination above the source that overlaps it raises "Blocks overlap in copying
    // action" before anything is copied.
    static void CopyBlock(plat::Stream& source, std::int64_t sourceOffset, plat::Stream& dest,
                          std::int64_t destOffset, std::int64_t size, std::span<char> buffer);

private:
    class OperationGuard;

    void ReleaseWorkingStore() noexcept;
    void Reset();
    // A failed load leaves an empty container.
    void LoadOrReset(const std::function<void()>& load);
    void DoLoadFromFile(const QString& fileName);
    void DoOpenDirect(const QString& fileName);
    void ReadContainerIndex(plat::Stream& stream, bool inBackingFile);
    void WriteContainer(plat::Stream& dest);
    void RewriteWorkingIndex();
    void TakeBackingBlocks();
    void SetWorkingSize(std::int64_t size);
    void MoveToTemporaryFile();
    std::int64_t IndexSize() const;
    std::int64_t WorkingIndexEnd() const;
    std::int64_t DataEnd() const;
    // First fit behind the lowest working block. A move past a grown index passes the index end as
    // minimum: places below it are not used, and empty blocks are left out (a place behind one of
    // them could fall inside the block being moved).
    std::int64_t FindFreeOffset(std::int64_t size, std::int64_t minimum = 0) const;
    plat::Stream& BlockSource(const TqxIndexItem& item);
    int IndexOf(const QString& name) const;
    bool IsWorkingFile(const QString& fileName) const;

    std::vector<TqxIndexItem> FItems;
    std::unique_ptr<plat::Stream> FWorking;
    QString FWorkingFileName;
    bool FWorkingInMemory = true;
    bool FTemporary = true;
    std::unique_ptr<plat::FileStream> FBacking;
    QString FBackingName;
    std::vector<char> FCopyBuffer;
    std::recursive_mutex FLock;
    bool FBusy = false;
    std::int64_t FMemoryCache = kDefaultMemoryCache;
    bool FAutoSave = false;
};
