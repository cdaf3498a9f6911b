/*
 * Picks a command from the program's arguments and runs it, its return value becoming the exit
 * code. Commands live in one shared list that registry() hands out; main compares each command's
 * words with the leading arguments, passes the rest on in a Context, and prints help or errors
 * itself.
 */
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "cli/Command.h"

namespace qv::cli {

// The list is built on the first call, so code that runs during static initialisation can already
// add to it.
std::vector<CommandInfo>& registry() {
    static std::vector<CommandInfo> commands;
    return commands;
}

namespace {

std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> w;
    for (std::string x; in >> x;) w.push_back(x);
    return w;
}

void printHelp(std::ostream& out) {
    auto cmds = registry();
    // Sorts a copy, leaving the registry's own order as it was.
    std::sort(cmds.begin(), cmds.end(), [](auto& a, auto& b) { return a.name < b.name; });
    out << "Usage: quorvel COMMAND [ARGS...]\n\nCommands:\n";
    for (const auto& c : cmds) {
        out << "  quorvel " << c.name;
        if (!c.usage.empty()) out << ' ' << c.usage;
        out << "\n      " << c.help << '\n';
    }
}

}  // namespace
}  // namespace qv::cli

int main(int argc, char** argv) {
    using namespace qv::cli;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        printHelp(args.empty() ? std::cerr : std::cout);
        return args.empty() ? 2 : 0;
    }
    // The command whose words match the most leading arguments wins.
    const CommandInfo* best = nullptr;
    std::size_t bestLen = 0;
    for (const auto& c : registry()) {
        const auto w = words(c.name);
        // With commands "a" and "a b", the arguments "a b c" pick "a b" and leave "c". On a tie
        // the first registered stays.
        if (w.size() <= args.size() && std::equal(w.begin(), w.end(), args.begin()) && w.size() > bestLen) {
            best = &c;
            bestLen = w.size();
        }
    }
    if (!best) {
        std::cerr << "quorvel: unknown command '" << args[0] << "' (see quorvel --help)\n";
        return 2;
    }
    std::error_code ec;
    auto exe = std::filesystem::canonical("/proc/self/exe", ec);
    // If the executable's path cannot be resolved, the directory falls back to ".".
    Context ctx{std::vector<std::string>(args.begin() + static_cast<long>(bestLen), args.end()), std::cout, std::cerr,
                ec ? std::string(".") : exe.parent_path().string()};
    if (ctx.args.size() == 1 && (ctx.args[0] == "--help" || ctx.args[0] == "-h")) {
        std::cout << "quorvel " << best->name << ' ' << best->usage << "\n  " << best->help << '\n';
        return 0;
    }
    try {
        return best->run(ctx);
    } catch (const std::exception& e) {
        std::cerr << "quorvel: " << e.what() << '\n';
        return 1;
    }
}
