/*
 * Checks how project settings are named in, read from and written to ini text through the
 * descriptors in schema. The reading tests parse short texts in memory and compare the results
 * with literal values, so no files are touched. An index passed with a key goes into the section
 * name for some keys and into the key name for others. The tests share no state.
 */
#include <gtest/gtest.h>

#include "project/SettingsSchema.h"

using namespace qv;
using namespace qv::project;

TEST(SettingsSchema, ReadingRules) {
    const struct {
        const schema::Key& key;
        std::string text;  // the lines of the key's section
        // An out-of-range number does not end the same way for every key: BgStyle=9 gives
        // bsScreen, while BgStyle=-1 gives bsGradient.
        std::int32_t expected;
    } cases[] = {
        {schema::ShowSpeed, "", 1},               // missing
        {schema::ShowSpeed, "ShowSpeed=x", 1},    // malformed
        {schema::ShowSpeed, "showspeed=50", 50},  // names compare without case; top of the range
        {schema::ShowSpeed, "ShowSpeed=51", 1},   // outside the range: the default
        {schema::ShowInStyle, "ShowInStyle=-1", -1},
        {schema::ShowInStyle, "ShowInStyle=79", -1},
        {schema::Opacity, "Opacity=0x80", 128},  // hexadecimal
        {schema::Opacity, "Opacity=-1", 255},
        {schema::PicInterval, "PicInterval=999", 999},
        {schema::PicInterval, "PicInterval=1000", 5},
        {schema::RepeatTimes, "RepeatTimes=-5", -5},  // any number
        {schema::BgStyle, "BgStyle=4", engine::bsScreen},
        {schema::BgStyle, "BgStyle=9", engine::bsScreen},  // past the picture: the desktop
        {schema::BgStyle, "BgStyle=-1", engine::bsGradient},
        {schema::CapPos, "CapPos=9", engine::cpTopLeft},  // one past the enumeration
        {schema::local::HowToExit, "HowToExit=3", 3},
    };
    for (const auto& t : cases) {
        // The header is built with the same index as the read below. If the two differed, the key
        // would not be found, and rows that expect a default could pass without testing their
        // text.
        const auto section = schema::sectionName(t.key, 2);
        const auto ini = IniFile::parse("[" + section + "]\r\n" + t.text + "\r\n");
        EXPECT_EQ(schema::readInteger(ini, t.key, 2), t.expected) << section << ": " << t.text;
    }
}

TEST(SettingsSchema, NamesOfSectionsKeysAndBlocks) {
    EXPECT_EQ(schema::sectionName(schema::BgStyle), "Background");
    EXPECT_EQ(schema::sectionName(schema::PicInterval, 3), "Pic3");
    EXPECT_EQ(schema::sectionName(schema::Caption, 3), "Pic3Caption");
    EXPECT_EQ(schema::sectionName(schema::AppDsp), "AppDsp");
    EXPECT_EQ(schema::keyName(schema::SndFileName, 12), "SndFileName12");
    // The block names cannot be guessed from the key name alone: SndFileName loses its prefix
    // here, while MaskedFileName below keeps its own and gives MaskedFilePos.
    EXPECT_EQ(schema::blockPosName(schema::SndFileName, 12), "FilePos12");
    EXPECT_EQ(schema::blockSizeName(schema::DesktopPreviewFile), "DesktopPreviewFileSize");
    EXPECT_EQ(schema::keyName(schema::Project, 2), "Project2");

    IniFile ini;
    schema::writeBlock(ini, schema::MaskedFileName, 4, 100, 20);
    // The exact comparison also fixes the order, position before size, the CRLF line ends and the
    // blank line after the section.
    EXPECT_EQ(ini.serialize(), "[Pic4]\r\nMaskedFilePos=100\r\nMaskedFileSize=20\r\n\r\n");
    EXPECT_EQ(schema::readBlockPos(ini, schema::MaskedFileName, 4), 100);
    EXPECT_EQ(schema::readBlockPos(ini, schema::ShapedFileName, 4), -1);  // absent: -1 / 0
    EXPECT_EQ(schema::readBlockSize(ini, schema::ShapedFileName, 4), 0);
}

TEST(SettingsSchema, MediaKeysAreWrittenForTheirKinds) {
    EXPECT_TRUE(schema::writtenFor(schema::PicPos, kMediaVideo));
    EXPECT_TRUE(schema::writtenFor(schema::PicInterval, kMediaPicture));
    EXPECT_FALSE(schema::writtenFor(schema::PicInterval, kMediaVideo));
    EXPECT_TRUE(schema::writtenFor(schema::RepeatTimes, kMediaVideo));
    EXPECT_FALSE(schema::writtenFor(schema::RepeatTimes, kMediaPicture));
    EXPECT_FALSE(schema::writtenFor(schema::Masked, 7));  // another kind gets neither group
    EXPECT_FALSE(schema::writtenFor(schema::Shaped, 7));
}

TEST(SettingsSchema, ABadColourStopsOrTakesTheDefault) {
    struct Rec {
        // The starting values differ from the defaults expected below, so an untouched field can
        // be told from one that was reset.
        TColor from = 1, to = 2;
        bool flag = false;
    };
    // Fields are read in array order. The bad colour must stay first, or the fields before it
    // would be filled before the reader stops.
    static constexpr std::array<schema::Field<Rec>, 3> fields = {
        schema::field<schema::BgGradientFromColor, &Rec::from>(),
        schema::field<schema::BgGradientToColor, &Rec::to>(),
        schema::field<schema::BgBgpFixHor, &Rec::flag>(),
    };
    // BgGradientToColor is left out on purpose: the second pass expects its default for a missing
    // key.
    const auto ini = IniFile::parse("[Background]\r\nBgGradientFromColor=zz\r\nBgBgpFixHor=1\r\n");

    Rec stopped;
    schema::FieldReader stops(ini, schema::BadColour::Stops);
    schema::readFields(stops, fields, 0, stopped);
    EXPECT_EQ(stops.error(), "'zz' is not a valid integer value");
    EXPECT_EQ(stopped.from, 1u);  // nothing read from the bad colour on
    EXPECT_EQ(stopped.to, 2u);
    EXPECT_FALSE(stopped.flag);

    Rec kept;
    schema::FieldReader takes(ini, schema::BadColour::TakesDefault);
    schema::readFields(takes, fields, 0, kept);
    EXPECT_FALSE(takes.failed());
    EXPECT_EQ(kept.from, 0x00FF0000u);
    EXPECT_EQ(kept.to, 0x00FFFF00u);
    // Set from the text, which shows that reading went on past the bad colour.
    EXPECT_TRUE(kept.flag);
}
