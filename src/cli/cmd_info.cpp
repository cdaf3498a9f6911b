// quorvel info SAVER: the trailer and the package INI of a finished saver.
#include <ostream>

#include "cli/Command.h"
#include "package/PackageContents.h"
#include "project/IniFile.h"

namespace qv::cli {
namespace {

int runInfo(Context& ctx) {
    if (ctx.args.size() != 1) {
        ctx.err << "usage: quorvel info SAVER\n";
        return 2;
    }
    package::TPackageTrailer trailer;
    auto text = package::readPackageIniText(ctx.args[0], &trailer);
    if (!text) {
        ctx.err << "quorvel info: " << ctx.args[0] << ": " << text.error() << '\n';
        return 1;
    }
    ctx.out << "InstallKind=" << trailer.InstallKind << '\n'
            << "IniFilePos=" << trailer.IniFilePos << '\n'
            << "IniFileSize=" << trailer.IniFileSize << '\n';
    // Values come from the package: each line is printed with its control
    // characters escaped, so a package cannot drive the terminal.
    for (const auto& line : project::splitTextLines(*text)) ctx.out << package::escapeControlCharacters(line) << '\n';
    return 0;
}

const Registration reg({"info", "SAVER", "print the package trailer and the package INI of a screen saver", runInfo});

}  // namespace
}  // namespace qv::cli
