// Peak memory of extracting one large block into a temporary file. The
// package is written piece by piece first, so that its making does not raise
// the peak. Usage: bench_package_peak [MEGABYTES=500]
#include <sys/resource.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "BenchData.h"
#include "package/ExtractBlock.h"

namespace fs = std::filesystem;
using namespace qv::package;

// Writes a package holding one compressed block, extracts it with BlockExtractor and prints how
// far the process's peak resident memory rose meanwhile. The peak never falls during a process, so
// the growth shows only what extraction needs beyond the highest point reached before it. The exit
// code is 0 only if extraction succeeds and the file has the expected size.
static long maxRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

int main(int argc, char** argv) {
    const std::size_t mb = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 500;
    const fs::path dir = fs::temp_directory_path() / "qv_bench_peak";
    fs::remove_all(dir);
    fs::create_directories(dir / "tmp");
    const fs::path saver = dir / "saver.scr";

    std::int32_t pos = 4096, size = 0;
    {
        std::ofstream out(saver, std::ios::binary);
        const std::vector<char> program(static_cast<std::size_t>(pos), 'P');
        out.write(program.data(), pos);
        // The length is stored in 32 bits, lowest byte first: 500 MB is 0x1F400000, written as 00
        // 00 40 1F.
        const std::uint32_t n = static_cast<std::uint32_t>(mb << 20);
        const unsigned char len[4] = {static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8),
                                      static_cast<unsigned char>(n >> 16), static_cast<unsigned char>(n >> 24)};
        out.write(reinterpret_cast<const char*>(len), 4);
        z_stream zs{};
        deflateInit(&zs, Z_DEFAULT_COMPRESSION);
        std::vector<unsigned char> buf(1 << 20);
        // Starts at 4 because the block's size includes the length just written; the filler before
        // pos is not counted.
        std::size_t written = 4;
        for (std::size_t i = 0; i < mb; ++i) {
            auto piece = qv::package::bench::mediaBytes(1 << 20, i + 1);
            zs.next_in = piece.data();
            zs.avail_in = static_cast<uInt>(piece.size());
            const int flush = i + 1 == mb ? Z_FINISH : Z_NO_FLUSH;
            do {
                zs.next_out = buf.data();
                zs.avail_out = static_cast<uInt>(buf.size());
                deflate(&zs, flush);
                const std::size_t got = buf.size() - zs.avail_out;
                out.write(reinterpret_cast<const char*>(buf.data()), static_cast<std::streamsize>(got));
                // A full output buffer may mean that deflate holds more, so the same piece goes
                // round again until room is left over.
                written += got;
            } while (zs.avail_out == 0 || (flush == Z_FINISH && zs.avail_in != 0));
        }
        deflateEnd(&zs);
        size = static_cast<std::int32_t>(written);
    }

    // Read after the scope above has closed the file, which also flushes its last bytes for the
    // extractor.
    const long before = maxRssKb();
    BlockExtractor ex(saver, dir / "tmp");
    std::string name;
    std::optional<qv::gfx::Bitmap> none;
    const bool ok = ex.ExtractBlock(emFile, ".mpg", pos, size, name, none);
    const long after = maxRssKb();
    const auto extracted = ok ? fs::file_size(name) : 0;
    std::printf("block %zu MB, extracted %s (%llu bytes); peak RSS before %ld KB, after %ld KB, growth %ld KB\n", mb,
                ok ? "ok" : "FAILED", static_cast<unsigned long long>(extracted), before, after, after - before);
    fs::remove_all(dir);
    // A wrong size shows only here and in the printed byte count; the printed ok reflects the
    // extractor's result alone.
    return ok && extracted == (mb << 20) ? 0 : 1;
}
