// Byte data from XML values: Base64 and hex decoding of any text, and encode/decode round trips.
#include "fuzz/fuzz_support.h"
#include "platform/base64.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));

    const QByteArray fromBase64 = plat::Base64Decode(input);
    FuzzCheck(fromBase64.size() <= input.size() * 3 / 4);
    const QByteArray fromHex = plat::HexDecode(input);
    FuzzCheck(fromHex.size() <= input.size() / 2);

    // Decoded bytes encode to canonical text that decodes to the same bytes.
    FuzzCheck(plat::Base64Decode(plat::Base64Encode(fromBase64)) == fromBase64);
    FuzzCheck(plat::HexDecode(plat::HexEncode(fromHex)) == fromHex);

    // Raw bytes survive both encodings.
    const QByteArray text = plat::Base64Encode(input);
    FuzzCheck(text.size() == (input.size() + 2) / 3 * 4);
    FuzzCheck(plat::Base64Decode(text) == input);
    FuzzCheck(plat::HexDecode(plat::HexEncode(input)) == input);
    return 0;
}
