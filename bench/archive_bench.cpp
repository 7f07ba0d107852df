// Save and load of a project archive with 200 streams of 64 KiB.
#include "engine/storage/qx_storage.h"
#include "platform/stream.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kStreams = 200;
constexpr int kStreamSize = 64 * 1024;

void Fill(TqxStorage& storage)
{
    QByteArray data(kStreamSize, Qt::Uninitialized);
    for (int i = 0; i < kStreams; ++i) {
        for (int k = 0; k < kStreamSize; ++k)
            data[k] = char(k * 13 + i);
        plat::MemoryStream source(data);
        storage.WriteStream(QStringLiteral("Page%1.xml").arg(i + 1), source);
    }
}

// A saved project in dir, for the benchmarks that load it.
QString SavedProject(const QTemporaryDir& dir)
{
    const QString path = dir.filePath("bench.ywq");
    TqxStorage storage;
    Fill(storage);
    storage.SaveToFile(path);
    return path;
}

void BM_WriteStreams(benchmark::State& state)
{
    for (auto _ : state) {
        TqxStorage storage;
        Fill(storage);
        benchmark::DoNotOptimize(storage.StreamCount());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(kStreams) * kStreamSize);
}

void BM_SaveToFile(benchmark::State& state)
{
    QTemporaryDir dir;
    TqxStorage storage;
    Fill(storage);
    const QString path = dir.filePath("bench.ywq");
    for (auto _ : state)
        storage.SaveToFile(path);
    state.SetBytesProcessed(state.iterations() * std::int64_t(kStreams) * kStreamSize);
}

// Load keeps the blocks in the file; reading every stream then copies them out.
void BM_LoadFromFileAndReadAll(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = SavedProject(dir);
    for (auto _ : state) {
        TqxStorage storage;
        storage.LoadFromFile(path);
        for (int i = 0; i < storage.StreamCount(); ++i) {
            plat::MemoryStream dest;
            storage.ReadStream(storage.GetStreamName(i), dest);
            benchmark::DoNotOptimize(dest.Size());
        }
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(kStreams) * kStreamSize);
}

// Saving over the loaded file takes every block into the working store first.
void BM_LoadAndSaveOverItself(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = SavedProject(dir);
    for (auto _ : state) {
        TqxStorage storage;
        storage.LoadFromFile(path);
        storage.SaveToFile(path);
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(kStreams) * kStreamSize);
}

} // namespace

BENCHMARK(BM_WriteStreams)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveToFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFromFileAndReadAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndSaveOverItself)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
