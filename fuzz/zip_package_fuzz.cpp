// Content packages from the network: check every entry and unpack into a temporary folder; nothing may
// appear outside it.
#include "app/services/content/zip_package.h"
#include "fuzz/fuzz_support.h"
#include "platform/exception.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QTemporaryDir dir;
    const QString zip = dir.path() + "/package.zip";
    {
        QFile file(zip);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    svc::TZipLimits limits;
    limits.MaxEntries = 64;
    limits.MaxEntryBytes = 1 << 20;
    limits.MaxTotalBytes = 4 << 20;
    try {
        svc::ExtractZipPackage(zip, dir.path() + "/target", {}, limits);
    } catch (const Exception&) {
    }
    // Only the package and the target folder, and no links anywhere.
    QDirIterator it(dir.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        FuzzCheck(!it.fileInfo().isSymLink());
        FuzzCheck(path == zip || path.startsWith(dir.path() + "/target"));
    }
    return 0;
}
