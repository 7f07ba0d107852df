// Page streams: building, writing and parsing XML of many shapes, and the Base64 of embedded pictures.
#include "engine/storage/dtp_xml.h"
#include "platform/base64.h"

#include <benchmark/benchmark.h>

namespace {

// Supplies the input for all the XML benchmarks: a Page root with the given number of Shape
// children, each written with the same mix of value types, so the work grows in step with the
// argument. Zero gives a page without shapes.
TXmlDocument MakePage(int shapes)
{
    TXmlDocument doc;
    TXmlNode page = doc.CreateRoot("Page");
    page.WriteAttributeInteger("Index", 1);
    for (int i = 0; i < shapes; ++i) {
        // Node numbers start at 1 while the loop and the Name text start at 0: the first shape has
        // index 1 and the name "Shape 0".
        TXmlNode shape = page.NodeNewIndexed("Shape", i + 1);
        shape.WriteClassName("TdtpRectShape");
        shape.WriteFloat("DocLeft", 10.25 + i);
        shape.WriteFloat("DocTop", 20.5 + i);
        shape.WriteFloat("DocWidth", 30.125);
        shape.WriteFloat("DocHeight", 40.0625);
        shape.WriteSingle("DocAngle", 12.5f);
        shape.WriteColor("FillColor", 0xFF0000, 0);
        shape.WriteHex("MasterAlpha", 128, 2, 255);
        shape.WriteBool("Selected", true);
        shape.WriteString("Name", QStringLiteral("Shape %1").arg(i));
    }
    return doc;
}

void BM_BuildPage(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(MakePage(int(state.range(0))));
}
BENCHMARK(BM_BuildPage)->Arg(1000);

void BM_SavePage(benchmark::State& state)
{
    // Built before the timed loop, so only the saving is measured.
    const TXmlDocument doc = MakePage(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.SaveToBytes(state.range(1) != 0));
}
BENCHMARK(BM_SavePage)->Args({1000, 0})->Args({1000, 1});

void BM_LoadAndReadPage(benchmark::State& state)
{
    const QByteArray text = MakePage(int(state.range(0))).SaveToBytes();
    for (auto _ : state) {
        // A fresh document per pass keeps nodes of the previous pass out of the measurement.
        TXmlDocument doc;
        doc.LoadFromBytes(text);
        double sum = 0;
        for (TXmlNode shape : doc.Root().Nodes("Shape"))
            sum +=
                shape.ReadFloat("DocLeft") + shape.ReadSingle("DocAngle") + shape.ReadColor("FillColor", 0);
        // Using the sum keeps the compiler from dropping the reads.
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_LoadAndReadPage)->Arg(1000);

void BM_Base64Decode(benchmark::State& state)
{
    QByteArray bytes(qsizetype(state.range(0)), '\0');
    // 31 is odd, so the low byte runs through all 256 values before repeating: 7, 38, 69 and so
    // on.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 31 + 7);
    const QByteArray text = plat::Base64Encode(bytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(plat::Base64Decode(text));
    // Throughput counts the encoded text, about four thirds of the decoded size.
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_Base64Decode)->Arg(1 << 20);

} // namespace

BENCHMARK_MAIN();
