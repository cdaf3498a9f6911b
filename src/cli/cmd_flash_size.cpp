// quorvel flash-size FILE: the frame size of a Flash movie, "W H".
#include <ostream>

#include "cli/Command.h"
#include "media/FlashSize.h"

namespace {

int run(qv::cli::Context& ctx) {
    if (ctx.args.size() != 1) {
        ctx.err << "usage: quorvel flash-size FILE\n";
        return 2;
    }
    const auto size = qv::media::readFlashSize(ctx.args[0]);
    if (!size) {
        ctx.err << "quorvel flash-size: " << ctx.args[0] << ": " << size.error() << '\n';
        return 1;
    }
    ctx.out << size->width << ' ' << size->height << '\n';
    return 0;
}

const qv::cli::Registration reg{
    {"flash-size", "FILE", "prints the frame size of a Flash movie (.swf) as \"W H\"", run}};

}  // namespace
