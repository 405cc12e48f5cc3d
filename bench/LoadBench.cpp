// Loading a 24-bit BMP scan against reading the same file's bytes into a
// fresh buffer, at two scan sizes: a note at 300 dpi on a little margin
// (2000 x 1000) and an A4 page at 300 dpi (2480 x 3508). The files are in
// the system's file cache after they are written, so both sides measure
// memory work, not the disk. Loading should cost at most twice the read:
// compare LoadScanBmp24 with ReadScanBytes of the same size.

#include "BenchScanFile.h"
#include "io/ImageFile.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace {

using kvindo::Image;

// A noisy dark canvas with a lighter block, so the rows are not uniform.
Image drawPicture(int width, int height)
{
    Image image(kvindo::PixelFormat::Rgb24, width, height);
    std::minstd_rand random(20240611);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = image.row(y);
        const bool inNote = y > height / 5 && y < height * 4 / 5;
        for (int x = 0; x < width * 3; ++x)
            p[x] = static_cast<std::uint8_t>((inNote && x > width / 2 ? 180 : 20) + random() % 40);
    }
    return image;
}

// A 24-bit BMP of the given size in the temporary folder, removed at exit.
const kvindo::bench::BenchScanFile& scanFile(int width, int height)
{
    static std::map<std::pair<int, int>, std::unique_ptr<kvindo::bench::BenchScanFile>> files;
    auto& file = files[{width, height}];
    if (!file)
        file = std::make_unique<kvindo::bench::BenchScanFile>(
            "load-" + std::to_string(width) + "x" + std::to_string(height), drawPicture(width, height));
    return *file;
}

// The yardstick: open the file, read all of it with one call into a buffer
// allocated for it, close it.
void ReadScanBytes(benchmark::State& state)
{
    const kvindo::bench::BenchScanFile& file = scanFile(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const auto size = static_cast<std::size_t>(file.size());
    for (auto _ : state) {
        const int fd = ::open(file.path().c_str(), O_RDONLY | O_CLOEXEC);
        auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(size);
        if (fd < 0 || ::read(fd, buffer.get(), size) != static_cast<ssize_t>(size))
            throw std::runtime_error("cannot read " + file.path().string());
        ::close(fd);
        benchmark::DoNotOptimize(buffer.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * file.size());
}

// What the programs do: loadImage, which reads the file and decodes it.
void LoadScanBmp24(benchmark::State& state)
{
    const kvindo::bench::BenchScanFile& file = scanFile(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        Image image = kvindo::loadImage(file.path());
        benchmark::DoNotOptimize(image.data());
    }
    state.SetBytesProcessed(state.iterations() * file.size());
}

void scanSizes(benchmark::internal::Benchmark* b)
{
    b->Args({2000, 1000})->Args({2480, 3508})->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(ReadScanBytes)->Apply(scanSizes);
BENCHMARK(LoadScanBmp24)->Apply(scanSizes);
