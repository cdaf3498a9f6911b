#pragma once
// The runtime's own records, read from the package INI and from the local
// configuration file beside the screen saver. Missing keys take the defaults
// the runtime has always used; malformed values do too.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/TrPicTypes.h"
#include "gfx/Color.h"
#include "gfx/FileSystem.h"
#include "gfx/Font.h"
#include "gfx/Result.h"
#include "package/PackageFormat.h"

namespace qv::project {
class IniFile;
}

namespace qv::tmpl {

using package::BlockRef;

// One media item of the slideshow.
// The longest display time honoured, in seconds (a day); its milliseconds
// stay well inside the timer's range.
constexpr int kMaxPicInterval = 86400;

struct TPicData {
    std::string extension;      // PicFileName
    std::string tempFile;       // extracted video or Flash file, empty until extracted
    BlockRef block;             // FilePos, FileSize
    int mediaStyle = 0;         // 0 picture, 1 video or Flash
    std::string caption;        // lines of [PicNCaption] joined by line breaks
    gfx::Font capFont;          // a font of size 18
    engine::TCapPos capPos = engine::cpTopLeft;
    float capPosHor = 0, capPosVer = 0;
    engine::TPicPos picPos = engine::poTopLeft;
    float picPosHor = 0, picPosVer = 0;
    engine::TPicSize picSize = engine::psOriginal;
    float picSizeHor = 100.0f, picSizeVer = 100.0f;
    engine::TPicSizeRef picSizeRef = engine::psrScreen;
    bool masked = false;
    std::string maskedExtension;
    BlockRef maskedBlock;
    int opacity = 255;
    int showInStyle = -1, showOutStyle = -1, showSpeed = 1;
    bool isPicFloat = true;
    int floatSpeed = 1;
    bool isClsBeforeNext = true;
    int picInterval = 5;
    bool shaped = false;
    std::string shapedExtension;
    BlockRef shapedBlock;
    int repeatTimes = 1;  // 0 = endless
    bool isSuspendBgMusic = true;
    bool isFlashMouse = false;
    bool undecodable = false;  // its picture failed to extract or decode once

    TPicData();
    bool isMovie() const { return mediaStyle == 1; }
    bool isFlash() const;
    std::vector<std::string> captionLines() const;
};

// One background sound.
struct TSndData {
    std::string extension;
    std::string tempFile;
    BlockRef block;
};

// The user's choices, kept in [AppConfig] of the file beside the saver.
struct AppConfig {
    int howToExit = 15;  // 1 mouse move, 2 mouse click, 4 any key, 8 Esc key
    bool isSndMute = false;
    bool isShowCursor = false;
    friend bool operator==(const AppConfig&, const AppConfig&) = default;
};

enum HowToExitBits : int { heMouseMove = 1, heMouseClick = 2, heAnyKey = 4, heEscKey = 8 };

// The player's settings for one run.
struct TSSConfig {
    bool isUsePreview = false;
    std::string desktopPreviewFile;
    BlockRef desktopPreviewBlock;
    bool isIncludeFlash = false;
    BlockRef flashOcxBlock;
    bool isUseSplash = true;
    std::string splashFile;
    BlockRef splashBlock;
    bool isPicRamOrder = false;
    bool isSndPlayAll = true;
    bool isSndRamOrder = false;
    bool isSndLoopOne = true;

    engine::TBgStyle bgStyle = engine::bsGradient;
    TColor bgSolidColor = clBlack;
    TColor bgGradientFromColor = 0x00FF0000;  // blue
    TColor bgGradientToColor = 0x00FFFF00;    // aqua
    engine::TDirection bgGradientDirection = engine::bdUp;
    std::string bgPatternString = "User Define|0,0,0,1,1,1,1";
    std::string bgPicture;
    engine::TBgMode bgPictureMode = engine::bmCentered;
    engine::TBgBgpStyle bgBgpStyle = engine::bpNone;
    bool bgBgpFixHor = false, bgBgpFixVer = false;
    BlockRef bgPictureBlock;

    int picCount = 0;
    int sndCount = 0;

    AppConfig app;
};

// [Settings] values up to the desktop preview picture (read before anything
// else, because the preview may end loading there).
void readPreviewSettings(const project::IniFile& ini, TSSConfig& cfg);
// The remaining [Settings] values, [Background] and the counts.
void readPlayerSettings(const project::IniFile& ini, TSSConfig& cfg);
// [PicN]; absent media (no block) give nothing.
TPicData readPicData(const project::IniFile& ini, int n);
// Every sound of [Snd] that has a stored block, in order.
std::vector<TSndData> readSoundList(const project::IniFile& ini, int sndCount);

// The configuration file of a saver: its path with the extension ".ini".
fs::path localConfigPath(const fs::path& saverPath);
// Reads [AppConfig]; a missing or unreadable file gives the defaults.
AppConfig readAppConfig(const fs::path& configFile);
// Writes the three keys into [AppConfig], keeping the rest of the file.
Status writeAppConfig(const fs::path& configFile, const AppConfig& config);

}  // namespace qv::tmpl
