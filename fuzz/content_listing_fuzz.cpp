// Listing pages from the content store: parse, and derive categories from every key found.
#include "app/services/content/content_listing.h"
#include "fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    svc::TListingPage page;
    if (!svc::ParseListingPage(body, page))
        return 0;
    // Sizes is indexed below by positions taken from Keys, so a shorter Sizes would be read past
    // its end.
    FuzzCheck(page.Keys.size() == page.Sizes.size());
    for (qsizetype i = 0; i < page.Keys.size(); ++i) {
        FuzzCheck(page.Sizes[i] >= 0);
        for (svc::TContentKind kind : {svc::TContentKind::Templates, svc::TContentKind::Objects}) {
            const QString category = svc::CategoryOfKey(page.Keys[i], kind);
            // An empty category is accepted as a key that yields none; any other result must pass
            // the name check, for both kinds.
            FuzzCheck(category.isEmpty() || svc::IsValidCategoryName(category));
        }
    }
    return 0;
}
