// Finding the package of a signed Windows saver: signing tools append an
// Authenticode certificate table after the package, so the trailer no longer
// ends the file. The PE header says where the table starts; the reader must
// take no offset of it on trust.
#include <gtest/gtest.h>

#include <optional>

#include "../support/SyntheticPe.h"
#include "TestUtil.h"
#include "package/PackageContents.h"
#include "package/PackageFormat.h"

namespace qv::package {
namespace {

using namespace test;
using qv::test::appendCertificateTable;
using qv::test::kPeChecksum;
using qv::test::kPeSecurityEntry;
using qv::test::peHeader;
using qv::test::putLe;

const std::string kIni = "[AppInfo]\nPicCount=0\nSndCount=0\n";

// A program (head), then an INI block and the trailer; the trailer's offset
// comes back in trailerAt.
Bytes withPackage(Bytes file, std::size_t* trailerAt = nullptr) {
    const Bytes ini = compressBlock(Bytes(kIni.begin(), kIni.end()));
    const auto pos = static_cast<std::int32_t>(file.size());
    file.insert(file.end(), ini.begin(), ini.end());
    if (trailerAt) *trailerAt = file.size();
    const auto t = encodeTrailer({0, 1, pos, static_cast<std::int32_t>(ini.size())});
    file.insert(file.end(), t.begin(), t.end());
    return file;
}

Bytes program() {
    Bytes b = peHeader();
    const Bytes code = sampleBytes(5000, 11);
    b.insert(b.end(), code.begin(), code.end());
    return b;
}

TEST(SignedPackage, TrailerFoundBeforeTheCertificateTableOverAnyPadding) {
    ScratchDir dir;
    struct Case {
        const char* what;
        Bytes head;
        std::optional<std::size_t> padding;  // a certificate table after this many zeros
    };
    const Case cases[] = {
        {"an ELF program, as every Linux saver", Bytes{0x7F, 'E', 'L', 'F', 2, 1, 1, 0}, std::nullopt},
        {"a PE program nobody signed", program(), std::nullopt},
        {"signed, no padding", program(), 0},
        {"signed, 1 byte of padding", program(), 1},
        {"signed, 2 bytes of padding", program(), 2},
        {"signed, 3 bytes of padding", program(), 3},
        {"signed, 4 bytes of padding", program(), 4},
        {"signed, 5 bytes of padding", program(), 5},
        {"signed, 6 bytes of padding", program(), 6},
        {"signed, 7 bytes of padding", program(), 7},
    };
    for (const Case& c : cases) {
        std::size_t trailerAt = 0;
        Bytes file = withPackage(c.head, &trailerAt);
        if (c.padding) appendCertificateTable(file, *c.padding);
        writeAll(dir / "s.scr", file);
        const auto at = locateTrailer(dir / "s.scr");
        ASSERT_TRUE(at.ok()) << c.what << ": " << at.error();
        EXPECT_EQ(at->offset, static_cast<std::int64_t>(trailerAt)) << c.what;
        EXPECT_TRUE(at->trailer.selfInstalling()) << c.what;
        EXPECT_EQ(at->certificates.has_value(), c.padding.has_value()) << c.what;
        if (c.padding) {
            EXPECT_EQ(at->certificates->start, static_cast<std::int64_t>(trailerAt + 16 + *c.padding)) << c.what;
        }
        // Every reader of the package goes through the same lookup.
        auto ini = readPackageIniText(dir / "s.scr");
        ASSERT_TRUE(ini.ok()) << c.what;
        EXPECT_EQ(*ini, kIni) << c.what;
    }
}

TEST(SignedPackage, AnUntrustedHeaderNeverLeadsOutOfTheFile) {
    ScratchDir dir;
    const auto security = static_cast<std::size_t>(kPeSecurityEntry);
    struct Case {
        const char* what;
        std::size_t at;  // where value goes (4 bytes)
        std::uint64_t value;
        int bytes;
        bool found;  // the package is still found (the table is then ignored or still valid)
    };
    const Case cases[] = {
        {"the PE offset beyond the header window", 0x3C, 0xFFFFFFF0u, 4, false},
        {"the PE offset at the window's edge", 0x3C, kPeHeaderWindow - 2, 4, false},
        {"no PE signature", qv::test::kPeSignature, 'X', 1, false},
        {"an optional header larger than the window", qv::test::kPeSignature + 20, 0xFFFF, 2, false},
        {"an optional header without a security entry", qv::test::kPeSignature + 20, 112 + 32, 2, false},
        {"an unknown optional header kind", qv::test::kPeOptionalHeader, 0x107, 2, false},
        {"only four data directories", qv::test::kPeRvaCount, 4, 4, false},
        {"a table starting beyond the file", security, 0x7FFFFFF0u, 4, false},
        {"a table start that wraps with its size", security, 0xFFFFFFF8u, 4, false},
        {"a table inside the headers", security, 0x10, 4, false},
        {"a table size too small for one entry", security + 4, 4, 4, false},
        {"a table size beyond the file", security + 4, 0xFFFFFFFFu, 4, false},
        {"a table that stops short of the file's end", security + 4, 1000, 4, false},
    };
    std::size_t trailerAt = 0;
    Bytes good = withPackage(program(), &trailerAt);
    appendCertificateTable(good, 3);
    for (const Case& c : cases) {
        Bytes file = good;
        putLe(file, c.at, c.value, c.bytes);
        writeAll(dir / "s.scr", file);
        // When the table is not recognised, the last 16 bytes (certificate
        // bytes) are taken as the trailer, which must then be refused.
        const auto at = locateTrailer(dir / "s.scr");
        EXPECT_EQ(at.ok(), c.found) << c.what;
        EXPECT_FALSE(readPackageIniText(dir / "s.scr").ok() && !c.found) << c.what;
    }

    struct Tail {
        const char* what;
        std::size_t padding;
        std::uint8_t paddingByte;
        std::uint16_t revision;
    };
    const Tail tails[] = {
        {"eight bytes of padding", 8, 0, 0x0200},
        {"padding that is not zeros", 3, 0x41, 0x0200},
        {"a table whose first entry is no certificate", 0, 0, 0x0300},
    };
    for (const Tail& t : tails) {
        Bytes file = withPackage(program());
        appendCertificateTable(file, t.padding);
        const std::size_t start = file.size() - 1024;
        for (std::size_t i = start - t.padding; i < start; ++i) file[i] = t.paddingByte;
        putLe(file, start + 4, t.revision, 2);
        writeAll(dir / "s.scr", file);
        EXPECT_FALSE(locateTrailer(dir / "s.scr").ok()) << t.what;
    }

    // A table with no package before it (a signed template copied bare).
    Bytes bare = program();
    appendCertificateTable(bare, 0);
    writeAll(dir / "bare.scr", bare);
    EXPECT_FALSE(locateTrailer(dir / "bare.scr").ok());
}

TEST(SignedPackage, HeaderParsedFromEveryTruncation) {
    // Each prefix of a valid header, in a buffer of exactly that size, so
    // that a read past its end shows under the sanitizers.
    Bytes file = withPackage(program());
    appendCertificateTable(file, 5);
    const auto size = static_cast<std::int64_t>(file.size());
    for (std::size_t n = 0; n <= kPeHeaderWindow; ++n) {
        const Bytes head(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
        const auto table = peCertificateTable(head, size);
        // The whole optional header is the least the parser reads.
        EXPECT_EQ(table.has_value(), n >= qv::test::kPeOptionalHeader + qv::test::kPeOptionalHeaderSize) << n;
    }
    const auto table = peCertificateTable(Bytes(file.begin(), file.begin() + kPeHeaderWindow), size).value();
    EXPECT_EQ(table.start + table.size, size);
    EXPECT_EQ(table.directoryEntry, static_cast<std::int64_t>(kPeSecurityEntry));
    EXPECT_EQ(table.checksumField, static_cast<std::int64_t>(kPeChecksum));
    EXPECT_FALSE(peCertificateTable(Bytes(file.begin(), file.begin() + kPeHeaderWindow), table.start).has_value());
}

}  // namespace
}  // namespace qv::package
