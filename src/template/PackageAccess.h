#pragma once
// How the runtime reaches its own package: the trailer and one block at a
// time. The program binds this to the package reader over its own file; tests
// bind it to an in-memory fake.
#include <cstdint>
#include <optional>
#include <string>

#include "gfx/Bitmap.h"
#include "package/PackageFormat.h"

namespace qv::tmpl {

using package::BlockRef;

class PackageAccess {
public:
    virtual ~PackageAccess() = default;
    // InstallKind of the trailer, or nothing when the file has no trailer.
    virtual std::optional<std::uint32_t> installKind() = 0;
    // Extracts the package INI into a fresh temporary file; nothing on failure.
    virtual std::optional<std::string> extractIni() = 0;
    // Extracts a block into a fresh temporary file whose name ends with
    // extension; the caller owns the file. Nothing on failure.
    virtual std::optional<std::string> extractFile(const std::string& extension, BlockRef ref) = 0;
    // Decodes a picture block: by extension through a temporary file that is
    // removed again, or as a bitmap image when the extension is empty.
    virtual std::optional<gfx::Bitmap> extractPicture(const std::string& extension, BlockRef ref) = 0;
};

}  // namespace qv::tmpl
