#pragma once
// How the runtime reaches its own package: the trailer and one block at a
// time. The program binds this to the package reader over its own file; tests
// bind it to an in-memory fake.
#include <cstdint>
#include <optional>
#include <string>

#include "template/MediaSource.h"

namespace qv::tmpl {

class PackageAccess : public MediaSource {
public:
    // InstallKind of the trailer, or nothing when the file has no trailer.
    virtual std::optional<std::uint32_t> installKind() = 0;
    // MediaSource, over the blocks: extractIni and extractFile write fresh
    // temporary files (the latter's name ends with the entry's extension);
    // extractPicture decodes by extension through a temporary file that is
    // removed again, or as a bitmap image when the extension is empty.
};

}  // namespace qv::tmpl
