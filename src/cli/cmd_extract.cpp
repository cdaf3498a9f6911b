// quorvel extract SAVER DIR: every stored file of a screen saver under a
// readable name (Pic1.jpg, Snd2.mp3, Pic3-mask.jpg, Banner.bmp, ...).
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <utility>

#include "cli/Command.h"
#include "package/BlockCodec.h"
#include "package/ExtractBlock.h"
#include "package/PackageContents.h"

namespace qv::cli {
namespace {

namespace fs = std::filesystem;

// Unpacks a saver in two steps: the package INI gives the list of stored items, then the reader
// inflates the block behind each item into DIR. The INI is read before the directory is made, so a
// file without a readable INI leaves no empty directory behind. A map from block position and size
// to the file already written ties the items together, turning repeats into hard links. An item
// that fails is reported and skipped, and the exit code becomes 1 at the end.
int runExtract(Context& ctx) {
    if (ctx.args.size() != 2) {
        ctx.err << "usage: quorvel extract SAVER DIR\n";
        return 2;
    }
    const fs::path saver = ctx.args[0], dir = ctx.args[1];
    auto ini = package::readPackageIni(saver);
    if (!ini) {
        ctx.err << "quorvel extract: " << package::escapeControlCharacters(saver.string()) << ": " << ini.error()
                << '\n';
        return 1;
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    // This check decides, not the error from the line above, so a directory that already exists is
    // accepted.
    if (!fs::is_directory(dir, ec)) {
        ctx.err << "quorvel extract: cannot create " << dir.string() << '\n';
        return 1;
    }
    auto reader = package::PackageReader::open(saver);
    if (!reader) {
        ctx.err << "quorvel extract: " << reader.error() << '\n';
        return 1;
    }
    int failed = 0;
    // Each block is written once, however many items name it (a package can
    // name one block thousands of times): later items are links to that
    // file, so what lands on the disk is bounded by the blocks' own sizes.
    std::map<std::pair<std::int32_t, std::int32_t>, fs::path> written;
    for (const auto& item : package::storedItems(*ini)) {
        const fs::path target = dir / package::storedItemFileName(item);
        if (const auto first = written.find({item.ref.FilePos, item.ref.FileSize}); first != written.end()) {
            // A hard link cannot be made over an existing name, so a file left by an earlier run
            // goes first. If linking fails, the message names the file with the same content, and
            // the item does not count as failed.
            fs::remove(target, ec);
            fs::create_hard_link(first->second, target, ec);
            if (ec)
                ctx.err << "quorvel extract: " << item.name << ": the same file as "
                        << package::escapeControlCharacters(first->second.filename().string()) << '\n';
            else
                ctx.out << package::escapeControlCharacters(target.filename().string()) << '\n';
            continue;
        }
        bool ok = false;
        std::string why;
        const auto length = reader->blockLength(item.ref);
        // Holds a reason to refuse, or nothing when the block may be inflated. FileSize counts the
        // block header too, so the header is taken off before the two sizes are compared. This
        // comes before the target is opened, so a refused block does not touch the disk.
        const auto refused = length
                                 ? package::inflationRefusal(*length, static_cast<std::uint64_t>(item.ref.FileSize) -
                                                                          package::kBlockHeaderSize)
                                 : std::optional<std::string>(length.error());
        if (refused) {
            ctx.err << "quorvel extract: " << item.name << ": " << *refused << '\n';
            ++failed;
            continue;
        }
        {
            File out(target, File::Mode::Write);
            if (out) {
                auto st = reader->inflateBlockToFile(item.ref, out);
                // close() stands first so that it runs even after a failed inflation; its result
                // counts because buffered data may fail to reach the disk only then.
                ok = out.close() && st.ok();
                why = st.ok() ? "cannot write the file" : st.error();
            } else {
                why = "cannot create the file";
            }
        }
        if (ok) {
            // Only complete files are entered. A later item naming a block that failed tries it
            // again instead of linking to a removed file.
            written.emplace(std::pair{item.ref.FilePos, item.ref.FileSize}, target);
            ctx.out << package::escapeControlCharacters(target.filename().string()) << '\n';
        } else {
            // Removes what a broken block left half written; out is closed by now, as its scope
            // has ended.
            fs::remove(target, ec);
            ctx.err << "quorvel extract: " << item.name << ": " << why << '\n';
            ++failed;
        }
    }
    return failed ? 1 : 0;
}

const Registration reg({"extract", "SAVER DIR", "write every file stored in a screen saver into DIR", runExtract});

}  // namespace
}  // namespace qv::cli
