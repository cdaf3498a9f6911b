#pragma once
// The command-line tool's commands. Each command lives in its own source file
// and registers itself with a static Registration, so that adding a command
// touches no shared file.
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace qv::cli {

struct Context {
    std::vector<std::string> args;  // the arguments after the command's words
    std::ostream& out;
    std::ostream& err;
    std::string programDir;  // folder of the running program, with no trailing separator
};

using CommandFn = std::function<int(Context&)>;

struct CommandInfo {
    std::string name;   // one or more words, e.g. "build" or "render pattern"
    std::string usage;  // arguments, e.g. "PROJECT.qvp -o OUT"
    std::string help;   // one line
    CommandFn run;
};

std::vector<CommandInfo>& registry();

struct Registration {
    explicit Registration(CommandInfo info) { registry().push_back(std::move(info)); }
};

}  // namespace qv::cli
