// Unpacking a content package of about 100 MB (a few hundred picture-sized entries) into a folder,
// beside a bare decompression loop over the same entries: the checks, chunked writes and renames
// should cost little beyond the inflation itself.
#include "app/services/content/zip_package.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>
#include <zip.h>

namespace {

constexpr int kEntries = 320;
constexpr int kEntryBytes = 320 * 1024;

// Picture files barely compress: half random bytes, half runs.
const QString& Package()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.path() + "/ObjectsZipped.zip";
        static std::vector<QByteArray> data;
        QRandomGenerator random(7);
        int error = 0;
        zip_t* zip = zip_open(QFile::encodeName(file).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        for (int i = 0; i < kEntries; ++i) {
            QByteArray bytes(kEntryBytes, '\0');
            for (int k = 0; k < kEntryBytes / 2; k += 4)
                *reinterpret_cast<quint32*>(bytes.data() + k) = random.generate();
            data.push_back(bytes);
            zip_source_t* source =
                zip_source_buffer(zip, data.back().constData(), zip_uint64_t(kEntryBytes), 0);
            zip_file_add(zip, QString("Category/Item%1.png").arg(i).toUtf8().constData(), source, 0);
        }
        zip_close(zip);
        data.clear();
        return file;
    }();
    return path;
}

// The peak resident size since the last reset (Linux: writing 5 to clear_refs resets it).
void ResetPeakRss()
{
    QFile refs("/proc/self/clear_refs");
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

double PeakRssMb()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

void BM_ExtractPackage(benchmark::State& state)
{
    const QString package = Package();
    ResetPeakRss();
    for (auto _ : state) {
        state.PauseTiming();
        auto target = std::make_unique<QTemporaryDir>();
        state.ResumeTiming();
        svc::ExtractZipPackage(package, target->path());
        state.PauseTiming();
        target.reset(); // removing the files is not part of unpacking
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(kEntries) * kEntryBytes);
    // Independent of the package's size: one chunk buffer.
    state.counters["peak_rss_mb"] = PeakRssMb();
}
BENCHMARK(BM_ExtractPackage)->Unit(benchmark::kMillisecond);

void BM_BareInflateLoop(benchmark::State& state)
{
    const QString package = Package();
    std::vector<char> buffer(64 * 1024);
    for (auto _ : state) {
        int error = 0;
        zip_t* zip = zip_open(QFile::encodeName(package).constData(), ZIP_RDONLY, &error);
        for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
            zip_file_t* file = zip_fopen_index(zip, zip_uint64_t(i), 0);
            while (zip_fread(file, buffer.data(), buffer.size()) > 0) {
            }
            zip_fclose(file);
        }
        zip_discard(zip);
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(kEntries) * kEntryBytes);
}
BENCHMARK(BM_BareInflateLoop)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
