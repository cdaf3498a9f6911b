// Arbitrary bytes as a finished screen saver: the PE header's certificate
// table, the trailer, the package INI and every block it names must be read
// or refused without a crash, without unbounded memory and without leaving a
// temporary file behind.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "package/BlockCodec.h"
#include "package/ExtractBlock.h"
#include "package/PackageContents.h"

namespace fs = std::filesystem;
using namespace qv::package;

namespace {

const fs::path& workDir() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("fuzz_package_" + std::to_string(::getpid()));
        fs::create_directories(d / "tmp");
        return d;
    }();
    return dir;
}

void extractAll(BlockExtractor& ex, const std::string& ext, BlockRef ref) {
    for (int mode : {emBitmap, emFile, emPictureFile}) {
        std::string name;
        std::optional<qv::gfx::Bitmap> pic;
        if (ex.ExtractBlock(mode, ext, ref.FilePos, ref.FileSize, name, pic) && mode == emFile) fs::remove(name);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path saver = workDir() / "saver.scr";
    {
        std::ofstream out(saver, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    BlockExtractor ex(saver, workDir() / "tmp");

    // A reference taken from the first bytes, so that blocks are reached
    // without a well-formed INI too.
    if (size >= 8)
        extractAll(ex, ".bin",
                   {static_cast<std::int32_t>(getLe32(data)), static_cast<std::int32_t>(getLe32(data + 4))});

    // The header parser on the bytes alone, against sizes it must not trust.
    for (std::int64_t fileSize : {static_cast<std::int64_t>(size), std::int64_t{0}, std::int64_t{INT32_MAX}})
        if (auto table = peCertificateTable({data, size}, fileSize); table && table->start + table->size > fileSize)
            std::abort();

    if (auto ini = readPackageIni(saver)) {
        for (const auto& item : storedItems(*ini)) extractAll(ex, item.extension, item.ref);
    }
    if (!fs::is_empty(workDir() / "tmp") || extractBusyCount() != 0) std::abort();
    return 0;
}
