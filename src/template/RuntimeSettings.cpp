/*
 * Turns INI text into the typed records the slideshow player works from: settings, media items,
 * sounds and the user's own choices. The package readers take an IniFile that is already loaded
 * and report no errors, since bad or missing values fall back or are clamped. The run's settings
 * arrive in two calls that fill separate fields of one TSSConfig, and the second also supplies the
 * media and sound counts. The [AppConfig] choices live in a file of their own, loaded afresh on
 * each read and the only one written here. Media are not extracted at this stage; the records hold
 * just their names and block references.
 */
#include "template/RuntimeSettings.h"

#include <algorithm>
#include <cctype>

#include "project/IniFile.h"
#include "project/ProjectFile.h"

namespace qv::tmpl {

using project::IniFile;

namespace {

// The pair is position, then size. A missing position becomes -1 rather than 0, so it can't be
// mistaken for the start of the file.
BlockRef readRef(const IniFile& ini, std::string_view section, const std::string& posKey,
                 const std::string& sizeKey) {
    return {ini.readInteger(section, posKey, -1), ini.readInteger(section, sizeKey, 0)};
}

// A colour that does not parse keeps the default: the runtime shows what it
// can rather than refusing to start.
TColor readColorOr(const IniFile& ini, std::string_view section, std::string_view key, TColor def) {
    // An empty result means the value could not be read as a colour, and def then stands in.
    auto c = ini.readColor(section, key, def);
    return c ? *c : def;
}

// Also serves as the fallback when readPicData reads CapFont, so a changed size here alters items
// that name no font.
gfx::Font defaultCaptionFont() {
    gfx::Font f;
    f.setSize(18);
    return f;
}

}  // namespace

TPicData::TPicData() : capFont(defaultCaptionFont()) {}

// Compares the whole extension without regard to case, so ".SWF" counts as Flash. The cast to
// unsigned char is needed because tolower is undefined for negative char values.
bool TPicData::isFlash() const {
    std::string e = extension;
    for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return e == ".swf";
}

std::vector<std::string> TPicData::captionLines() const { return project::splitTextLines(caption); }

void readPreviewSettings(const IniFile& ini, TSSConfig& cfg) {
    cfg.isUsePreview = ini.readBool("Settings", "IsUsePreview", false);
    cfg.desktopPreviewFile = ini.readString("Settings", "DesktopPreviewFile", "");
    cfg.desktopPreviewBlock =
        readRef(ini, "Settings", "DesktopPreviewFilePos", "DesktopPreviewFileSize");
}

// Leaves the desktop preview fields and cfg.app alone. The fallbacks given here overwrite the
// initialisers in TSSConfig, so a default has to be changed in both places.
void readPlayerSettings(const IniFile& ini, TSSConfig& cfg) {
    const char* s = "Settings";
    cfg.isIncludeFlash = ini.readBool(s, "IsIncludeFlash", false);
    cfg.flashOcxBlock = readRef(ini, s, "FlashOcxFilePos", "FlashOcxFileSize");
    cfg.isUseSplash = ini.readBool(s, "IsUseSplash", true);
    cfg.splashFile = ini.readString(s, "SplashFile", "");
    cfg.splashBlock = readRef(ini, s, "SplashFilePos", "SplashFileSize");
    cfg.isPicRamOrder = ini.readBool(s, "IsPicRamOrder", false);
    cfg.isSndPlayAll = ini.readBool(s, "IsSndPlayAll", true);
    cfg.isSndRamOrder = ini.readBool(s, "IsSndRamOrder", false);
    cfg.isSndLoopOne = ini.readBool(s, "IsSndLoopOne", true);

    const char* b = "Background";
    // Read as a plain integer so that out-of-range numbers can be sorted by hand: -2 becomes the
    // gradient and anything from bsScreen up becomes bsScreen. Only values from 0 to just below
    // bsScreen reach the cast.
    const int rawBgStyle = ini.readInteger(b, "BgStyle", engine::bsGradient);
    // Every style number past the picture means the desktop.
    if (rawBgStyle < 0)
        cfg.bgStyle = engine::bsGradient;
    else if (rawBgStyle >= engine::bsScreen)
        cfg.bgStyle = engine::bsScreen;
    else
        cfg.bgStyle = static_cast<engine::TBgStyle>(rawBgStyle);
    cfg.bgSolidColor = readColorOr(ini, b, "BgSolidColor", clBlack);
    // TColor keeps red in the lowest byte, so 0x00FF0000 is blue, not red as in web notation.
    cfg.bgGradientFromColor = readColorOr(ini, b, "BgGradientFromColor", 0x00FF0000);
    cfg.bgGradientToColor = readColorOr(ini, b, "BgGradientToColor", 0x00FFFF00);
    cfg.bgGradientDirection = ini.readEnum(b, "BgGradientDirection", engine::bdUp,
                                           engine::enumCount<engine::TDirection>());
    cfg.bgPatternString = ini.readString(b, "BgPatternString", "User Define|0,0,0,1,1,1,1");
    cfg.bgPicture = ini.readString(b, "BgPicture", "");
    cfg.bgPictureMode =
        ini.readEnum(b, "BgPictureMode", engine::bmCentered, engine::enumCount<engine::TBgMode>());
    cfg.bgBgpStyle =
        ini.readEnum(b, "BgBgpStyle", engine::bpNone, engine::enumCount<engine::TBgBgpStyle>());
    cfg.bgBgpFixHor = ini.readBool(b, "BgBgpFixHor", false);
    cfg.bgBgpFixVer = ini.readBool(b, "BgBgpFixVer", false);
    cfg.bgPictureBlock = readRef(ini, b, "BgPictureFilePos", "BgPictureFileSize");

    // sndCount is the highest sound number to look at, not the number of playable sounds:
    // readSoundList may return fewer.
    cfg.picCount = project::mediaCount(ini);
    cfg.sndCount = project::soundCount(ini);
}

// The number goes straight into the section names: n = 3 reads [Pic3] and [Pic3Caption]. tempFile
// and undecodable are not read from the INI and keep their initial values.
TPicData readPicData(const IniFile& ini, int n) {
    const std::string sec = "Pic" + std::to_string(n);
    TPicData p;
    p.extension = ini.readString(sec, "PicFileName", "");
    p.block = readRef(ini, sec, "FilePos", "FileSize");
    p.mediaStyle = ini.readInteger(sec, "MediaStyle", 0);
    p.caption = ini.readText(sec + "Caption");
    // The font set by the constructor is the fallback and also stays when the result is empty.
    if (auto f = ini.readFont(sec, "CapFont", p.capFont)) p.capFont = *f;
    p.capPos = ini.readEnum(sec, "CapPos", engine::cpTopLeft, engine::enumCount<engine::TCapPos>());
    p.capPosHor = ini.readFloat(sec, "CapPosHor", 0);
    p.capPosVer = ini.readFloat(sec, "CapPosVer", 0);
    p.picPos = ini.readEnum(sec, "PicPos", engine::poTopLeft, engine::enumCount<engine::TPicPos>());
    p.picPosHor = ini.readFloat(sec, "PicPosHor", 0);
    p.picPosVer = ini.readFloat(sec, "PicPosVer", 0);
    p.picSize = ini.readEnum(sec, "PicSize", engine::psOriginal, engine::enumCount<engine::TPicSize>());
    p.picSizeHor = ini.readFloat(sec, "PicSizeHor", 100.0f);
    p.picSizeVer = ini.readFloat(sec, "PicSizeVer", 100.0f);
    p.picSizeRef =
        ini.readEnum(sec, "PicSizeRef", engine::psrScreen, engine::enumCount<engine::TPicSizeRef>());
    p.masked = ini.readBool(sec, "Masked", false);
    p.maskedExtension = ini.readString(sec, "MaskedFileName", "");
    p.maskedBlock = readRef(ini, sec, "MaskedFilePos", "MaskedFileSize");
    // Numbers are clamped to what they can mean before any arithmetic is
    // done with them: a style past the last effect is random, a speed is a
    // pause of 1 to 50 ms, and a display time stays far below the point
    // where it overflows the timer's milliseconds.
    p.opacity = std::clamp(ini.readInteger(sec, "Opacity", 255), 0, 255);
    p.showInStyle = std::clamp(ini.readInteger(sec, "ShowInStyle", -1), -1, engine::kMaxTransitionStyle);
    p.showOutStyle = std::clamp(ini.readInteger(sec, "ShowOutStyle", -1), -1, engine::kMaxTransitionStyle);
    // A speed of 0 becomes 1 and 200 becomes 50.
    p.showSpeed = std::clamp(ini.readInteger(sec, "ShowSpeed", 1), 1, 50);
    p.isPicFloat = ini.readBool(sec, "IsPicFloat", true);
    p.floatSpeed = std::clamp(ini.readInteger(sec, "FloatSpeed", 1), 1, 50);
    p.isClsBeforeNext = ini.readBool(sec, "IsClsBeforeNext", true);
    // Zero is allowed. The upper limit of 86400 seconds is 86,400,000 ms, well under the
    // 2,147,483,647 a 32-bit int holds.
    p.picInterval = std::clamp(ini.readInteger(sec, "PicInterval", 5), 0, kMaxPicInterval);
    p.shaped = ini.readBool(sec, "Shaped", false);
    p.shapedExtension = ini.readString(sec, "ShapedFileName", "");
    p.shapedBlock = readRef(ini, sec, "ShapedFilePos", "ShapedFileSize");
    // Zero means endless, so a negative count such as -3 also repeats without end.
    p.repeatTimes = std::max(0, ini.readInteger(sec, "RepeatTimes", 1));
    p.isSuspendBgMusic = ini.readBool(sec, "IsSuspendBgMusic", true);
    p.isFlashMouse = ini.readBool(sec, "IsFlashMouse", false);
    return p;
}

// Sound keys are numbered from 1, and numbers without a stored block are skipped. List positions
// therefore need not match the numbers: with only sounds 1 and 3 stored, list[1] is sound 3. A
// count of 0 gives an empty list.
std::vector<TSndData> readSoundList(const IniFile& ini, int sndCount) {
    std::vector<TSndData> list;
    for (int n = 1; n <= sndCount; ++n) {
        const std::string num = std::to_string(n);
        TSndData s;
        s.extension = ini.readString("Snd", "SndFileName" + num, "");
        s.block = readRef(ini, "Snd", "FilePos" + num, "FileSize" + num);
        if (s.block.present()) list.push_back(std::move(s));
    }
    return list;
}

// Replaces only the last extension: "a.b.scr" gives "a.b.ini". A name without one gets ".ini"
// added.
fs::path localConfigPath(const fs::path& saverPath) {
    fs::path p = saverPath;
    p.replace_extension(".ini");
    return p;
}

AppConfig readAppConfig(const fs::path& configFile) {
    AppConfig c;
    auto ini = IniFile::load(configFile);
    if (!ini) return c;
    // 15 is 1 + 2 + 4 + 8, so by default all four ways to exit are on. The stored number is taken
    // as it is, without masking to those bits.
    c.howToExit = ini->readInteger("AppConfig", "HowToExit", 15);
    c.isSndMute = ini->readBool("AppConfig", "IsSndMute", false);
    c.isShowCursor = ini->readBool("AppConfig", "IsShowCursor", false);
    return c;
}

// Loads the file, changes three keys and saves the whole, which is how other sections survive.
// With no file yet, it starts from an empty IniFile. Unlike readAppConfig, it passes a failure on
// to the caller.
Status writeAppConfig(const fs::path& configFile, const AppConfig& config) {
    auto loaded = IniFile::load(configFile);
    IniFile ini = loaded ? std::move(*loaded) : IniFile();
    ini.writeInteger("AppConfig", "HowToExit", config.howToExit);
    ini.writeBool("AppConfig", "IsSndMute", config.isSndMute);
    ini.writeBool("AppConfig", "IsShowCursor", config.isShowCursor);
    auto saved = ini.save(configFile);
    if (!saved) return Error{saved.error()};
    return {};
}

}  // namespace qv::tmpl
