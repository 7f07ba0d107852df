/* The JPEG 2000 plug-in's boundary: the record both sides fill and the three entry points, with
   plain C linkage so the engine binds them by name. Compiled by the plug-in and by the engine. */
#ifndef FRESCOLA_JP2_CONTAINER_H
#define FRESCOLA_JP2_CONTAINER_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* flags: bits 0-3 components per pixel (1 palette or grey, 3 colour); bits 4-7 layout. */
#define JP2_COMPONENT_MASK 0x0F
#define JP2_LAYOUT_MASK 0xF0
#define JP2_LAYOUT_PLANAR 0x10

/* Results of the entry points. */
#define JP2_OK 0
#define JP2_BAD_ARGUMENT 1
#define JP2_CANNOT_OPEN 2
#define JP2_BAD_DATA 3
#define JP2_BAD_PIXEL_FORMAT 4
#define JP2_TOO_LARGE 5
#define JP2_NO_MEMORY 6
#define JP2_CANNOT_WRITE 7

/* The most pixels a picture may have, as the engine's own cap (lower in the fuzz build). */
#ifdef FRESCOLA_FUZZ_CAPS
#define JP2_MAX_PIXELS 65536LL
#else
#define JP2_MAX_PIXELS 100000000LL
#endif

typedef struct TImageContainer {
    int32_t width;
    int32_t height;
    int32_t reserved; /* 0 when the engine fills the record */
    int32_t flags;
    /* Rows from the top, width x components bytes each without padding; a colour pixel's bytes are
       blue, green, red (interleaved), or plane k holds byte k of every pixel (planar). */
    uint8_t* pixels;
    /* One component: 256 entries of blue, green, red; none means a grey ramp. */
    uint8_t* palette;
    int32_t reserved2;
} TImageContainer;

#ifdef __cplusplus
#define JP2_STATIC_ASSERT static_assert
#else
#define JP2_STATIC_ASSERT _Static_assert
#endif
#if UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
JP2_STATIC_ASSERT(offsetof(TImageContainer, flags) == 12, "flags at 12");
JP2_STATIC_ASSERT(offsetof(TImageContainer, pixels) == 16, "pixels at 16");
JP2_STATIC_ASSERT(offsetof(TImageContainer, palette) == 24, "palette at 24");
JP2_STATIC_ASSERT(sizeof(TImageContainer) == 40, "40 bytes on 64-bit systems");
#else
JP2_STATIC_ASSERT(sizeof(TImageContainer) == 28, "28 bytes on 32-bit systems");
#endif

/* fileName and extension (without its dot, "jp2") are zero-terminated 8-bit texts. */
typedef int32_t (*TLibLoadImage)(const char* fileName, const char* extension, TImageContainer* container);
typedef int32_t (*TLibSaveImage)(const char* fileName, const char* extension, TImageContainer* container);
typedef int32_t (*TLibFreeImage)(TImageContainer* container);

/* Decodes the file into the container, which the library fills and owns until LibFreeImage. */
int32_t LibLoadImage(const char* fileName, const char* extension, TImageContainer* container);
/* Encodes the container's picture into the file (losslessly). */
int32_t LibSaveImage(const char* fileName, const char* extension, TImageContainer* container);
/* Releases what LibLoadImage allocated in the container. */
int32_t LibFreeImage(TImageContainer* container);

#ifdef __cplusplus
}
#endif

#endif
