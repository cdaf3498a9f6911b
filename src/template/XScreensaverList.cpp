#include "template/XScreensaverList.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

#include "gfx/File.h"
#include "project/AtomicFile.h"

namespace qv::tmpl {

namespace {

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto end = std::min(text.find('\n', pos), text.size());
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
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

// Whether an entry runs command: the command closes the entry or is
// followed by blanks.
bool runs(const std::string& entry, const std::string& command) {
    for (auto pos = entry.find(command); pos != std::string::npos; pos = entry.find(command, pos + 1)) {
        const auto end = pos + command.size();
        const bool starts = pos == 0 || std::isspace(static_cast<unsigned char>(entry[pos - 1])) ||
                            entry[pos - 1] == '"';
        if (starts && (end == entry.size() || std::isspace(static_cast<unsigned char>(entry[end])))) return true;
    }
    return false;
}

// The quoting of entries written before: the usual '\'' for a quote.
std::string legacyShellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// A path as one word for /bin/sh, written in the form the daemon's resource
// reader hands on unchanged. The reader takes a backslash as an escape of
// the next character and drops it, so the usual '\'' would reach the shell
// as '' and the rest of the name would run as shell code: a quote is closed,
// given inside double quotes ("'") and opened again instead, and every
// backslash is doubled for the reader (inside single quotes the shell then
// takes it literally). Every other byte stands for itself in both.
std::string shellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += "'\"'\"'";
        else if (c == '\\')
            q += "\\\\";
        else
            q += c;
    }
    return q + "'";
}

// Characters the shell takes literally: a path made of them needs no
// quotes, and the daemon's settings only recognise unquoted programs.
bool shellSafe(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) ||
               std::string_view("/._+-,@%=:").find(c) != std::string_view::npos;
    });
}

// A line break cannot be written into the resource at all: the daemon would
// read it as the end of the entry, and the shell has no quoting for it that
// does not run a command.
bool fitsResource(const std::string& s) { return s.find('\n') == std::string::npos; }

// A character a display name may keep: none that ends the line, a quote or
// an escape.
bool fitsName(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x20 && u != 0x7F && c != '\\' && c != '"';
}

// A display name that cannot end the quotes or the line it sits in.
std::string cleanName(const std::string& name) {
    std::string out;
    for (char c : name)
        if (fitsName(c)) out += c;
    return out;
}

std::string readAll(const fs::path& p) {
    auto text = readFileText(p);
    return text ? std::move(*text) : std::string();
}

// The user's file is replaced whole or not at all; a link stays a link and
// the file keeps its permissions.
Status writeAll(const fs::path& p, const std::string& text) { return project::writeFileAtomically(p, text); }

// The value of a "name:" line, or nothing.
std::optional<std::string> resourceValue(const std::vector<std::string>& lines, std::string_view name) {
    for (const auto& l : lines)
        if (l.rfind(name, 0) == 0) return trim(l.substr(name.size()));
    return std::nullopt;
}

void setResource(std::vector<std::string>& lines, std::string_view name, const std::string& value) {
    for (auto& l : lines)
        if (l.rfind(name, 0) == 0) {
            l = std::string(name) + (name.size() < 8 ? "\t\t" : "\t") + value;
            return;
        }
    lines.push_back(std::string(name) + (name.size() < 8 ? "\t\t" : "\t") + value);
}

// Index of the entry on each line of the block (-1 for lines without one).
std::vector<int> entryIndexes(const std::vector<std::string>& lines, Block b) {
    std::vector<int> idx;
    int n = 0;
    for (std::size_t i = b.first; i < b.last; ++i) {
        const bool has = !entryOf(i == b.first ? lines[i].substr(9) : lines[i]).empty();
        idx.push_back(has ? n++ : -1);
    }
    return idx;
}

}  // namespace

std::optional<std::string> xscreensaverCommand(const fs::path& saver) {
    const std::string path = saver.string();
    if (!fitsResource(path)) return std::nullopt;
    // Unquoted, as the daemon writes its own entries, whenever the shell
    // takes the path literally; quoted otherwise, so that a path holding
    // blanks or shell characters can never run anything else.
    return (shellSafe(path) ? path : shellQuote(path)) + " -root";
}

std::vector<std::string> xscreensaverPrograms(const std::string& text) {
    const auto lines = splitLines(text);
    return entriesOf(lines, findPrograms(lines));
}

std::string addXScreensaverProgram(const std::string& text, const std::string& name, const std::string& command) {
    auto lines = splitLines(text);
    const std::string entry = "\"" + cleanName(name) + "\"  " + command;
    Block b = findPrograms(lines);
    if (b.first == b.last) {
        lines.push_back("programs:\t\t\t\t\t\t\t      \\");
        lines.push_back("  " + entry + "\t\t\t\\n");
        return joinLines(lines);
    }
    // An entry that runs the command already is rewritten in place.
    for (std::size_t i = b.first + 1; i < b.last; ++i) {
        if (!runs(entryOf(lines[i]), command)) continue;
        lines[i] = "  " + entry + (continues(lines[i]) ? "\t\t\t\\n\\" : "\t\t\t\\n");
        return joinLines(lines);
    }
    // Otherwise the entry goes last, so that no index the user's selection
    // counts on moves; only the line before it gains a continuation.
    std::string& prev = lines[b.last - 1];
    const std::string prevEntry = entryOf(b.last - 1 == b.first ? prev.substr(9) : prev);
    if (!continues(prev)) {
        std::string t = prev;
        while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.pop_back();
        if (prevEntry.empty())
            prev = t + "\t\\";
        else
            prev = t + (t.size() >= 2 && t.compare(t.size() - 2, 2, "\\n") == 0 ? "\\" : " \\n\\");
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(b.last), "  " + entry + "\t\t\t\\n");
    return joinLines(lines);
}

std::string removeXScreensaverProgram(const std::string& text, const std::string& command) {
    auto lines = splitLines(text);
    const Block b = findPrograms(lines);
    const auto idx = entryIndexes(lines, b);
    std::vector<int> removed;
    for (std::size_t i = b.last; i-- > b.first + 1;) {
        if (idx[i - b.first] < 0 || !runs(entryOf(lines[i]), command)) continue;
        removed.push_back(idx[i - b.first]);
        const bool last = !continues(lines[i]);
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
        if (last) {
            // The line before now ends the resource: its continuation goes.
            std::string& prev = lines[i - 1];
            while (!prev.empty() && std::isspace(static_cast<unsigned char>(prev.back()))) prev.pop_back();
            if (!prev.empty() && prev.back() == '\\') prev.pop_back();
        }
    }
    if (removed.empty()) return text;
    // The selection keeps naming the same saver; when it named a removed
    // one, the daemon goes back to its default of choosing at random.
    if (const auto sel = resourceValue(lines, "selected:")) {
        int selected = -1;
        try {
            selected = std::stoi(*sel);
        } catch (const std::exception&) {}
        if (selected >= 0) {
            const bool gone = std::find(removed.begin(), removed.end(), selected) != removed.end();
            const auto before = std::count_if(removed.begin(), removed.end(), [&](int r) { return r < selected; });
            setResource(lines, "selected:", std::to_string(gone ? -1 : selected - static_cast<int>(before)));
            if (gone && resourceValue(lines, "mode:") == std::optional<std::string>("one"))
                setResource(lines, "mode:", "random");
        }
    }
    return joinLines(lines);
}

std::string selectXScreensaverProgram(const std::string& text, int index) {
    auto lines = splitLines(text);
    setResource(lines, "mode:", "one");
    setResource(lines, "selected:", std::to_string(index));
    return joinLines(lines);
}

Status XScreensaverRegistry::registerSaver(const std::string& displayName, const fs::path& target) {
    std::error_code ec;
    if (!fs::exists(file_, ec)) return {};
    const auto command = xscreensaverCommand(target);
    if (!command)
        return Error{"The path of the screen saver holds a line break, so it cannot be listed in " + file_.string() +
                     "."};
    return writeAll(file_, addXScreensaverProgram(readAll(file_), displayName, *command));
}

void XScreensaverRegistry::unregisterSaver(const std::string&, const fs::path& target) {
    std::error_code ec;
    const auto command = xscreensaverCommand(target);
    if (!command || !fs::exists(file_, ec)) return;
    const std::string text = readAll(file_);
    // Entries written by earlier versions quoted every path, with '\'' for
    // a quote.
    std::string changed = removeXScreensaverProgram(text, *command);
    changed = removeXScreensaverProgram(changed, legacyShellQuote(target.string()) + " -root");
    if (changed != text) (void)writeAll(file_, changed);
}

void XScreensaverRegistry::selectSaver(const fs::path& target) {
    std::error_code ec;
    const auto command = xscreensaverCommand(target);
    if (!command || !fs::exists(file_, ec)) return;
    const std::string text = readAll(file_);
    const auto entries = xscreensaverPrograms(text);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (runs(entries[i], *command)) {
            (void)writeAll(file_, selectXScreensaverProgram(text, static_cast<int>(i)));
            return;
        }
    }
}

}  // namespace qv::tmpl
