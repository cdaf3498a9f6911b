/*
 * Checks the functions behind the configuration dialog that need no window: reading the author's
 * information from INI text, packing the four exit checks into one number, and deciding which
 * addresses may be opened. Each test passes literal values and compares what comes back, so the
 * tests share no state and need no files.
 */
#include <gtest/gtest.h>

#include "project/IniFile.h"
#include "template/ConfigModel.h"

namespace qv::tmpl {
namespace {

TEST(ConfigModel, ReadsTheAuthorsInformationWithDefaults) {
    // Even an empty INI must give a filled-in record.
    const auto empty = readConfigInfo(project::IniFile::parse(""));
    EXPECT_EQ(empty.author, "Brantlow Inc.");
    EXPECT_TRUE(empty.isUseGeneral);
    EXPECT_FALSE(empty.isUseBanner);
    EXPECT_EQ(empty.bannerTips, "Click banner to visit Brantlow Inc. for more infomation.");
    EXPECT_FALSE(empty.yourUrl.empty());
    // Both addresses fall back to the same default.
    EXPECT_EQ(empty.yourUrl, empty.bannerUrl);
    EXPECT_FALSE(empty.bannerBlock.present());

    // The last two sections hold plain lines, not keys; they come back as text with a line break
    // after each line, the last one included.
    const auto info = readConfigInfo(project::IniFile::parse(
        "[AppInfo]\r\nAuthor=Ann\r\n[Settings]\r\nIsUseGeneral=0\r\nIsUseBanner=1\r\nBannerFile=.png\r\n"
        "BannerFilePos=10\r\nBannerFileSize=4\r\nYourURL=https://ann.example/\r\n"
        "[AppDsp]\r\nLine one\r\nLine two\r\n[SettingsReadmeFile]\r\nRead me\r\n"));
    EXPECT_EQ(info.author, "Ann");
    EXPECT_FALSE(info.isUseGeneral);
    EXPECT_TRUE(info.bannerBlock.present());
    EXPECT_EQ(info.yourUrl, "https://ann.example/");
    EXPECT_EQ(info.description, "Line one\r\nLine two\r\n");
    EXPECT_EQ(info.readme, "Read me\r\n");
}

TEST(ConfigModel, HowToExitBits) {
    EXPECT_EQ(howToExitFromChecks(true, true, true, true), 15);
    EXPECT_EQ(howToExitFromChecks(false, false, false, false), 0);
    // The second and fourth checks give 2 + 8 = 10; all four give 1 + 2 + 4 + 8 = 15.
    EXPECT_EQ(howToExitFromChecks(false, true, false, true), 10);
}

TEST(ConfigModel, OnlyWebAndMailAddressesAreOpened) {
    // The scheme must match in any letter case.
    for (const char* ok : {"http://a.example/", "HTTPS://a.example/x?y=1", "mailto:me@a.example"})
        EXPECT_TRUE(isSafeWebAddress(ok)) << ok;
    // A permitted scheme is not enough by itself: "http:" and "mailto:" have nothing after them,
    // and "http:relative" lacks the slashes.
    for (const char* bad : {"", "a.example", "file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm",
                            "smb://host/share", "http:", "http:relative", "mailto:", "vnd.ms-x:run"})
        EXPECT_FALSE(isSafeWebAddress(bad)) << bad;
}

}  // namespace
}  // namespace qv::tmpl
