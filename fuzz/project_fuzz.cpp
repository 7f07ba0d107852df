// Whole project files from outside: the container, Index.xml, the pages (lazily loaded), thumbnails
// and the font cache, then the first page rendered small (its thumbnail) and the project saved again.
// Errors are fine; crashes, leaks, hangs and huge allocations are not.
#include "document_fuzz_support.h"
#include "platform/exception.h"
#include "platform/stream.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitDocumentFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TdtpDocument document;
    document.SetMessageService(std::make_shared<TSilentMessages>());
    plat::MemoryStream input(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    try {
        document.LoadFromStream(input);
        if (TdtpPage* page = document.GetPages(0)) {
            page->InvalidateThumbnail();
            (void)page->GetThumbnail();
        }
        // A few more pages through lazy loading.
        for (int i = 1; i < std::min(document.PageCount(), 4); ++i)
            document.SetCurrentPageIndex(i);
        // Thousands of gap pages are legal and each is written with its thumbnail: only small
        // projects are saved again, so that one input stays within the run's time.
        if (document.PageCount() <= 16) {
            plat::MemoryStream output;
            document.SaveToStream(output);
        }
    } catch (const Exception&) {
    }
    return 0;
}
