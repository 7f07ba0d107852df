// Number, colour and date-time texts of XML values: every reader on any text, and written forms that
// read back to themselves.
#include "fuzz/fuzz_support.h"
#include "platform/color.h"
#include "platform/datetime.h"
#include "platform/numtext.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    std::int32_t i32 = 0;
    if (plat::TextToInt(text, i32)) {
        std::int32_t back = 0;
        FuzzCheck(plat::TextToInt(QString::number(i32), back) && back == i32);
    }
    std::int64_t i64 = 0;
    if (plat::TextToInt64(text, i64)) {
        std::int64_t back = 0;
        FuzzCheck(plat::TextToInt64(QString::number(i64), back) && back == i64);
    }
    double f = 0;
    if (plat::TextToFloat(text, f)) {
        // Fifteen digits read back to a value that writes the same text again.
        const QString written = plat::FloatToText(f);
        double back = 0;
        FuzzCheck(plat::TextToFloat(written, back));
        FuzzCheck(plat::FloatToText(back) == written);
    }
    if (const auto color = plat::TextToColor(text)) {
        const QString written = plat::ColorToText(*color);
        const auto back = plat::TextToColor(written);
        FuzzCheck(back && *back == plat::ColorToRGB(*color));
    }
    double dt = 0;
    if (plat::TextToDateTime(text, dt)) {
        const QString written = plat::DateTimeToText(dt);
        double back = 0;
        FuzzCheck(!written.isEmpty() && plat::TextToDateTime(written, back) && back == dt);
    }
    // Any double: the date-time text, when there is one, reads back to the same text.
    if (size >= sizeof(double)) {
        double raw;
        std::memcpy(&raw, data, sizeof raw);
        const QString written = plat::DateTimeToText(raw);
        double back = 0;
        if (!written.isEmpty())
            FuzzCheck(plat::TextToDateTime(written, back) && plat::DateTimeToText(back) == written);
        (void)plat::FloatToText(raw);
        (void)plat::Round(raw);
    }
    return 0;
}
