// The JPEG 2000 plug-in on OpenJPEG: decodes a file into the shared container and encodes a
// container into a file, losslessly. Nothing is printed and nothing throws across the boundary.
#include "plugins/jp2/jp2_container.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <openjpeg.h>
#include <vector>

namespace {

struct CodecCloser {
    void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
struct StreamCloser {
    void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};
struct ImageCloser {
    void operator()(opj_image_t* image) const { opj_image_destroy(image); }
};
using Codec = std::unique_ptr<opj_codec_t, CodecCloser>;
using Stream = std::unique_ptr<opj_stream_t, StreamCloser>;
using Image = std::unique_ptr<opj_image_t, ImageCloser>;

void Quiet(const char*, void*) {}

// Called right after a codec is created, so that messages of the setup are caught as well. An
// error still reaches the caller through the return value of the failing call.
void SilenceCodec(opj_codec_t* codec)
{
    opj_set_info_handler(codec, Quiet, nullptr);
    opj_set_warning_handler(codec, Quiet, nullptr);
    opj_set_error_handler(codec, Quiet, nullptr);
}

bool ExtensionIs(const char* extension, const char* name)
{
    if (!extension)
        return false;
    // Setting bit 0x20 lowers ASCII letters and leaves digits alone ("2" is 0x32 already), so name
    // must be given in lower case. The loop ends with the shorter string, and both must end there:
    // "j2" does not match "j2k".
    for (; *extension && *name; ++extension, ++name)
        if ((*extension | 0x20) != *name)
            return false;
    return !*extension && !*name;
}

bool IsRawCodestream(const char* extension)
{
    return ExtensionIs(extension, "j2k") || ExtensionIs(extension, "j2c") || ExtensionIs(extension, "jpc");
}

// The codec by the file's first bytes; by the extension when they say nothing.
bool DetectCodec(const char* fileName, const char* extension, OPJ_CODEC_FORMAT& format)
{
    std::FILE* file = std::fopen(fileName, "rb");
    if (!file)
        return false;
    unsigned char head[12] = {};
    const std::size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    static const unsigned char kJp2Signature[12] = {0, 0, 0, 12, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
    // A file shorter than 12 bytes cannot pass the first test, and the second needs 4 bytes read.
    // The content wins over the extension, so a misnamed file still gets the matching codec; an
    // unknown or null extension picks OPJ_CODEC_JP2.
    if (got == 12 && std::memcmp(head, kJp2Signature, 12) == 0)
        format = OPJ_CODEC_JP2;
    else if (got >= 4 && head[0] == 0xFF && head[1] == 0x4F && head[2] == 0xFF && head[3] == 0x51)
        format = OPJ_CODEC_J2K;
    else
        format = IsRawCodestream(extension) ? OPJ_CODEC_J2K : OPJ_CODEC_JP2;
    return true;
}

// A sample scaled to 8 bits.
int To8Bit(OPJ_INT32 value, const opj_image_comp_t& comp)
{
    long long v = value;
    const unsigned prec = std::clamp<unsigned>(comp.prec, 1, 31);
    // Signed samples move up by half their range: at 8 bits -128 becomes 0 and 127 becomes 255.
    if (comp.sgnd)
        v += 1ll << (prec - 1);
    // Deep samples lose their low bits (16 bits: 65535 >> 8 = 255); shallow ones are stretched so
    // that the largest becomes 255 (4 bits: 7 * 255 / 15 = 119).
    if (prec > 8)
        v >>= prec - 8;
    else if (prec < 8)
        v = v * 255 / ((1ll << prec) - 1);
    return int(std::clamp<long long>(v, 0, 255));
}

std::uint8_t Clamp8(double v)
{
    // Adding 0.5 before the cut to an integer rounds: 127.6 becomes 128. The clamp keeps the cast
    // in range.
    return std::uint8_t(std::clamp(v + 0.5, 0.0, 255.0));
}

int32_t Decode(const char* fileName, const char* extension, TImageContainer* container)
{
    OPJ_CODEC_FORMAT format;
    if (!DetectCodec(fileName, extension, format))
        return JP2_CANNOT_OPEN;
    // Pictures here are small: the default 1 MiB read buffer would cost more than the decoding.
    const Stream stream(opj_stream_create_file_stream(fileName, 64 * 1024, OPJ_TRUE));
    if (!stream)
        return JP2_CANNOT_OPEN;
    const Codec codec(opj_create_decompress(format));
    if (!codec)
        return JP2_NO_MEMORY;
    SilenceCodec(codec.get());
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    // A truncated file is an error, not a partly decoded picture.
    if (!opj_setup_decoder(codec.get(), &parameters) || !opj_decoder_set_strict_mode(codec.get(), OPJ_TRUE))
        return JP2_BAD_DATA;

    opj_image_t* header = nullptr;
    const bool headerRead = opj_read_header(stream.get(), codec.get(), &header);
    // Takes ownership before the result is looked at, so that an image is freed even when reading
    // the header failed.
    const Image image(header);
    if (!headerRead || !image || image->numcomps == 0 || image->x1 <= image->x0 || image->y1 <= image->y0)
        return JP2_BAD_DATA;
    // Both are 64 bits wide and positive after the test above, so dividing by height is valid. The
    // limit is tested by division first; the product is formed only once it is known to stay
    // within JP2_MAX_PIXELS.
    const long long width = (long long)image->x1 - image->x0, height = (long long)image->y1 - image->y0;
    // Checked before anything of the picture's size is allocated.
    if (width > JP2_MAX_PIXELS / height || width * height * image->numcomps > 4 * JP2_MAX_PIXELS)
        return JP2_TOO_LARGE;
    if (!opj_decode(codec.get(), stream.get(), image.get()) || !opj_end_decompress(codec.get(), stream.get()))
        return JP2_BAD_DATA;
    for (OPJ_UINT32 k = 0; k < image->numcomps; ++k) {
        const opj_image_comp_t& comp = image->comps[k];
        if (!comp.data || comp.w == 0 || comp.h == 0 || comp.dx == 0 || comp.dy == 0)
            return JP2_BAD_DATA;
    }

    const int components = int(std::min<OPJ_UINT32>(image->numcomps, JP2_COMPONENT_MASK));
    const std::size_t pixels = std::size_t(width * height);
    // Comes from malloc because LibFreeImage releases it with free. Nothing from here to the
    // hand-over returns early or throws, so the buffer needs no owner of its own.
    auto* bytes = static_cast<std::uint8_t*>(std::malloc(pixels * components));
    if (!bytes)
        return JP2_NO_MEMORY;
    // Colour pictures deliver blue, green, red first, then any further components in order.
    auto slot = [components](int k) { return components >= 3 && k < 3 ? 2 - k : k; };
    const bool ycc = image->color_space == OPJ_CLRSPC_SYCC && components >= 3;
    for (long long y = 0; y < height; ++y) {
        for (long long x = 0; x < width; ++x) {
            std::uint8_t* out = bytes + (y * width + x) * components;
            int sample[JP2_COMPONENT_MASK];
            for (int k = 0; k < components; ++k) {
                // With dx = 2, columns 4 and 5 both take sample 2. The clamp covers the edges:
                // with image->x0 = 1 and comp.x0 = 1, column 0 gives 1 / 2 - 1 = -1 and takes
                // sample 0.
                const opj_image_comp_t& comp = image->comps[k];
                // Nearest sample of a component that may be subsampled.
                const long long cx =
                    std::clamp<long long>((image->x0 + x) / comp.dx - comp.x0, 0, comp.w - 1);
                const long long cy =
                    std::clamp<long long>((image->y0 + y) / comp.dy - comp.y0, 0, comp.h - 1);
                sample[k] = To8Bit(comp.data[cy * comp.w + cx], comp);
            }
            // Runs on the 8-bit samples, where 128 is neutral chroma: with cb and cr at 0 all
            // three become luma. The result is in red, green, blue order, which slot then reverses
            // on output.
            if (ycc) {
                const double luma = sample[0], cb = sample[1] - 128.0, cr = sample[2] - 128.0;
                sample[0] = Clamp8(luma + 1.402 * cr);
                sample[1] = Clamp8(luma - 0.344136 * cb - 0.714136 * cr);
                sample[2] = Clamp8(luma + 1.772 * cb);
            }
            for (int k = 0; k < components; ++k)
                out[slot(k)] = std::uint8_t(sample[k]);
        }
    }
    // Filled only on success, so after a failure pixels is still the null set by LibLoadImage.
    // flags holds the component count, and the bytes above were written interleaved.
    container->width = int32_t(width);
    container->height = int32_t(height);
    container->flags = components;
    container->pixels = bytes;
    container->palette = nullptr;
    return JP2_OK;
}

// Byte `component` of pixel (x, y) of the container, whichever its layout.
std::uint8_t ContainerByte(const TImageContainer& c, int components, long long x, long long y, int component)
{
    // For 4 x 2 pixels of 3 components, component 2 of pixel (1, 1) is byte 8 * 2 + 4 + 1 = 21
    // when planar and (4 + 1) * 3 + 2 = 17 when interleaved. Rows carry no padding in either
    // layout.
    const std::size_t plane = std::size_t(c.width) * c.height;
    if ((c.flags & JP2_LAYOUT_MASK) == JP2_LAYOUT_PLANAR && components > 1)
        return c.pixels[plane * component + std::size_t(y) * c.width + x];
    return c.pixels[(std::size_t(y) * c.width + x) * components + component];
}

// palette must hold 256 entries of 3 bytes. When each index maps to the grey of the same value,
// the indices are the picture already and Encode can store one component.
bool IsGreyRamp(const std::uint8_t* palette)
{
    for (int i = 0; i < 256; ++i)
        if (palette[3 * i] != i || palette[3 * i + 1] != i || palette[3 * i + 2] != i)
            return false;
    return true;
}

int32_t Encode(const char* fileName, const char* extension, const TImageContainer& c)
{
    const int components = c.flags & JP2_COMPONENT_MASK;
    if (c.width <= 0 || c.height <= 0 || !c.pixels || (components != 1 && components != 3))
        return JP2_BAD_ARGUMENT;
    if (c.width > JP2_MAX_PIXELS / c.height)
        return JP2_TOO_LARGE;
    const bool paletted = components == 1 && c.palette && !IsGreyRamp(c.palette);
    const int outComponents = components == 3 || paletted ? 3 : 1;

    opj_image_cmptparm_t parts[3];
    std::memset(parts, 0, sizeof parts);
    for (opj_image_cmptparm_t& part : parts) {
        part.dx = part.dy = 1;
        part.w = OPJ_UINT32(c.width);
        part.h = OPJ_UINT32(c.height);
        part.prec = 8;
    }
    const Image image(opj_image_create(OPJ_UINT32(outComponents), parts,
                                       outComponents == 3 ? OPJ_CLRSPC_SRGB : OPJ_CLRSPC_GRAY));
    if (!image)
        return JP2_NO_MEMORY;
    image->x0 = image->y0 = 0;
    image->x1 = OPJ_UINT32(c.width);
    image->y1 = OPJ_UINT32(c.height);
    for (long long y = 0; y < c.height; ++y) {
        for (long long x = 0; x < c.width; ++x) {
            const std::size_t at = std::size_t(y) * c.width + x;
            if (paletted) {
                // Palette entries are blue, green, red like the pixels, hence 2 - k to store red
                // first.
                const std::uint8_t* entry = c.palette + 3 * ContainerByte(c, 1, x, y, 0);
                for (int k = 0; k < 3; ++k)
                    image->comps[k].data[at] = entry[2 - k];
            } else {
                for (int k = 0; k < outComponents; ++k) // red, green, blue from blue, green, red
                    image->comps[k].data[at] = ContainerByte(c, components, x, y, outComponents - 1 - k);
            }
        }
    }

    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    parameters.tcp_numlayers = 1;
    parameters.tcp_rates[0] = 0; // lossless
    parameters.cp_disto_alloc = 1;
    parameters.irreversible = 0;
    // The colour transform mixes three components, so a grey picture has to go without it.
    parameters.tcp_mct = outComponents == 3 ? 1 : 0;
    // Every resolution level needs at least a pixel each way.
    int levels = 1;
    // With a shorter side of 3, 3 >> 1 = 1 allows a second level and 3 >> 2 = 0 stops there; a
    // side of 32 or more reaches the cap of 6.
    while (levels < 6 && (std::min(c.width, c.height) >> levels) > 0)
        ++levels;
    parameters.numresolution = levels;

    const Codec codec(opj_create_compress(IsRawCodestream(extension) ? OPJ_CODEC_J2K : OPJ_CODEC_JP2));
    if (!codec)
        return JP2_NO_MEMORY;
    SilenceCodec(codec.get());
    if (!opj_setup_encoder(codec.get(), &parameters, image.get()))
        return JP2_BAD_ARGUMENT;
    // Opened only after the encoder accepted the settings, because opening for writing empties an
    // existing file; the failures above leave it as it was.
    const Stream stream(opj_stream_create_default_file_stream(fileName, OPJ_FALSE));
    if (!stream)
        return JP2_CANNOT_OPEN;
    if (!opj_start_compress(codec.get(), image.get(), stream.get()) ||
        !opj_encode(codec.get(), stream.get()) || !opj_end_compress(codec.get(), stream.get()))
        return JP2_CANNOT_WRITE;
    return JP2_OK;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t LibLoadImage(const char* fileName, const char* extension,
                                                            TImageContainer* container)
{
    if (!fileName || !container)
        return JP2_BAD_ARGUMENT;
    // Cleared first, so that LibFreeImage may be called after a failed load too.
    container->pixels = nullptr;
    container->palette = nullptr;
    try {
        return Decode(fileName, extension, container);
    } catch (const std::bad_alloc&) {
        return JP2_NO_MEMORY;
    } catch (...) {
        return JP2_BAD_DATA;
    }
}

__attribute__((visibility("default"))) int32_t LibSaveImage(const char* fileName, const char* extension,
                                                            TImageContainer* container)
{
    if (!fileName || !container)
        return JP2_BAD_ARGUMENT;
    try {
        return Encode(fileName, extension, *container);
    } catch (const std::bad_alloc&) {
        return JP2_NO_MEMORY;
    } catch (...) {
        return JP2_CANNOT_WRITE;
    }
}

__attribute__((visibility("default"))) int32_t LibFreeImage(TImageContainer* container)
{
    if (!container)
        return JP2_BAD_ARGUMENT;
    std::free(container->pixels);
    std::free(container->palette);
    // With both pointers null a second call does nothing, since free accepts null.
    container->pixels = nullptr;
    container->palette = nullptr;
    return JP2_OK;
}
}
