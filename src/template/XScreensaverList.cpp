#include "template/XScreensaverList.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace qv::tmpl {

namespace {

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

std::string trim(std::string s) {
    const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    return s;
}

bool continues(const std::string& line) {
    const std::string t = trim(line);
    return !t.empty() && t.back() == '\\';
}

// The lines [first, last) of the "programs:" resource; first == last when absent.
struct Block {
    std::size_t first = 0, last = 0;
};

Block findPrograms(const std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("programs:", 0) != 0) continue;
        std::size_t j = i + 1;
        while (j - 1 < lines.size() && continues(lines[j - 1]) && j < lines.size()) ++j;
        return {i, j};
    }
    return {lines.size(), lines.size()};
}

// One entry from a resource line: the continuation and the "\n" taken off.
std::string entryOf(std::string line) {
    line = trim(line);
    if (!line.empty() && line.back() == '\\') line = trim(line.substr(0, line.size() - 1));
    if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\\n") == 0)
        line = trim(line.substr(0, line.size() - 2));
    return line;
}

std::vector<std::string> entriesOf(const std::vector<std::string>& lines, Block b) {
    std::vector<std::string> entries;
    for (std::size_t i = b.first; i < b.last; ++i) {
        std::string e = entryOf(i == b.first ? lines[i].substr(9) : lines[i]);
        if (!e.empty()) entries.push_back(e);
    }
    return entries;
}

std::vector<std::string> blockOf(const std::vector<std::string>& entries) {
    std::vector<std::string> out{entries.empty() ? "programs:" : "programs:\t\t\t\t\t\t\t      \\"};
    for (std::size_t i = 0; i < entries.size(); ++i)
        out.push_back("  " + entries[i] + (i + 1 < entries.size() ? "\t\t\t\\n\\" : "\t\t\t\\n"));
    return out;
}

std::string replacePrograms(const std::string& text, const std::vector<std::string>& entries) {
    auto lines = splitLines(text);
    const Block b = findPrograms(lines);
    const auto block = blockOf(entries);
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(b.first),
                lines.begin() + static_cast<std::ptrdiff_t>(b.last));
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(b.first), block.begin(), block.end());
    return joinLines(lines);
}

// Whether an entry runs command: the command closes the entry or is
// followed by blanks.
bool runs(const std::string& entry, const std::string& command) {
    const auto pos = entry.find(command);
    if (pos == std::string::npos) return false;
    const auto end = pos + command.size();
    return end == entry.size() || std::isspace(static_cast<unsigned char>(entry[end]));
}

std::string shellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// A display name that cannot end the quotes or the line it sits in.
std::string cleanName(const std::string& name) {
    std::string out;
    for (char c : name)
        if (c != '"' && c != '\\' && c != '\n' && c != '\r') out += c;
    return out;
}

std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

Status writeAll(const std::filesystem::path& p, const std::string& text) {
    const auto tmp = std::filesystem::path(p.string() + ".quorvel-new");
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) return Error{"cannot write " + tmp.string()};
    }
    std::error_code ec;
    std::filesystem::rename(tmp, p, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        return Error{"cannot replace " + p.string()};
    }
    return {};
}

}  // namespace

std::string xscreensaverCommand(const std::filesystem::path& saver) {
    return shellQuote(saver.string()) + " -root";
}

std::vector<std::string> xscreensaverPrograms(const std::string& text) {
    const auto lines = splitLines(text);
    return entriesOf(lines, findPrograms(lines));
}

std::string addXScreensaverProgram(const std::string& text, const std::string& name,
                                   const std::string& command) {
    auto entries = xscreensaverPrograms(text);
    std::erase_if(entries, [&](const std::string& e) { return runs(e, command); });
    entries.insert(entries.begin(), "\"" + cleanName(name) + "\"  " + command);
    std::string base = text;
    if (findPrograms(splitLines(text)).first == splitLines(text).size()) base += "programs:\n";
    return replacePrograms(base, entries);
}

std::string removeXScreensaverProgram(const std::string& text, const std::string& command) {
    auto entries = xscreensaverPrograms(text);
    const auto before = entries.size();
    std::erase_if(entries, [&](const std::string& e) { return runs(e, command); });
    if (entries.size() == before) return text;
    return replacePrograms(text, entries);
}

std::string selectXScreensaverProgram(const std::string& text, int index) {
    auto lines = splitLines(text);
    bool mode = false, selected = false;
    for (auto& l : lines) {
        if (l.rfind("mode:", 0) == 0) {
            l = "mode:\t\tone";
            mode = true;
        } else if (l.rfind("selected:", 0) == 0) {
            l = "selected:\t" + std::to_string(index);
            selected = true;
        }
    }
    if (!mode) lines.push_back("mode:\t\tone");
    if (!selected) lines.push_back("selected:\t" + std::to_string(index));
    return joinLines(lines);
}

Status XScreensaverRegistry::registerSaver(const std::string& displayName,
                                           const std::filesystem::path& target) {
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return {};
    return writeAll(file_, addXScreensaverProgram(readAll(file_), displayName, xscreensaverCommand(target)));
}

void XScreensaverRegistry::unregisterSaver(const std::string&, const std::filesystem::path& target) {
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return;
    const std::string text = readAll(file_);
    const std::string changed = removeXScreensaverProgram(text, xscreensaverCommand(target));
    if (changed != text) (void)writeAll(file_, changed);
}

void XScreensaverRegistry::selectSaver(const std::filesystem::path& target) {
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return;
    const std::string text = readAll(file_);
    const auto entries = xscreensaverPrograms(text);
    const std::string command = xscreensaverCommand(target);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (runs(entries[i], command)) {
            (void)writeAll(file_, selectXScreensaverProgram(text, static_cast<int>(i)));
            return;
        }
    }
}

}  // namespace qv::tmpl
