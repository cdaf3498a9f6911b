/*
 * Checks how the runtime turns INI text into media, player and sound settings, and how the local
 * configuration file is named, read and written. The reader tests parse text in memory and pin
 * exact results: defaults for keys left out, replacements for numbers out of range and limits on
 * counts. readPlayerSettings fills a TSSConfig owned by the caller, and two tests pass the same
 * one twice, so the second text has to replace what the first left. The configuration test uses a
 * real file, because a write must keep sections that are not its own.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "Fakes.h"
#include "project/IniFile.h"
#include "project/Project.h"
#include "template/RuntimeSettings.h"

namespace qv::tmpl {
namespace {

using project::IniFile;

TEST(RuntimeSettings, MediaFieldsTakeTheDefaultsOfTheirKeys) {
    auto ini = IniFile::parse("[Pic1]\r\nFilePos=100\r\nFileSize=20\r\nPicFileName=.JPG\r\n");
    const TPicData p = readPicData(ini, 1);
    EXPECT_EQ(p.extension, ".JPG");
    // FilePos and FileSize become one block reference, position first. The extra parentheses keep
    // the macro from splitting the braces at the comma.
    EXPECT_EQ(p.block, (BlockRef{100, 20}));
    EXPECT_EQ(p.capPos, engine::cpTopLeft);
    EXPECT_EQ(p.picPos, engine::poTopLeft);
    EXPECT_EQ(p.capFont, project::defaultCaptionFont());
    EXPECT_EQ(p.showInStyle, -1);
    EXPECT_EQ(p.showOutStyle, -1);
    EXPECT_TRUE(p.isPicFloat);
    EXPECT_TRUE(p.isClsBeforeNext);
    EXPECT_EQ(p.picInterval, 5);
    EXPECT_EQ(p.repeatTimes, 1);
    EXPECT_TRUE(p.isSuspendBgMusic);
    EXPECT_FALSE(p.maskedBlock.present());
    EXPECT_TRUE(p.caption.empty());
}

TEST(RuntimeSettings, ReadsCaptionFlashAndOutOfRangeValues) {
    auto ini = IniFile::parse(
        "[Pic2]\r\nPicFileName=.Swf\r\nMediaStyle=1\r\nPicPos=42\r\nOpacity=900\r\nRepeatTimes=0\r\n"
        "[Pic2Caption]\r\nfirst\r\nsecond\r\n");
    const TPicData p = readPicData(ini, 2);
    EXPECT_TRUE(p.isMovie());
    // The extension is written .Swf, so Flash has to be recognised whatever the case of the
    // letters.
    EXPECT_TRUE(p.isFlash());
    EXPECT_EQ(p.picPos, engine::poTopLeft);  // an ordinal past the enumeration
    EXPECT_EQ(p.opacity, 255);
    // A written 0 is kept and not replaced by the default of 1, because it stands for endless
    // play.
    EXPECT_EQ(p.repeatTimes, 0);
    EXPECT_EQ(p.captionLines(), (std::vector<std::string>{"first", "second"}));

    // Numbers outside what they can mean read as their defaults, as the
    // Designer reads them, before anything computes with them (an interval
    // of 2^31 s would overflow the timer's milliseconds). A repeat count
    // below 0 plays endlessly, like 0.
    const TPicData q = readPicData(IniFile::parse("[Pic1]\r\nPicInterval=2147483647\r\nShowSpeed=99999\r\n"
                                                  "FloatSpeed=-4\r\nShowInStyle=500\r\nShowOutStyle=-9\r\n"
                                                  "RepeatTimes=-3\r\n"),
                                   1);
    EXPECT_EQ(q.picInterval, 5);
    // Widened to 64 bits before multiplying, so the check itself cannot overflow. The limit may be
    // at most 2147483 s, which gives 2147483000 ms, just under 2147483647.
    EXPECT_LT(std::int64_t{kMaxPicInterval} * 1000, std::int64_t{INT32_MAX});
    EXPECT_EQ(q.showSpeed, 1);
    EXPECT_EQ(q.floatSpeed, 1);
    EXPECT_EQ(q.showInStyle, -1);
    EXPECT_EQ(q.showOutStyle, -1);
    EXPECT_EQ(q.repeatTimes, 0);
}

TEST(RuntimeSettings, PlayerSettingsDefaultsAndBackground) {
    TSSConfig cfg;
    readPlayerSettings(IniFile::parse(""), cfg);
    EXPECT_TRUE(cfg.isUseSplash);
    EXPECT_TRUE(cfg.isSndPlayAll);
    EXPECT_TRUE(cfg.isSndLoopOne);
    EXPECT_EQ(cfg.bgStyle, engine::bsGradient);
    EXPECT_EQ(cfg.bgGradientFromColor, 0x00FF0000u);
    EXPECT_EQ(cfg.bgGradientToColor, 0x00FFFF00u);
    EXPECT_EQ(cfg.bgPatternString, "User Define|0,0,0,1,1,1,1");

    // The same cfg still holds the gradient from the first call, so the style below shows that it
    // was overwritten.
    readPlayerSettings(IniFile::parse("[Background]\r\nBgStyle=9\r\nBgSolidColor=zz\r\n"), cfg);
    EXPECT_EQ(cfg.bgStyle, engine::bsScreen);  // 4 and above: the desktop
    EXPECT_EQ(cfg.bgSolidColor, clBlack);      // a bad colour keeps the default
}

TEST(RuntimeSettings, CountsStopAtTheHighestEntryPresent) {
    TSSConfig cfg;
    readPlayerSettings(IniFile::parse("[AppInfo]\r\nPicCount=2000000000\r\nSndCount=2000000000\r\n"
                                      "[Pic1]\r\nFilePos=1\r\n[Pic4]\r\nFilePos=2\r\n[Pic07]\r\n"
                                      "[Snd]\r\nSndFileName2=.mp3\r\n"),
                       cfg);
    // Pic1 and Pic4 exist, so the count is 4 despite the gap at 2 and 3. [Pic07] does not raise it
    // to 7. For sounds the only name has number 2.
    EXPECT_EQ(cfg.picCount, 4);
    EXPECT_EQ(cfg.sndCount, 2);
    // An entry far out does not make the loader read that many.
    readPlayerSettings(IniFile::parse("[AppInfo]\r\nPicCount=2000000000\r\nSndCount=2000000000\r\n"
                                      "[Pic2000000000]\r\n[Snd]\r\nSndFileName1999999999=.mp3\r\n"),
                       cfg);
    // The entry number equals the announced count here, so looking for the highest entry lowers
    // nothing and the fixed limit has to.
    EXPECT_EQ(cfg.picCount, project::kMaxIndexedEntries);
    EXPECT_EQ(cfg.sndCount, project::kMaxIndexedEntries);
}

TEST(RuntimeSettings, SoundListKeepsOnlyStoredSounds) {
    auto ini = IniFile::parse(
        "[Snd]\r\nSndFileName1=.mp3\r\nFilePos1=10\r\nFileSize1=5\r\n"
        "SndFileName2=.wav\r\nFilePos2=-1\r\nFileSize2=0\r\n"
        "SndFileName3=.ogg\r\nFilePos3=30\r\nFileSize3=0\r\n"
        "SndFileName4=.wav\r\nFilePos4=40\r\nFileSize4=6\r\n");
    auto list = readSoundList(ini, 4);
    // Entry 2 has position -1 and entry 3 has size 0, so both are dropped. The list closes up, and
    // list[1] is entry 4.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].extension, ".mp3");
    EXPECT_EQ(list[1].block, (BlockRef{40, 6}));
}

TEST(LocalConfig, PathDefaultsAndRoundTrip) {
    EXPECT_EQ(localConfigPath("/home/u/savers/My Show.scr"), "/home/u/savers/My Show.ini");
    // Without an extension to replace, .ini is appended.
    EXPECT_EQ(localConfigPath("/opt/saver"), "/opt/saver.ini");

    testing::TempDir dir;
    const auto file = dir.path() / "saver.ini";
    EXPECT_EQ(readAppConfig(file), AppConfig{});  // missing file: defaults

    { std::ofstream(file, std::ios::binary) << "[Other]\r\nKeep=yes\r\n[AppConfig]\r\nHowToExit=3\r\n"; }
    EXPECT_EQ(readAppConfig(file).howToExit, 3);
    // Writes 0 over the 3 read just before, so the next read cannot pass on the old content.
    ASSERT_TRUE(writeAppConfig(file, {0, true, true}).ok());
    EXPECT_EQ(readAppConfig(file), (AppConfig{0, true, true}));
    // Loaded as a plain INI file, since AppConfig does not show whether the foreign section
    // survived the write.
    auto reread = IniFile::load(file);
    ASSERT_TRUE(reread.ok());
    EXPECT_EQ(reread->readString("Other", "Keep", ""), "yes");
}

}  // namespace
}  // namespace qv::tmpl
