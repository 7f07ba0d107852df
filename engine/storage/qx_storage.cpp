/*
 * Keeps named streams in one container, where each entry's block lies either in the working store
 * (memory, an unnamed temporary file, or the opened file in direct mode) or still in the backing
 * file it was loaded from. Loading a file reads just its index; blocks are fetched on demand, and
 * a rewritten stream goes to the working store. Writing, deleting and renaming end with
 * RewriteWorkingIndex, which keeps the index at the front of that store and moves blocks out of
 * its way. Saving writes a fresh container without gaps from both sources.
 */
#include "engine/storage/qx_storage.h"

#include "platform/binary_io.h"
#include "platform/exception.h"
#include "platform/save_file.h"
#include "platform/temp_file.h"
#include "platform/text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cstring>
#include <sys/stat.h>

namespace {

constexpr char kMagic[4] = {'S', 'T', 'O', 'R'};
constexpr std::uint8_t kVersion = 1;
constexpr std::int64_t kHeaderSize = 14;     // magic, two version bytes, index position
constexpr std::int64_t kEntryFixedSize = 20; // offset, size, name length
constexpr std::int64_t kFirstBlockSlack = 512;
constexpr std::int64_t kMinDataEnd = 6;
constexpr char kBannerText[] = "\r\nCreated with Foliocrafter - Info: ";
constexpr std::int64_t kBannerSize = 55;

[[noreturn]] void NotAStorageFile()
{
    throw Exception(QStringLiteral("File is not a storage file"));
}

[[noreturn]] void Damaged(const QString& detail)
{
    throw Exception(QStringLiteral("Storage file is damaged: %1").arg(detail));
}

std::int64_t CheckedAdd(std::int64_t a, std::int64_t b)
{
    std::int64_t sum;
    if (__builtin_add_overflow(a, b, &sum))
        throw Exception(QStringLiteral("Storage too large"));
    return sum;
}

// Names are 8-bit in the file; holding them in that form keeps lookups the same before and after
// a save.
QString StorageName(const QString& name)
{
    return plat::FromWindows1252(plat::ToWindows1252(name));
}

// Stored names have one character per byte in the file, so the character count is the byte count:
// "A" takes 20 + 1 = 21 bytes.
std::int64_t EntrySize(const TqxIndexItem& item)
{
    return kEntryFixedSize + item.Name.size();
}

std::int64_t End(const TqxIndexItem& item)
{
    return item.Offset + item.Size;
}

void WriteHeader(plat::BinaryWriter& writer, std::int64_t indexPosition)
{
    writer.WriteRaw(kMagic, sizeof kMagic);
    writer.WriteUInt8(kVersion);
    writer.WriteUInt8(kVersion);
    writer.WriteInt64(indexPosition);
}

void WriteEntry(plat::BinaryWriter& writer, const TqxIndexItem& item, std::int64_t offset)
{
    writer.WriteInt64(offset);
    writer.WriteInt64(item.Size);
    writer.WriteAnsiString(item.Name);
}

// The same file, not merely the same name: "A.ywq" and "a.ywq" differ, a link and its target do not.
bool SameFile(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    struct stat sa, sb;
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 ||
        ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

} // namespace

// Locks the storage for one public operation and refuses a nested one. The mutex is recursive, so
// a call from the same thread gets past the lock and is caught by FBusy. Guarded methods therefore
// must not call each other; what they share lives in unguarded internals such as DoLoadFromFile.
class TqxStorage::OperationGuard {
public:
    explicit OperationGuard(TqxStorage& storage) : FStorage(storage), FLock(storage.FLock)
    {
        // A throw here skips the destructor, so FBusy stays set for the outer operation, while the
        // FLock member still releases its own level.
        if (FStorage.FBusy)
            throw Exception(QStringLiteral("Warning: recursive call to qxStorage from event"));
        FStorage.FBusy = true;
    }
    ~OperationGuard() { FStorage.FBusy = false; }
    OperationGuard(const OperationGuard&) = delete;
    OperationGuard& operator=(const OperationGuard&) = delete;

private:
    TqxStorage& FStorage;
    std::unique_lock<std::recursive_mutex> FLock;
};

TqxStorage::TqxStorage()
    : FWorking(std::make_unique<plat::MemoryStream>()), FCopyBuffer(std::size_t(kCopyBufferSize))
{
}

TqxStorage::~TqxStorage()
{
    ReleaseWorkingStore();
}

// Public operations

void TqxStorage::Clear()
{
    OperationGuard guard(*this);
    Reset();
}

void TqxStorage::LoadFromFile(const QString& fileName)
{
    OperationGuard guard(*this);
    DoLoadFromFile(fileName);
}

void TqxStorage::LoadFromStream(plat::Stream& stream)
{
    OperationGuard guard(*this);
    Reset();
    LoadOrReset([&] {
        const std::int64_t size = stream.Size();
        SetWorkingSize(size);
        CopyBlock(stream, 0, *FWorking, 0, size, FCopyBuffer);
        ReadContainerIndex(*FWorking, false);
        RewriteWorkingIndex();
    });
}

void TqxStorage::OpenDirect(const QString& fileName)
{
    OperationGuard guard(*this);
    DoOpenDirect(fileName);
}

void TqxStorage::SaveToFile(const QString& fileName)
{
    OperationGuard guard(*this);
    if (IsWorkingFile(fileName))
        return; // direct mode: the file already holds every change
    const bool toBackingFile = FBacking && SameFile(fileName, FBackingName);
    // The new file replaces the one the blocks are read from: take them over first. The old file
    // stays intact until the new one is complete, and stays open until then.
    if (toBackingFile) {
        try {
            TakeBackingBlocks();
        } catch (const Exception& e) {
            // A full temporary folder, say: the message names the file the user saves.
            throw Exception(QStringLiteral("Cannot save \"%1\": %2")
                                .arg(QDir::toNativeSeparators(fileName), e.Message()));
        }
    }
    plat::SaveFileAtomically(fileName, [this](plat::Stream& stream) { WriteContainer(stream); });
    // No entry points to the old file any more, so it can be closed. After a save elsewhere it has
    // to stay open, since entries may still read from it.
    if (toBackingFile)
        FBacking.reset();
}

void TqxStorage::SaveToStream(plat::Stream& stream)
{
    OperationGuard guard(*this);
    WriteContainer(stream);
}

void TqxStorage::ReadStream(const QString& name, plat::Stream& dest)
{
    OperationGuard guard(*this);
    const int index = IndexOf(name);
    if (index < 0)
        throw Exception(QStringLiteral("Stream \"%1\" not found in the storage").arg(name));
    const TqxIndexItem& item = FItems[std::size_t(index)];
    dest.SetSize(item.Size);
    CopyBlock(BlockSource(item), item.Offset, dest, 0, item.Size, FCopyBuffer);
    dest.SetPosition(0);
}

// Stores the whole source, from its start and whatever its position. In an empty storage, 100
// bytes under "A" go to offset 12 + 512 = 524 and the store grows to 624; the index ends at 39,
// well below the block.
void TqxStorage::WriteStream(const QString& name, plat::Stream& source)
{
    OperationGuard guard(*this);
    const std::int64_t size = source.Size();
    const int index = IndexOf(name);
    if (index >= 0 && !FItems[std::size_t(index)].InBackingFile && size <= FItems[std::size_t(index)].Size) {
        // In place; the tail of the old block becomes a gap.
        TqxIndexItem& item = FItems[std::size_t(index)];
        CopyBlock(source, 0, *FWorking, item.Offset, size, FCopyBuffer);
        item.Size = size;
    } else {
        // A new block, a block still in the backing file, or one that grew: the old block (if any)
        // counts as occupied while the place is sought.
        const std::int64_t place = FindFreeOffset(size);
        const std::int64_t end = CheckedAdd(place, size);
        // A gap between blocks is inside the store already; only a place at the end needs room.
        // This comes before the copy because it can replace FWorking with a temporary file.
        if (end > DataEnd())
            SetWorkingSize(end);
        CopyBlock(source, 0, *FWorking, place, size, FCopyBuffer);
        // The entry changes only after the copy has succeeded, so a failed read of source leaves
        // the old stream in place.
        if (index < 0) {
            FItems.push_back(TqxIndexItem{StorageName(name), false, place, size});
        } else {
            TqxIndexItem& item = FItems[std::size_t(index)];
            item.InBackingFile = false;
            item.Offset = place;
            item.Size = size;
        }
    }
    RewriteWorkingIndex();
}

void TqxStorage::DeleteStream(const QString& name)
{
    OperationGuard guard(*this);
    const int index = IndexOf(name);
    if (index < 0)
        return;
    FItems.erase(FItems.begin() + index);
    // Drops the space behind the last remaining block, while space between blocks stays as a gap
    // for FindFreeOffset. With no blocks left the store is cut to 6 bytes, and the rewrite below
    // restores header and index.
    SetWorkingSize(DataEnd());
    RewriteWorkingIndex();
}

void TqxStorage::RenameStream(const QString& oldName, const QString& newName)
{
    OperationGuard guard(*this);
    const int index = IndexOf(oldName);
    if (index < 0)
        return;
    FItems[std::size_t(index)].Name = StorageName(newName);
    RewriteWorkingIndex();
}

bool TqxStorage::StreamExists(const QString& name)
{
    OperationGuard guard(*this);
    return IndexOf(name) >= 0;
}

QString TqxStorage::GetStreamName(int index)
{
    OperationGuard guard(*this);
    if (index < 0 || index >= StreamCount())
        return QString();
    return FItems[std::size_t(index)].Name;
}

QString TqxStorage::UniqueStreamName(const QString& extension)
{
    OperationGuard guard(*this);
    for (;;) {
        // The number is padded to seven digits: 42 gives TMP0000042 plus the extension. The name
        // is not reserved; it stays free until a stream is written under it.
        const QString name = QStringLiteral("TMP%1").arg(QRandomGenerator::global()->bounded(10000000), 7, 10,
                                                         QLatin1Char('0')) +
                             extension;
        if (IndexOf(name) < 0)
            return name;
    }
}

bool TqxStorage::IsTempStreamName(const QString& name)
{
    return name.startsWith(QLatin1String("TMP"), Qt::CaseSensitive);
}

void TqxStorage::SetMemoryCache(std::int64_t value)
{
    OperationGuard guard(*this);
    // The limit is checked only when SetWorkingSize grows the store: one already in memory and
    // larger than a lowered limit stays there.
    FMemoryCache = value;
    // Keep the working index: with no blocks it lies beyond the data end.
    SetWorkingSize(std::max(DataEnd(), WorkingIndexEnd()));
}

// With a file open, switching the mode reopens it, and Reset drops changes held only in the
// working store.
void TqxStorage::SetAutoSave(bool value)
{
    OperationGuard guard(*this);
    if (value == FAutoSave)
        return;
    FAutoSave = value;
    const QString name = FileName();
    if (name.isEmpty())
        return;
    if (value)
        DoOpenDirect(name);
    else
        DoLoadFromFile(name);
}

void TqxStorage::SetFileName(const QString& value)
{
    OperationGuard guard(*this);
    if (value == FileName())
        return;
    if (FAutoSave)
        DoOpenDirect(value);
    else
        DoLoadFromFile(value);
}

std::int64_t TqxStorage::WorkingSize() const
{
    return FWorking->Size();
}

// Copies front to back in pieces of at most the buffer's size. Within one stream a block may move
// down over itself, as 100 bytes from 500 to 450, since each piece is read before it is
// overwritten; a move from 500 to 550 would overwrite unread bytes and raises.
void TqxStorage::CopyBlock(plat::Stream& source, std::int64_t sourceOffset, plat::Stream& dest,
                           std::int64_t destOffset, std::int64_t size, std::span<char> buffer)
{
    if (size < 0 || sourceOffset < 0 || destOffset < 0)
        throw Exception(QStringLiteral("Invalid block copy: %1 bytes from %2 to %3")
                            .arg(size)
                            .arg(sourceOffset)
                            .arg(destOffset));
    // Called for the raise alone; the sums in the overlap test and the loop then cannot overflow.
    CheckedAdd(sourceOffset, size);
    CheckedAdd(destOffset, size);
    if (&source == &dest && destOffset > sourceOffset && destOffset < sourceOffset + size)
        throw Exception(QStringLiteral("Blocks overlap in copying action"));
    // An empty buffer would make n zero and the loop endless.
    if (buffer.empty())
        throw Exception(QStringLiteral("Invalid block copy: no buffer"));
    std::int64_t done = 0;
    while (done < size) {
        const std::int64_t n = std::min<std::int64_t>(size - done, std::int64_t(buffer.size()));
        source.SetPosition(sourceOffset + done);
        source.ReadBuffer(buffer.data(), n);
        dest.SetPosition(destOffset + done);
        dest.Write(buffer.data(), n);
        done += n;
    }
}

// Internals: the caller holds the lock.

void TqxStorage::ReleaseWorkingStore() noexcept
{
    // A temporary store is unnamed: closing it frees it. The file of direct mode stays.
    FWorking.reset();
    FWorkingFileName.clear();
}

void TqxStorage::Reset()
{
    ReleaseWorkingStore();
    FTemporary = true;
    FBacking.reset();
    FBackingName.clear();
    FItems.clear();
    FWorking = std::make_unique<plat::MemoryStream>();
    FWorkingInMemory = true;
}

// An empty name or a missing file gives an empty storage without raising an error.
void TqxStorage::DoLoadFromFile(const QString& fileName)
{
    Reset();
    if (fileName.isEmpty() || !QFileInfo::exists(fileName))
        return;
    LoadOrReset([&] {
        // Other programs are not kept from writing the file (Linux has no share modes); the blocks
        // are read from it on demand until they are rewritten or taken over by a save.
        FBacking = std::make_unique<plat::FileStream>(fileName, plat::FileMode::Read);
        FBackingName = fileName;
        ReadContainerIndex(*FBacking, true);
        RewriteWorkingIndex();
    });
}

// The file itself becomes the working store, so later changes are written straight to it. A
// missing file is created and gets its header and empty index at once.
void TqxStorage::DoOpenDirect(const QString& fileName)
{
    Reset();
    LoadOrReset([&] {
        const bool exists = QFileInfo::exists(fileName);
        FWorking = std::make_unique<plat::FileStream>(fileName, exists ? plat::FileMode::ReadWrite
                                                                       : plat::FileMode::CreateNew);
        FWorkingFileName = fileName;
        FWorkingInMemory = false;
        FTemporary = false;
        if (exists)
            ReadContainerIndex(*FWorking, false);
        RewriteWorkingIndex();
    });
}

// Runs a load that fills the members step by step. On any exception the storage becomes empty
// rather than half loaded, and the caller gets the original exception.
void TqxStorage::LoadOrReset(const std::function<void()>& load)
{
    try {
        load();
    } catch (...) {
        Reset();
        throw;
    }
}

// Checks the header and each entry, and replaces FItems only when the whole index has been read.
// inBackingFile records which store the offsets refer to.
void TqxStorage::ReadContainerIndex(plat::Stream& stream, bool inBackingFile)
{
    const std::int64_t fileSize = stream.Size();
    stream.SetPosition(0);
    char magic[sizeof kMagic];
    if (fileSize < kHeaderSize || stream.Read(magic, sizeof magic) != std::int64_t(sizeof magic) ||
        std::memcmp(magic, kMagic, sizeof magic) != 0)
        NotAStorageFile();
    plat::BinaryReader reader(stream);
    if (reader.ReadUInt8() > kVersion)
        throw Exception(QStringLiteral("File is wrong (future) version"));
    reader.ReadUInt8();
    const std::int64_t indexPosition = reader.ReadInt64();
    if (indexPosition < 0 || indexPosition > fileSize - 4)
        Damaged(QStringLiteral("the index position %1 lies outside the file").arg(indexPosition));
    stream.SetPosition(indexPosition);
    const std::int32_t count = reader.ReadInt32();
    // Each entry takes at least 20 bytes: with 100 bytes left, a count of 6 is refused before the
    // loop starts.
    if (count < 0 || count > reader.Remaining() / kEntryFixedSize)
        Damaged(QStringLiteral("the entry count %1 does not fit the file").arg(count));

    std::vector<TqxIndexItem> items;
    for (std::int32_t i = 0; i < count; ++i) {
        TqxIndexItem item;
        item.InBackingFile = inBackingFile;
        item.Offset = reader.ReadInt64();
        item.Size = reader.ReadInt64();
        const std::int32_t nameLength = reader.ReadInt32();
        if (nameLength < 0 || nameLength > reader.Remaining())
            Damaged(QStringLiteral("entry %1 has a name length of %2").arg(i + 1).arg(nameLength));
        item.Name = plat::FromWindows1252(reader.ReadBytes(nameLength));
        // The order matters: with both values known to be non-negative, the subtraction cannot
        // overflow, as Offset + Size could.
        if (item.Offset < 0 || item.Size < 0 || item.Offset > fileSize - item.Size)
            Damaged(QStringLiteral("the block of \"%1\" (%2 bytes at %3) lies outside the file")
                        .arg(item.Name)
                        .arg(item.Size)
                        .arg(item.Offset));
        items.push_back(std::move(item));
    }
    FItems = std::move(items);
}

// Writes header, banner, index and then the blocks in entry order. Offsets in the index count from
// the container's start, so it can begin at any position of dest. Entries "A" with 100 bytes and
// "BC" with 50 need 21 + 22 index bytes after the 4-byte count, so their blocks start 47 and 147
// bytes after kSavedIndexPosition.
void TqxStorage::WriteContainer(plat::Stream& dest)
{
    const std::int64_t base = dest.Position();
    std::int64_t offset = CheckedAdd(kSavedIndexPosition, 4);
    for (const TqxIndexItem& item : FItems)
        offset = CheckedAdd(offset, EntrySize(item));

    plat::MemoryStream header;
    plat::BinaryWriter writer(header);
    WriteHeader(writer, kSavedIndexPosition);
    const QByteArray banner = QByteArray(kBannerText) + kBannerAddress + "\r\n" + QByteArray(1, '\0');
    // The index is written right behind the banner, so a banner of another length would shift it
    // away from the position the header names.
    static_assert(sizeof kBannerText - 1 + sizeof kBannerAddress - 1 + 3 == kBannerSize);
    writer.WriteBytes(banner);
    writer.WriteInt32(std::int32_t(FItems.size()));
    std::vector<std::int64_t> offsets;
    offsets.reserve(FItems.size());
    for (const TqxIndexItem& item : FItems) {
        offsets.push_back(offset);
        WriteEntry(writer, item, offset);
        offset = CheckedAdd(offset, item.Size);
    }
    dest.Write(header.Data());
    for (std::size_t i = 0; i < FItems.size(); ++i)
        CopyBlock(BlockSource(FItems[i]), FItems[i].Offset, dest, base + offsets[i], FItems[i].Size,
                  FCopyBuffer);
    dest.SetPosition(base + offset);
}

void TqxStorage::RewriteWorkingIndex()
{
    // Move the blocks the grown index reaches. Each goes at or above the reserved region, so every
    // block moves at most once and the loop ends.
    const std::int64_t reserved = IndexSize() + 6;
    // The first block of a new storage lies at 524. With 24 one-letter names, reserved is 12 + 504
    // + 6 = 522 and the block stays; with 25 it is 543 and the block has to move.
    for (;;) {
        TqxIndexItem* lowest = nullptr;
        for (TqxIndexItem& item : FItems)
            if (!item.InBackingFile && (!lowest || item.Offset < lowest->Offset))
                lowest = &item;
        if (!lowest || lowest->Offset >= reserved)
            break;
        const std::int64_t place = FindFreeOffset(lowest->Size, reserved);
        const std::int64_t end = CheckedAdd(place, lowest->Size);
        if (end > DataEnd())
            SetWorkingSize(end);
        // FWorking is looked up only now, since SetWorkingSize may have replaced it.
        CopyBlock(*FWorking, lowest->Offset, *FWorking, place, lowest->Size, FCopyBuffer);
        lowest->Offset = place;
    }

    plat::MemoryStream index;
    plat::BinaryWriter writer(index);
    WriteHeader(writer, kWorkingIndexPosition);
    // Entries in the backing file are left out: their offsets mean nothing in this store. In
    // direct mode there are none, so the file is a complete container.
    writer.WriteInt32(std::int32_t(std::count_if(
        FItems.begin(), FItems.end(), [](const TqxIndexItem& item) { return !item.InBackingFile; })));
    for (const TqxIndexItem& item : FItems)
        if (!item.InBackingFile)
            WriteEntry(writer, item, item.Offset);
    FWorking->SetPosition(0);
    FWorking->Write(index.Data());
}

// Copies the blocks still in the backing file to the working store. An entry is switched over only
// after its copy, so a failure midway leaves each entry pointing to the store that holds its data.
void TqxStorage::TakeBackingBlocks()
{
    for (TqxIndexItem& item : FItems) {
        if (!item.InBackingFile)
            continue;
        const std::int64_t place = FindFreeOffset(item.Size);
        const std::int64_t end = CheckedAdd(place, item.Size);
        if (end > DataEnd())
            SetWorkingSize(end);
        CopyBlock(*FBacking, item.Offset, *FWorking, place, item.Size, FCopyBuffer);
        item.InBackingFile = false;
        item.Offset = place;
    }
    RewriteWorkingIndex();
}

// A memory store that would grow beyond FMemoryCache moves to a temporary file first; a size equal
// to the limit still fits. Shrinking does not bring it back to memory.
void TqxStorage::SetWorkingSize(std::int64_t size)
{
    const std::int64_t current = FWorking->Size();
    if (size == current)
        return;
    if (size > current && FWorkingInMemory && size > FMemoryCache)
        MoveToTemporaryFile();
    FWorking->SetSize(size);
}

void TqxStorage::MoveToTemporaryFile()
{
    // On failure the memory store stays as it is: nothing of the container is lost.
    try {
        // An unusable TMPDIR gives no folder at all; never fall back to the root folder.
        const QString folder = QDir::tempPath();
        if (folder.isEmpty())
            throw Exception(QStringLiteral("No temporary folder"));
        // Unnamed: nothing outside the process opens the store, and a killed process leaves no copy.
        plat::TempFile temp = plat::TempFile::CreateUnnamed(
            folder, QStringLiteral("~TMP"), QStringLiteral(".tmp"), 0600, plat::TempFile::Fallback::Unlinked);
        CopyBlock(*FWorking, 0, temp.Stream(), 0, FWorking->Size(), FCopyBuffer);
        FWorking = temp.TakeStream();
        FWorkingInMemory = false;
    } catch (const std::exception&) {
        throw Exception(QStringLiteral("Unable to create temporary file"));
    }
}

// Counts the entries in the backing file too, so taking their blocks over later needs no more
// index space. The 12 here and the 6 added by RewriteWorkingIndex make up the 18 bytes of header
// and count.
std::int64_t TqxStorage::IndexSize() const
{
    std::int64_t size = 12;
    for (const TqxIndexItem& item : FItems)
        size += EntrySize(item);
    return size;
}

std::int64_t TqxStorage::WorkingIndexEnd() const
{
    std::int64_t end = kHeaderSize + 4;
    for (const TqxIndexItem& item : FItems)
        if (!item.InBackingFile)
            end += EntrySize(item);
    return end;
}

// With no blocks this is 6, which lies inside the header, so a caller that must keep the index
// also needs WorkingIndexEnd.
std::int64_t TqxStorage::DataEnd() const
{
    std::int64_t end = kMinDataEnd;
    for (const TqxIndexItem& item : FItems)
        if (!item.InBackingFile)
            end = std::max(end, End(item));
    return end;
}

// Gives the first gap between two blocks that holds size bytes at or above minimum, else the end
// of the blocks. With blocks at 524 (100 bytes) and 800 (50 bytes), 150 bytes go to 624 and 200
// bytes to 850. Space below the lowest block is not offered, as the index grows into it.
std::int64_t TqxStorage::FindFreeOffset(std::int64_t size, std::int64_t minimum) const
{
    std::vector<const TqxIndexItem*> blocks;
    for (const TqxIndexItem& item : FItems)
        if (!item.InBackingFile && (minimum == 0 || item.Size > 0))
            blocks.push_back(&item);
    // The slack of 512 bytes lets the index grow for a while before the first block has to move.
    if (blocks.empty())
        return std::max(IndexSize() + kFirstBlockSlack, minimum);
    std::stable_sort(blocks.begin(), blocks.end(),
                     [](const TqxIndexItem* a, const TqxIndexItem* b) { return a->Offset < b->Offset; });
    for (std::size_t i = 0; i + 1 < blocks.size(); ++i) {
        const std::int64_t start = std::max(End(*blocks[i]), minimum);
        // If minimum lies beyond the next block, the difference is negative and the gap is
        // skipped.
        if (blocks[i + 1]->Offset - start >= size)
            return start;
    }
    // The end of the highest block; with overlapping blocks of a damaged file, the end of all.
    std::int64_t end = 0;
    for (const TqxIndexItem* block : blocks)
        end = std::max(end, End(*block));
    return std::max(end, minimum);
}

// An entry's offset is valid only in the stream returned here. Fetch it anew after SetWorkingSize,
// which can replace the working store.
plat::Stream& TqxStorage::BlockSource(const TqxIndexItem& item)
{
    if (!item.InBackingFile)
        return *FWorking;
    if (!FBacking)
        throw Exception(QStringLiteral("The storage file of \"%1\" is closed").arg(item.Name));
    return *FBacking;
}

// The key gets the same 8-bit conversion as the stored names; without it, a name with characters
// outside Windows-1252 might not match its own entry.
int TqxStorage::IndexOf(const QString& name) const
{
    const QString key = StorageName(name);
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (plat::SameText(FItems[i].Name, key))
            return int(i);
    return -1;
}

// Direct mode sets the stored name and Reset clears it, so a memory or temporary store does not
// match any file.
bool TqxStorage::IsWorkingFile(const QString& fileName) const
{
    return !FWorkingFileName.isEmpty() && SameFile(fileName, FWorkingFileName);
}
