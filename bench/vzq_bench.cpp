// Saving and loading .vzq pictures and the byte coders alone, on a 1500 x 1500 design-like
// picture: flat areas, gradients, antialiased shapes and some translucency.
#include "engine/raster/compressors.h"
#include "engine/raster/vzq_codec.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace {

// 2,250,000 pixels, hence 9,000,000 bytes in the four planes.
constexpr int kSize = 1500;

TBitmap32 DesignPicture()
{
    TBitmap32 b(kSize, kSize);
    b.Clear(0x00FFFFFF); // transparent margins as a logo has them
    // The painter draws through this view into the pixels of b. It is declared before the painter
    // so that it is destroyed after it.
    QImage view = b.ImageView();
    QPainter p(&view);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(100, 100, 1300, 1300, QColor(250, 248, 240));
    // The gradient runs from y = 200 to 700, exactly the height of the band filled below.
    QLinearGradient band(0, 200, 0, 700);
    band.setColorAt(0, QColor(20, 60, 160));
    band.setColorAt(1, QColor(120, 200, 255));
    p.fillRect(150, 200, 1200, 500, band);
    // The radius of 300 is larger than the ellipse's 280, so the fade stops short of its end:
    // alpha at the rim is about 255 - 195 * 280 / 300 = 73.
    QRadialGradient glow(750, 1050, 300);
    glow.setColorAt(0, QColor(255, 220, 0, 255));
    glow.setColorAt(1, QColor(255, 120, 0, 60));
    p.setBrush(glow);
    p.setPen(QPen(Qt::black, 6));
    p.drawEllipse(QPointF(750, 1050), 280, 280);
    QPainterPath star;
    // Ten corners, 36 degrees apart, alternate between radius 200 and 90, which makes five tips;
    // the first is at (400, 800), straight up.
    for (int k = 0; k < 10; ++k) {
        const double r = k % 2 ? 90 : 200;
        const double a = k * 3.14159265 / 5;
        const QPointF pt(400 + r * std::sin(a), 1000 - r * std::cos(a));
        k ? star.lineTo(pt) : star.moveTo(pt);
    }
    star.closeSubpath();
    p.setBrush(QColor(200, 30, 60, 200));
    // This also holds for the rounded rectangle below, which is drawn without an outline.
    p.setPen(Qt::NoPen);
    p.drawPath(star);
    p.setBrush(QColor(30, 160, 90));
    p.drawRoundedRect(QRectF(1000, 850, 300, 350), 40, 40);
    return b;
}

// Drawn once, on the first call, and shared by all benchmarks; they first reach it outside their
// timed loops, so painting is not measured.
const TBitmap32& Picture()
{
    static const TBitmap32 picture = DesignPicture();
    return picture;
}

// The four planes as the writer builds them.
std::vector<std::uint8_t> Planes()
{
    const TBitmap32& b = Picture();
    const std::int64_t n = b.PixelCount();
    std::vector<std::uint8_t> planes(std::size_t(4 * n));
    for (std::int64_t i = 0; i < n; ++i) {
        const TColor32 c = b.Bits()[i];
        // Plane 0 takes the top byte, plane 3 the lowest, each plane n bytes long. Pixel 5 puts
        // its second byte at 2,250,000 + 5; a margin pixel 0x00FFFFFF gives 0 in plane 0 and 255
        // in the others.
        for (int k = 0; k < 4; ++k)
            planes[std::size_t(k * n + i)] = std::uint8_t(c >> (24 - 8 * k));
    }
    return planes;
}

QByteArray SavedPicture()
{
    plat::MemoryStream stream;
    TVzqCodec codec;
    codec.Save(&stream, Picture());
    return stream.Data();
}

void BM_VzqSave(benchmark::State& state)
{
    const TBitmap32& picture = Picture();
    std::int64_t size = 0;
    // Stream and codec are made anew in each round, so every save starts with an empty stream and
    // the setup is part of the time.
    for (auto _ : state) {
        plat::MemoryStream stream;
        TVzqCodec codec;
        codec.Save(&stream, picture);
        size = stream.Size();
    }
    // Counts the unpacked pixels at 4 bytes each, not the file; the file's size is reported
    // separately.
    state.SetBytesProcessed(state.iterations() * picture.PixelCount() * 4);
    state.counters["file_bytes"] = double(size);
}
BENCHMARK(BM_VzqSave)->Unit(benchmark::kMillisecond);

void BM_VzqLoad(benchmark::State& state)
{
    const QByteArray file = SavedPicture();
    const QPoint maxSize(int(state.range(0)), int(state.range(0)));
    // A new stream per round starts reading at the beginning of the file again, and a new bitmap
    // makes each load provide its own pixels.
    for (auto _ : state) {
        plat::MemoryStream stream(file);
        TBitmap32 bitmap;
        TVzqCodec codec;
        codec.Load(&stream, bitmap, 0, maxSize);
        benchmark::DoNotOptimize(bitmap.Bits());
    }
    // The full picture is counted for the reduced load too, so both rates refer to the same source
    // and compare like their times.
    state.SetBytesProcessed(state.iterations() * Picture().PixelCount() * 4);
}
// 0: full size; 400: the reduced load of a preview.
BENCHMARK(BM_VzqLoad)->Arg(0)->Arg(400)->Unit(benchmark::kMillisecond);

void BM_PackBuffer(benchmark::State& state)
{
    const std::vector<std::uint8_t> planes = Planes();
    std::vector<std::uint8_t> work(planes.size());
    for (auto _ : state) {
        // Restores the raw planes before each round, so the input stays the same even if the coder
        // works inside its buffer. The copy of 9,000,000 bytes is timed along with the packing.
        std::copy(planes.begin(), planes.end(), work.begin());
        benchmark::DoNotOptimize(PackBuffer(work.data(), std::int64_t(work.size())));
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(planes.size()));
}
BENCHMARK(BM_PackBuffer)->Unit(benchmark::kMillisecond);

void BM_UnpackBuffer(benchmark::State& state)
{
    // First the input of the packing, then the target of every unpacking; its size is what tells
    // UnpackBuffer how many bytes to produce.
    std::vector<std::uint8_t> planes = Planes();
    const QByteArray packed = PackBuffer(planes.data(), std::int64_t(planes.size()));
    // Points into packed, which therefore has to stay alive and unchanged through the loop.
    const auto* p = reinterpret_cast<const std::uint8_t*>(packed.constData());
    for (auto _ : state) {
        UnpackBuffer(p, packed.size(), planes.data(), std::int64_t(planes.size()));
        benchmark::DoNotOptimize(planes.data());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(planes.size()));
}
BENCHMARK(BM_UnpackBuffer)->Unit(benchmark::kMillisecond);

// The single stages on delta-filtered planes, the input they see inside the chain.
std::vector<std::uint8_t> DeltaPlanes()
{
    std::vector<std::uint8_t> planes = Planes();
    // Source and target are the same buffer, so DeltaEncode has to keep working in place.
    DeltaEncode(planes.data(), std::int64_t(planes.size()), planes.data());
    return planes;
}

void BM_DeltaEncode(benchmark::State& state)
{
    std::vector<std::uint8_t> planes = Planes();
    // A separate target, unlike in DeltaPlanes: encoding in place would feed each round the result
    // of the one before.
    std::vector<std::uint8_t> out(planes.size());
    for (auto _ : state) {
        DeltaEncode(planes.data(), std::int64_t(planes.size()), out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(planes.size()));
}
BENCHMARK(BM_DeltaEncode)->Unit(benchmark::kMillisecond);

// The run-length stage sees the first symbol block of the chain.
std::vector<std::uint8_t> SymbolPlanes()
{
    const std::vector<std::uint8_t> in = DeltaPlanes();
    std::vector<std::uint8_t> block(std::size_t(SymbolEncodedBound(std::int64_t(in.size()))));
    // The encoder runs before the resize, while the block still has its full bound; the resize
    // then cuts it to the length returned.
    block.resize(std::size_t(
        SymbolEncode(in.data(), std::int64_t(in.size()), block.data(), std::int64_t(block.size()))));
    return block;
}

using Input = std::vector<std::uint8_t> (*)();
using Coder = std::int64_t (*)(const std::uint8_t*, std::int64_t, std::uint8_t*, std::int64_t);
using Bound = std::int64_t (*)(std::int64_t);

// Times one stage, given as plain function pointers. Input is prepared before the loop, and the
// output buffer has the size bound promises for that input, so it never grows while timing.
void BM_Encode(benchmark::State& state, Input input, Coder encode, Bound bound)
{
    const std::vector<std::uint8_t> in = input();
    std::vector<std::uint8_t> out(std::size_t(bound(std::int64_t(in.size()))));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            encode(in.data(), std::int64_t(in.size()), out.data(), std::int64_t(out.size())));
    state.SetBytesProcessed(state.iterations() * std::int64_t(in.size()));
}

void BM_Decode(benchmark::State& state, Input input, Coder encode, Bound bound, Coder decode)
{
    const std::vector<std::uint8_t> in = input();
    std::vector<std::uint8_t> coded(std::size_t(bound(std::int64_t(in.size()))));
    // Only the first n bytes of coded hold data; the decoder gets n, not the larger buffer size.
    const std::int64_t n =
        encode(in.data(), std::int64_t(in.size()), coded.data(), std::int64_t(coded.size()));
    std::vector<std::uint8_t> out(in.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(decode(coded.data(), n, out.data(), std::int64_t(out.size())));
    // Counts decoded bytes, so the rate can be set beside that of BM_Encode on the same input.
    state.SetBytesProcessed(state.iterations() * std::int64_t(in.size()));
}

BENCHMARK_CAPTURE(BM_Encode, Symbol, DeltaPlanes, SymbolEncode, SymbolEncodedBound)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decode, Symbol, DeltaPlanes, SymbolEncode, SymbolEncodedBound, SymbolDecode)
    ->Unit(benchmark::kMillisecond);
// The input here is the output of SymbolEncode, so a change to that coder also shifts the
// run-length results.
BENCHMARK_CAPTURE(BM_Encode, Rle, SymbolPlanes, RleEncode, RleEncodedBound)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decode, Rle, SymbolPlanes, RleEncode, RleEncodedBound, RleDecode)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
