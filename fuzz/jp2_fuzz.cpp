// Decodes arbitrary bytes as JPEG 2000 through the image filer and the plug-in the build placed
// beside the target. The plug-in reads files only, so each input is written to a temporary file.
#include "engine/raster/j2k_library.h"
#include "fuzz/raster_fuzz_support.h"
#include "platform/temp_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool loaded = [] {
        LoadJ2KLibrary(QStringLiteral(FRESCOLA_RUNTIME_DIR));
        rasterfuzz::RegisterFormatsOnce();
        return J2KLibrary()->CanRead();
    }();
    if (!loaded)
        std::abort(); // fuzzing without the plug-in would test nothing
    static plat::TempFile input =
        plat::TempFile::Create(QString(), QStringLiteral("jp2_fuzz"), QStringLiteral(".jp2"));
    plat::FileStream& stream = input.Stream();
    stream.SetSize(0);
    stream.SetPosition(0);
    stream.Write(data, std::int64_t(size));

    TdtpImageFiler filer;
    filer.SetFileName(input.Path());
    return rasterfuzz::LoadChecked(filer);
}
