#pragma once
// Where the slideshow player finds its settings, media and sounds: the
// package appended to a finished screen saver, or the Designer's open
// project, whose own files are played where they are.
#include <optional>
#include <string>

#include "gfx/Bitmap.h"
#include "package/PackageFormat.h"

namespace qv::tmpl {

using package::BlockRef;

class MediaSource {
public:
    virtual ~MediaSource() = default;
    // The settings in the package INI's keys, in a fresh temporary file the
    // caller deletes; nothing on failure.
    virtual std::optional<std::string> extractIni() = 0;
    // The file of a media or sound entry (its name as the INI gives it and
    // its reference) as a path to play from. Nothing on failure.
    virtual std::optional<std::string> extractFile(const std::string& name, BlockRef ref) = 0;
    // A picture entry, decoded.
    virtual std::optional<gfx::Bitmap> extractPicture(const std::string& name, BlockRef ref) = 0;
    // The picture entry is about to be asked for: a source that can work
    // meanwhile starts on it, and extractPicture with the same name and
    // reference then takes that result.
    virtual void prefetchPicture(const std::string& name, BlockRef ref) {
        (void)name;
        (void)ref;
    }
    // False: extractFile makes a temporary copy that the caller deletes when
    // the run ends (entries that name the same block may share one copy).
    // True: it lends the user's own file, which the caller must never
    // delete, move or write.
    virtual bool lendsFiles() const { return false; }
    // The run is ending: the extraction under way (called from any thread)
    // and every later one may give up early and return nothing.
    virtual void cancelExtractions() {}
};

}  // namespace qv::tmpl
