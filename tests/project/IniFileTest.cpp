#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#endif

#include <chrono>
#include <clocale>
#include <csignal>
#include <fstream>
#include <locale>
#include <sstream>

#include "../support/TempDir.h"
#include "gfx/FileSystem.h"
#include "project/IniFile.h"

using namespace qv;
using namespace qv::project;

TEST(IniReader, AppliesTheLineRules) {
    const std::string text =
        "orphan=before any section\r\n"
        "[First]\r\n"
        "Key=one=two\r\n"
        "key=second occurrence\r\n"
        "\r\n"
        "\x1A\r\n"
        " Spaced = value \r\n"
        "NoEquals\r\n"
        "Quoted=\"q\"\n"  // lone LF accepted
        "[second]\r\n"
        "A=1\r\n"
        "[FIRST]\r\n"
        "Late=ignored, the section repeats\r\n"
        "[]\r\n"
        "Empty=name\r\n";
    const auto ini = IniFile::parse(text);
    EXPECT_EQ(ini.sectionNames(), (std::vector<std::string>{"First", "second", ""}));
    EXPECT_EQ(ini.value("first", "KEY"), "one=two");
    EXPECT_EQ(ini.value("First", " Spaced "), " value ");
    EXPECT_FALSE(ini.keyExists("First", "Spaced"));
    EXPECT_EQ(ini.value("First", "Quoted"), "\"q\"");
    EXPECT_FALSE(ini.keyExists("First", "Late"));
    EXPECT_FALSE(ini.keyExists("First", "orphan"));
    EXPECT_FALSE(ini.keyExists("First", "NoEquals"));
    EXPECT_EQ(ini.sectionLines("First").size(), 5u);  // the 0x1A and empty lines are gone
    EXPECT_EQ(ini.value("SECOND", "a"), "1");
    EXPECT_EQ(ini.value("", "Empty"), "name");
}

TEST(IniReader, CutsLongLinesAndSkipsTheirRest) {
    const std::string longValue(300, 'v');
    const auto ini = IniFile::parse("[S]\r\nK=" + longValue + "\r\nNext=1\r\n[" + std::string(300, 'n') + "]\r\n");
    EXPECT_EQ(ini.value("S", "K")->size(), kIniMaxLine - 2);
    EXPECT_EQ(ini.value("S", "Next"), "1");
    // A cut section header no longer ends with "]": it is an ordinary line.
    EXPECT_EQ(ini.sectionNames().size(), 1u);
}

TEST(IniWriter, WritesInOrderWithCrLfAndSkipsEmptySections) {
    IniFile ini;
    ini.writeString("B", "x", "1");
    ini.setSectionLines("Empty", {});
    ini.writeString("A", "y", "2");
    ini.writeString("b", "Z", "3");
    EXPECT_EQ(ini.serialize(), "[B]\r\nx=1\r\nZ=3\r\n\r\n[A]\r\ny=2\r\n\r\n");
}

TEST(IniWriter, UpdatesInPlaceAndCarriesTheRestOver) {
    const std::string original =
        "[AppInfo]\r\nApp=Quorvel Builder\r\nUnknown=kept\r\n\r\n[Pic1]\r\nPicFileName=c:\\a.jpg\r\n\r\n";
    auto ini = IniFile::parse(original);
    EXPECT_EQ(ini.serialize(), original);
    ini.writeString("appinfo", "APP", "changed");
    ini.writeInteger("Pic1", "FilePos", 42);
    ini.writeString("Package", "Count", "1");
    EXPECT_EQ(ini.serialize(),
              "[AppInfo]\r\nAPP=changed\r\nUnknown=kept\r\n\r\n"
              "[Pic1]\r\nPicFileName=c:\\a.jpg\r\nFilePos=42\r\n\r\n"
              "[Package]\r\nCount=1\r\n\r\n");
    ini.eraseSection("PIC1");
    ini.deleteKey("AppInfo", "unknown");
    EXPECT_EQ(ini.serialize(), "[AppInfo]\r\nAPP=changed\r\n\r\n[Package]\r\nCount=1\r\n\r\n");
}

TEST(IniFileKeys, DuplicatesDeletesAndReplacedLinesKeepLookupsRight) {
    auto ini = IniFile::parse("[S]\r\nk=first\r\nOther=o\r\nK=second\r\n");
    EXPECT_EQ(ini.value("S", "K"), "first");
    ini.deleteKey("S", "k");  // the next line of that key takes its place
    EXPECT_EQ(ini.value("S", "k"), "second");
    EXPECT_EQ(ini.value("S", "other"), "o");
    ini.writeString("S", "OTHER", "o2");
    EXPECT_EQ(ini.serialize(), "[S]\r\nOTHER=o2\r\nK=second\r\n\r\n");
    ini.setSectionLines("S", {"a=1", "no key", "b=2"});
    EXPECT_FALSE(ini.keyExists("S", "k"));
    EXPECT_EQ(ini.value("S", "B"), "2");
    ini.writeString("S", "c", "3");
    EXPECT_EQ(ini.value("S", "c"), "3");
}

// A saver's sound list is one section of three keys per sound: the longest
// list must read and be rewritten in moments, not in time that grows with the
// square of its length (which held a saver's GUI thread for seconds).
TEST(IniFileKeys, TheLongestListReadsAndWritesInLinearTime) {
    std::string text = "[Snd]\r\n";
    for (int n = 1; n <= kMaxIndexedEntries; ++n)
        for (const char* key : {"SndFileName", "FilePos", "FileSize"})
            text += std::string(key) + std::to_string(n) + "=" + std::to_string(n) + "\r\n";
    const auto start = std::chrono::steady_clock::now();
    auto ini = IniFile::parse(text);
    std::int64_t sum = 0;
    for (int n = 1; n <= kMaxIndexedEntries; ++n) {
        sum += ini.readInteger("Snd", "FileSize" + std::to_string(n), 0);
        ini.writeInteger("Snd", "FilePos" + std::to_string(n), n + 1);
    }
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(sum, std::int64_t{kMaxIndexedEntries} * (kMaxIndexedEntries + 1) / 2);
    EXPECT_EQ(ini.readInteger("Snd", "FilePos" + std::to_string(kMaxIndexedEntries), 0), kMaxIndexedEntries + 1);
    // A scan per key took 1.4 s in a release build, the index 8 ms; the
    // sanitizers' Debug builds run it about 40 times slower.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    EXPECT_LT(took, std::chrono::seconds(5));
#else
    EXPECT_LT(took, std::chrono::seconds(1));
#endif
}

TEST(IniWriter, ReportsEveryCutLine) {
    IniFile ini;
    const std::string path(260, 'p');
    ini.writeString("Pic1", "PicFileName", path);
    ini.writeString("Pic1", "Short", "ok");
    ini.writeString("Pic1", "Author", "line one\r\n[Injected]");
    ini.writeText("Pic1Caption", std::string(256, 'c'));
    std::vector<CutLine> cuts;
    const auto text = ini.serialize(&cuts);
    ASSERT_EQ(cuts.size(), 3u);
    EXPECT_EQ(cuts[0].section, "Pic1");
    EXPECT_EQ(cuts[0].key, "PicFileName");
    EXPECT_EQ(cuts[0].length, path.size() + 12);
    EXPECT_EQ(cuts[1].key, "Author");
    EXPECT_EQ(cuts[2].section, "Pic1Caption");
    EXPECT_EQ(cuts[2].key, "");
    // The file still loads; a value holding a line break cannot start a
    // section of its own.
    const auto back = IniFile::parse(text);
    EXPECT_EQ(back.value("Pic1", "PicFileName"), path.substr(0, kIniMaxLine - 12));
    EXPECT_EQ(back.value("Pic1", "Author"), "line one\r");
    EXPECT_FALSE(back.hasSection("Injected"));
}

TEST(IniValues, Integers) {
    const struct {
        const char* text;
        std::optional<std::int32_t> value;
    } cases[] = {
        {"0", 0},
        {"-17", -17},
        {"+5", 5},
        {"  12", 12},
        {"0x1F", 31},
        {"0XfF", 255},
        {"0xFFFFFFFF", -1},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", {}},
        {"0x100000000", {}},
        {"", {}},
        {"12a", {}},
        {"1 ", {}},
        {"0x", {}},
        {"-", {}},
        {"1.5", {}},
        {"$10", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(parseInteger(c.text), c.value) << '"' << c.text << '"';

    auto ini = IniFile::parse("[S]\r\nBad=zz\r\nOn=7\r\nOff=0\r\nEnum=9\r\nNeg=-1\r\nOk=2\r\n");
    EXPECT_EQ(ini.readInteger("S", "Bad", 5), 5);
    EXPECT_EQ(ini.readInteger("S", "Missing", 6), 6);
    EXPECT_TRUE(ini.readBool("S", "On", false));
    EXPECT_FALSE(ini.readBool("S", "Off", true));
    EXPECT_TRUE(ini.readBool("S", "Bad", true));
    enum E : std::uint8_t { e0, e1, e2, e3 };
    EXPECT_EQ(ini.readEnum("S", "Enum", e1, 4), e1);  // beyond the last member
    EXPECT_EQ(ini.readEnum("S", "Neg", e1, 4), e1);
    EXPECT_EQ(ini.readEnum("S", "Ok", e1, 4), e2);
}

TEST(IniValues, FloatsAreWrittenInGeneralForm) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {static_cast<float>(100.7653045654296875), "100.76530456543"},
        {100, "100"},
        {0, "0"},
        {-0.0, "0"},
        {0.5, "0.5"},
        {-12.25, "-12.25"},
        {static_cast<float>(0.1), "0.100000001490116"},
        {0.00001, "0.00001"},
        {0.000001, "1E-6"},
        {-1.5e-7, "-1.5E-7"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {999999999999999.9, "1E15"},  // rounds up into scientific form
        {2.5e20, "2.5E20"},
        // An exact tie at the 16th digit rounds to even.
        {100000000000000.5, "100000000000000"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {0.1 + 0.2, "0.3"},
        {0.000012345678901234567, "0.0000123456789012346"},
        {-7.0000000000000005e-301, "-7E-301"},
        {1.7976931348623157e308, "1.79769313486232E308"},
        {4.9406564584124654e-324, "4.94065645841247E-324"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatFloat(c.value), c.text) << c.value;
}

TEST(IniValues, FloatsAreReadWithEitherSeparator) {
    const struct {
        const char* text;
        std::optional<float> value;
    } cases[] = {
        {"100.76530456543", 100.7653045654296875f},
        {"12,5", 12.5f},
        {"-3", -3.0f},
        {"1E-6", 1e-6f},
        {"1.5e15", 1.5e15f},
        {" 2.5 ", 2.5f},
        {".5", 0.5f},
        {"1e-999", 0.0f},
        {"1e39", {}},
        {"inf", {}},
        {"nan", {}},
        {"0x10", {}},
        {"1.2.3", {}},
        {"1,2,3", {}},
        {"", {}},
        {"1e", {}},
        {"abc", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(parseFloat(c.text), c.value) << '"' << c.text << '"';
}

// Writing and reading floats must not follow the process locale, or a file
// saved on one computer would read differently on another.
TEST(IniValues, FloatsIgnoreTheLocale) {
    struct CommaDecimal : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    const auto previousGlobal = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    std::string previousC = std::setlocale(LC_NUMERIC, nullptr);
    for (const char* name : {"de_DE.UTF-8", "de_DE", "fr_FR.UTF-8", "C.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name)) break;
    IniFile ini;
    ini.writeFloat("S", "F", 1234.5);
    const auto text = ini.serialize();
    const auto back = IniFile::parse(text).readFloat("S", "F", 0);
    std::setlocale(LC_NUMERIC, previousC.c_str());
    std::locale::global(previousGlobal);
    EXPECT_EQ(text, "[S]\r\nF=1234.5\r\n\r\n");
    EXPECT_EQ(back, 1234.5f);
}

TEST(IniValues, ColoursAreEightUpperCaseHexDigitsAndBadOnesAreErrors) {
    EXPECT_EQ(formatColor(0x00FF0000), "00FF0000");
    EXPECT_EQ(formatColor(0x008b8b00), "008B8B00");
    EXPECT_EQ(formatColor(0xFFFFFFFF), "FFFFFFFF");
    auto ini = IniFile::parse("[S]\r\nC=00ed9564\r\nShort=ff\r\nBad=00GG0000\r\nEmpty=\r\nBig=1FFFFFFFF\r\n");
    EXPECT_EQ(*ini.readColor("S", "C", 1), 0x00ED9564u);
    EXPECT_EQ(*ini.readColor("S", "Short", 1), 0xFFu);
    EXPECT_EQ(*ini.readColor("S", "Missing", 7), 7u);
    for (const char* key : {"Bad", "Empty", "Big"}) EXPECT_FALSE(ini.readColor("S", key, 0).ok()) << key;
    EXPECT_EQ(ini.readColor("S", "Bad", 0).error(), "'00GG0000' is not a valid integer value");
}

TEST(IniValues, MultiLineTexts) {
    IniFile ini;
    ini.writeText("Dsp", "first\r\n\r\nthird\nfourth\r\n");
    EXPECT_EQ(ini.sectionLines("Dsp"), (std::vector<std::string>{"first", "", "third", "fourth"}));
    // A lone CR is no line break for the reader, so it stays inside the line
    // rather than letting "[x]" after it become a section.
    ini.writeText("Lone", "a\r[x]\r\n");
    EXPECT_EQ(IniFile::parse(ini.serialize()).readText("Lone"), "a\r[x]\r\n");
    // The empty middle line is lost on the way through the file.
    const auto back = IniFile::parse(ini.serialize());
    EXPECT_EQ(back.readText("Dsp"), "first\r\nthird\r\nfourth\r\n");
    EXPECT_EQ(back.readText("Missing"), "");
    // A line that looks like a section header ends the text when read back.
    ini.writeText("Cap", "top\r\n[Split]\r\nrest");
    const auto split = IniFile::parse(ini.serialize());
    EXPECT_EQ(split.readText("Cap"), "top\r\n");
    EXPECT_EQ(split.readText("Split"), "rest\r\n");
    ini.writeText("Cap", "");
    EXPECT_FALSE(ini.hasSection("Cap"));
}

TEST(IniValues, FontsUseEightKeysAndTheStyleRule) {
    EXPECT_EQ(fontStyleValue(gfx::fsBold | gfx::fsItalic | gfx::fsUnderline | gfx::fsStrikeOut), 255);
    EXPECT_EQ(fontStyleValue(gfx::fsBold), 8);
    EXPECT_EQ(fontStyleValue(gfx::fsItalic | gfx::fsStrikeOut), 5);
    EXPECT_EQ(fontStyleValue(0), 0);

    gfx::Font f;
    f.name = "Arial";
    f.charset = 0;
    f.color = 0x0000FFFF;
    f.height = -27;
    f.style = gfx::fsBold | gfx::fsItalic | gfx::fsUnderline | gfx::fsStrikeOut;
    IniFile ini;
    ini.writeFont("P", "CapFont", f);
    EXPECT_EQ(ini.serialize(),
              "[P]\r\nCapFont_Charset=0\r\nCapFont_Color=0000FFFF\r\nCapFont_Height=-27\r\nCapFont_Name=Arial\r\n"
              "CapFont_Pitch=0\r\nCapFont_PixelsPerInch=96\r\nCapFont_Size=20\r\nCapFont_Style=255\r\n\r\n");
    EXPECT_EQ(*IniFile::parse(ini.serialize()).readFont("P", "CapFont", gfx::Font{}), f);

    // Missing keys come from the default; the size decides the height; only
    // the four low style bits count.
    gfx::Font def;
    def.name = "Default";
    def.height = -16;
    const auto partial = IniFile::parse(
        "[P]\r\nF_Height=-50\r\nF_Size=30\r\nF_PixelsPerInch=120\r\nF_Style=0xF2\r\n");
    const auto read = *partial.readFont("P", "F", def);
    EXPECT_EQ(read.name, "Default");
    EXPECT_EQ(read.pixelsPerInch, 120);
    EXPECT_EQ(read.height, -50);  // -MulDiv(30, 120, 72)
    EXPECT_EQ(read.style, gfx::fsUnderline);
    EXPECT_FALSE(IniFile::parse("[P]\r\nF_Color=red\r\n").readFont("P", "F", def).ok());
}

TEST(IniFileOnDisk, LoadAndAtomicSave) {
    test::TempDir dir;
    const auto file = dir.path() / "settings.ini";
    auto missing = IniFile::load(file);
    ASSERT_TRUE(missing.ok());
    EXPECT_TRUE(missing->sectionNames().empty());

    IniFile ini;
    ini.writeString("Projects", "PrjCount", "0");
    auto saved = ini.save(file);
    ASSERT_TRUE(saved.ok()) << saved.error();
    EXPECT_TRUE(saved->cuts.empty());
    EXPECT_EQ(IniFile::load(file)->value("Projects", "PrjCount"), "0");
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(qv::fs::directory_iterator(dir.path()), {}), 1);

    // A write that fails half-way (the file size limit stands in for a full
    // disk) leaves the old file as it was and no temporary file behind.
    // Windows has no per-process file size limit.
#ifndef _WIN32
    {
        IniFile big;
        big.writeString("Big", "Value", std::string(200, 'x'));
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit oldLimit{};
        getrlimit(RLIMIT_FSIZE, &oldLimit);
        rlimit small = oldLimit;
        small.rlim_cur = 64;
        setrlimit(RLIMIT_FSIZE, &small);
        const auto failed = big.save(file);
        setrlimit(RLIMIT_FSIZE, &oldLimit);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(failed.ok());
    }
#endif
    EXPECT_EQ(IniFile::load(file)->value("Projects", "PrjCount"), "0");
    EXPECT_EQ(std::distance(qv::fs::directory_iterator(dir.path()), {}), 1);

    // The target is a non-empty folder, so the final rename fails.
    const auto blocked = dir.path() / "blocked.ini";
    qv::fs::create_directories(blocked / "inside");
    EXPECT_FALSE(ini.save(blocked).ok());
    EXPECT_TRUE(qv::fs::is_directory(blocked / "inside"));
    // ... and a save into a folder that does not exist fails cleanly.
    EXPECT_FALSE(ini.save(dir.path() / "no" / "such" / "x.ini").ok());
    EXPECT_EQ(IniFile::load(file)->value("Projects", "PrjCount"), "0");
    EXPECT_EQ(std::distance(qv::fs::directory_iterator(dir.path()), {}), 2);
    EXPECT_FALSE(IniFile::load(dir.path()).ok());
}

// Links, permission bits, FIFOs and devices as POSIX systems have them.
#ifndef _WIN32
TEST(IniFileOnDisk, SaveWritesThroughLinksAndRefusesSpecialFiles) {
    namespace fs = qv::fs;
    test::TempDir dir;
    IniFile ini;
    ini.writeString("A", "K", "new");

    // A link (relative, to a private file) stays a link; its target gets the
    // new text and keeps its permissions.
    const auto target = dir.path() / "real.ini";
    std::ofstream(target) << "[A]\r\nK=old\r\n";
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("real.ini", dir.path() / "link.ini");
    ASSERT_TRUE(ini.save(dir.path() / "link.ini").ok());
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.ini"));
    EXPECT_EQ(IniFile::load(target)->value("A", "K"), "new");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    // A FIFO or a device is refused with the reason and stays what it is.
    const auto fifo = dir.path() / "fifo.ini";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const auto refused = ini.save(fifo);
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find("FIFO"), std::string::npos) << refused.error();
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_FALSE(ini.save("/dev/null").ok());
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 3);  // nothing left beside them
}
#endif
