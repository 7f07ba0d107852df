#pragma once
// Content packages are ZIP files from the network: every entry is checked before anything is written,
// and entries are unpacked in small chunks below the target folder only.
#include <QString>
#include <cstdint>
#include <functional>

namespace svc {

struct TZipLimits {
    std::int64_t MaxEntries = 10000;
    std::int64_t MaxEntryBytes = std::int64_t(1) << 30; // 1 GiB
    std::int64_t MaxTotalBytes = std::int64_t(4) << 30; // 4 GiB
};

// Unpacks every file entry of the package into targetFolder under its relative path, creating
// folders; an existing file of that name is replaced, each file through a temporary name. Raises an
// Exception, extracting nothing, when an entry is unsafe (an absolute name, a drive letter, an empty,
// "." or ".." part, a control character, a part over 255 bytes, a link, encryption) or the package
// exceeds the limits; raises as well when an entry's data is damaged or the disk is full (the files
// written before stay). pump runs between chunks.
void ExtractZipPackage(const QString& zipFile, const QString& targetFolder,
                       const std::function<void()>& pump = {}, const TZipLimits& limits = {});

} // namespace svc
