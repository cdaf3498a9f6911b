/*
 * Fills the runtime's records from two INI files by walking constexpr tables that pair a schema
 * key with a record member. The player calls readPreviewSettings first and may stop there;
 * otherwise readPlayerSettings completes the same TSSConfig and sets the counts that bound the
 * item numbers. readPicData and readSoundList then build the media and sound records one number at
 * a time. The user's choices live in a separate file beside the saver, and a single table both
 * reads and writes them. Nothing here extracts media: the records carry only the position and size
 * of each stored block.
 */
#include "template/RuntimeSettings.h"

#include <algorithm>
#include <cctype>

#include "project/IniFile.h"
#include "project/ProjectFile.h"

namespace qv::tmpl {

using project::IniFile;
using schema::field;
using schema::readField;
using schema::Field;

namespace {

// A bad colour keeps its key's default: the runtime shows what it can rather
// than refusing to start.
schema::FieldReader readerFor(const IniFile& ini) {
    return schema::FieldReader(ini, schema::BadColour::TakesDefault);
}

// The block of a file reference, bound like a field.
template <const schema::Key& K, auto M>
constexpr Field<typename schema::MemberPointer<decltype(M)>::Record> blockOf() {
    using R = typename schema::MemberPointer<decltype(M)>::Record;
    // K and M are template arguments, so the lambda needs no captures. The item number n is passed
    // through, which lets the same kind of entry serve single settings (n = 0) and numbered items.
    return {&K, [](schema::FieldReader& r, std::int64_t n, R& rec) { rec.*M = readBlockRef(r.ini(), K, n); }, nullptr,
            nullptr};
}

// Read before anything else: in preview mode the desktop preview picture may
// be all there is to load.
constexpr std::array<Field<TSSConfig>, 3> kPreviewFields = {
    readField<schema::IsUsePreview, &TSSConfig::isUsePreview>(),
    readField<schema::DesktopPreviewFile, &TSSConfig::desktopPreviewFile>(),
    blockOf<schema::DesktopPreviewFile, &TSSConfig::desktopPreviewBlock>(),
};

// A file key appears twice, once for its text and once for its block. The array size must change
// with the list: too small does not compile, while too large can leave empty entries at the end.
constexpr std::array<Field<TSSConfig>, 21> kPlayerFields = {
    readField<schema::IsIncludeFlash, &TSSConfig::isIncludeFlash>(),
    blockOf<schema::FlashOcx, &TSSConfig::flashOcxBlock>(),
    readField<schema::IsUseSplash, &TSSConfig::isUseSplash>(),
    readField<schema::SplashFile, &TSSConfig::splashFile>(),
    blockOf<schema::SplashFile, &TSSConfig::splashBlock>(),
    readField<schema::IsPicRamOrder, &TSSConfig::isPicRamOrder>(),
    readField<schema::IsSndPlayAll, &TSSConfig::isSndPlayAll>(),
    readField<schema::IsSndRamOrder, &TSSConfig::isSndRamOrder>(),
    readField<schema::IsSndLoopOne, &TSSConfig::isSndLoopOne>(),
    readField<schema::BgStyle, &TSSConfig::bgStyle>(),
    readField<schema::BgSolidColor, &TSSConfig::bgSolidColor>(),
    readField<schema::BgGradientFromColor, &TSSConfig::bgGradientFromColor>(),
    readField<schema::BgGradientToColor, &TSSConfig::bgGradientToColor>(),
    readField<schema::BgGradientDirection, &TSSConfig::bgGradientDirection>(),
    readField<schema::BgPatternString, &TSSConfig::bgPatternString>(),
    readField<schema::BgPicture, &TSSConfig::bgPicture>(),
    readField<schema::BgPictureMode, &TSSConfig::bgPictureMode>(),
    readField<schema::BgBgpStyle, &TSSConfig::bgBgpStyle>(),
    readField<schema::BgBgpFixHor, &TSSConfig::bgBgpFixHor>(),
    readField<schema::BgBgpFixVer, &TSSConfig::bgBgpFixVer>(),
    blockOf<schema::BgPicture, &TSSConfig::bgPictureBlock>(),
};

// Read once per item, with its number as n. tempFile and undecodable have no entry because they
// are state of the run, set by the player.
constexpr std::array<Field<TPicData>, 32> kMediaFields = {
    readField<schema::PicFileName, &TPicData::extension>(),
    blockOf<schema::PicFileName, &TPicData::block>(),
    readField<schema::MediaStyle, &TPicData::mediaStyle>(),
    readField<schema::Caption, &TPicData::caption>(),
    readField<schema::CapFont, &TPicData::capFont>(),
    readField<schema::CapPos, &TPicData::capPos>(),
    readField<schema::CapPosHor, &TPicData::capPosHor>(),
    readField<schema::CapPosVer, &TPicData::capPosVer>(),
    readField<schema::PicPos, &TPicData::picPos>(),
    readField<schema::PicPosHor, &TPicData::picPosHor>(),
    readField<schema::PicPosVer, &TPicData::picPosVer>(),
    readField<schema::PicSize, &TPicData::picSize>(),
    readField<schema::PicSizeHor, &TPicData::picSizeHor>(),
    readField<schema::PicSizeVer, &TPicData::picSizeVer>(),
    readField<schema::PicSizeRef, &TPicData::picSizeRef>(),
    readField<schema::Masked, &TPicData::masked>(),
    readField<schema::MaskedFileName, &TPicData::maskedExtension>(),
    blockOf<schema::MaskedFileName, &TPicData::maskedBlock>(),
    readField<schema::Opacity, &TPicData::opacity>(),
    readField<schema::ShowInStyle, &TPicData::showInStyle>(),
    readField<schema::ShowOutStyle, &TPicData::showOutStyle>(),
    readField<schema::ShowSpeed, &TPicData::showSpeed>(),
    readField<schema::IsPicFloat, &TPicData::isPicFloat>(),
    readField<schema::FloatSpeed, &TPicData::floatSpeed>(),
    readField<schema::IsClsBeforeNext, &TPicData::isClsBeforeNext>(),
    readField<schema::PicInterval, &TPicData::picInterval>(),
    readField<schema::Shaped, &TPicData::shaped>(),
    readField<schema::ShapedFileName, &TPicData::shapedExtension>(),
    blockOf<schema::ShapedFileName, &TPicData::shapedBlock>(),
    readField<schema::RepeatTimes, &TPicData::repeatTimes>(),
    readField<schema::IsSuspendBgMusic, &TPicData::isSuspendBgMusic>(),
    readField<schema::IsFlashMouse, &TPicData::isFlashMouse>(),
};

// Uses field instead of readField because writeAppConfig passes this table to writeFields as well.
// An entry added here is both loaded and saved.
constexpr std::array<Field<AppConfig>, 3> kAppConfigFields = {
    field<schema::local::HowToExit, &AppConfig::howToExit>(),
    field<schema::local::IsSndMute, &AppConfig::isSndMute>(),
    field<schema::local::IsShowCursor, &AppConfig::isShowCursor>(),
};

}  // namespace

// A missing block is returned, not reported, so callers test present() before they use the
// position.
BlockRef readBlockRef(const IniFile& ini, const schema::Key& fileKey, std::int64_t n) {
    return {schema::readBlockPos(ini, fileKey, n), schema::readBlockSize(ini, fileKey, n)};
}

TPicData::TPicData() : capFont(project::defaultCaptionFont()) {}

// Works on a lower-case copy, so ".SWF" matches, but "swf" without the dot does not. The player
// uses the answer to choose the media kind it prepares.
bool TPicData::isFlash() const {
    std::string e = extension;
    for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return e == ".swf";
}

std::vector<std::string> TPicData::captionLines() const { return project::splitTextLines(caption); }

void readPreviewSettings(const IniFile& ini, TSSConfig& cfg) {
    auto r = readerFor(ini);
    schema::readFields(r, kPreviewFields, 0, cfg);
}

// Leaves cfg.app alone; the player fills it separately. The two counts are worked out by project
// functions, so they are not table entries.
void readPlayerSettings(const IniFile& ini, TSSConfig& cfg) {
    auto r = readerFor(ini);
    schema::readFields(r, kPlayerFields, 0, cfg);
    cfg.picCount = project::mediaCount(ini);
    cfg.sndCount = project::soundCount(ini);
}

// Does not test whether item n has a stored block: the player checks that with readBlockRef before
// calling.
TPicData readPicData(const IniFile& ini, int n) {
    TPicData p;
    auto r = readerFor(ini);
    schema::readFields(r, kMediaFields, n, p);
    // A count below 0 plays the movie endlessly, like 0, rather than never
    // letting the slideshow go on.
    p.repeatTimes = std::max(0, p.repeatTimes);
    return p;
}

std::vector<TSndData> readSoundList(const IniFile& ini, int sndCount) {
    std::vector<TSndData> list;
    for (int n = 1; n <= sndCount; ++n) {
        TSndData s;
        s.extension = schema::readText(ini, schema::SndFileName, n);
        s.block = readBlockRef(ini, schema::SndFileName, n);
        // Entries without a block are dropped, so a list index is not the sound's number: with
        // blocks for 1 and 3 only, sound 3 sits at index 1.
        if (s.block.present()) list.push_back(std::move(s));
    }
    return list;
}

fs::path localConfigPath(const fs::path& saverPath) {
    fs::path p = saverPath;
    // Only the last extension is replaced: "a.b.scr" gives "a.b.ini", and "show" gives "show.ini".
    p.replace_extension(".ini");
    return p;
}

AppConfig readAppConfig(const fs::path& configFile) {
    AppConfig c;
    auto ini = IniFile::load(configFile);
    if (!ini) return c;
    auto r = readerFor(*ini);
    schema::readFields(r, kAppConfigFields, 0, c);
    return c;
}

Status writeAppConfig(const fs::path& configFile, const AppConfig& config) {
    auto loaded = IniFile::load(configFile);
    // Starting from the loaded file keeps its other keys. If loading fails, as on the first save,
    // an empty file is used and that failure is not reported; only a failed save is.
    IniFile ini = loaded ? std::move(*loaded) : IniFile();
    schema::writeFields(ini, kAppConfigFields, 0, config);
    auto saved = ini.save(configFile);
    if (!saved) return Error{saved.error()};
    return {};
}

}  // namespace qv::tmpl
