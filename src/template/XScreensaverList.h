#pragma once
// Registration with the X screen-saver daemon: its per-user settings file
// (~/.xscreensaver) holds the list of programs it may run in the resource
// "programs:", one entry per continued line. The daemon reads the file again
// when it changes.
#include <optional>
#include <string>
#include <vector>

#include "gfx/FileSystem.h"
#include "template/Installer.h"

namespace qv::tmpl {

// The command line the daemon runs for a saver, in the form its own settings
// read and write back: the path (unquoted when the shell takes it literally,
// else quoted so that both the daemon's resource reader and /bin/sh, through
// which the daemon starts programs, see exactly its bytes), then "-root"
// (the daemon passes it on as "--root"). Nothing when the path holds a line
// break, which no entry can carry.
std::optional<std::string> xscreensaverCommand(const fs::path& saver);

// The entries of the "programs:" resource, one string per entry.
std::vector<std::string> xscreensaverPrograms(const std::string& text);
// Adds "\"name\"  command" as the last entry (an entry with the same command
// is rewritten in place). Only the lines of that entry and the continuation
// before it change: the rest of the file stays as the user wrote it.
std::string addXScreensaverProgram(const std::string& text, const std::string& name, const std::string& command);
// Removes every entry that runs command; "selected:" keeps naming the same
// saver, and falls back to random choice when it named a removed entry.
std::string removeXScreensaverProgram(const std::string& text, const std::string& command);
// Makes the daemon run only the entry at index ("mode: one", "selected: N").
std::string selectXScreensaverProgram(const std::string& text, int index);

// SaverRegistry over a daemon settings file. Nothing is registered when the
// file does not exist: writing a new one would replace the daemon's defaults.
class XScreensaverRegistry : public SaverRegistry {
public:
    explicit XScreensaverRegistry(fs::path settingsFile) : file_(std::move(settingsFile)) {}
    Status registerSaver(const std::string& displayName, const fs::path& target) override;
    void unregisterSaver(const std::string& displayName, const fs::path& target) override;
    void selectSaver(const fs::path& target) override;

private:
    fs::path file_;
};

}  // namespace qv::tmpl
