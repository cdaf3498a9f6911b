#pragma once
// The runtime's own records, read from the package INI and from the local
// configuration file beside the screen saver. Every key takes the default and
// range of the settings schema (project/SettingsSchema.h), the same as the
// Designer and the builder read it with; a colour that is not hexadecimal
// keeps its default, so that a saver shows what it can.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/TrPicTypes.h"
#include "gfx/Color.h"
#include "gfx/FileSystem.h"
#include "gfx/Font.h"
#include "gfx/Result.h"
#include "package/PackageFormat.h"
#include "project/SettingsSchema.h"

namespace qv::project {
class IniFile;
}

namespace qv::tmpl {

using package::BlockRef;

namespace schema = project::schema;

// The longest display time, in seconds: the top of the key's range, whose
// milliseconds stay well inside the timer's range.
constexpr int kMaxPicInterval = schema::PicInterval.hi;

// One media item of the slideshow. The member initialisers are the values
// of missing keys.
struct TPicData {
    std::string extension;                           // PicFileName
    std::string tempFile;                            // extracted video or Flash file, empty until extracted
    BlockRef block;                                  // FilePos, FileSize
    int mediaStyle = schema::MediaStyle.def<int>();  // 0 picture, 1 video or Flash
    std::string caption;                             // lines of [PicNCaption] joined by line breaks
    gfx::Font capFont;                               // the caption font dialog's first font
    engine::TCapPos capPos = schema::CapPos.def<engine::TCapPos>();
    float capPosHor = schema::CapPosHor.def<float>();
    float capPosVer = schema::CapPosVer.def<float>();
    engine::TPicPos picPos = schema::PicPos.def<engine::TPicPos>();
    float picPosHor = schema::PicPosHor.def<float>();
    float picPosVer = schema::PicPosVer.def<float>();
    engine::TPicSize picSize = schema::PicSize.def<engine::TPicSize>();
    float picSizeHor = schema::PicSizeHor.def<float>();
    float picSizeVer = schema::PicSizeVer.def<float>();
    engine::TPicSizeRef picSizeRef = schema::PicSizeRef.def<engine::TPicSizeRef>();
    bool masked = schema::Masked.def<bool>();
    std::string maskedExtension;
    BlockRef maskedBlock;
    int opacity = schema::Opacity.def<int>();
    int showInStyle = schema::ShowInStyle.def<int>();
    int showOutStyle = schema::ShowOutStyle.def<int>();
    int showSpeed = schema::ShowSpeed.def<int>();
    bool isPicFloat = schema::IsPicFloat.def<bool>();
    int floatSpeed = schema::FloatSpeed.def<int>();
    bool isClsBeforeNext = schema::IsClsBeforeNext.def<bool>();
    int picInterval = schema::PicInterval.def<int>();
    bool shaped = schema::Shaped.def<bool>();
    std::string shapedExtension;
    BlockRef shapedBlock;
    int repeatTimes = schema::RepeatTimes.def<int>();  // 0 = endless; never below 0
    bool isSuspendBgMusic = schema::IsSuspendBgMusic.def<bool>();
    bool isFlashMouse = schema::IsFlashMouse.def<bool>();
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
    int howToExit = schema::local::HowToExit.def<int>();  // 1 mouse move, 2 mouse click, 4 any key, 8 Esc key
    bool isSndMute = schema::local::IsSndMute.def<bool>();
    bool isShowCursor = schema::local::IsShowCursor.def<bool>();
    friend bool operator==(const AppConfig&, const AppConfig&) = default;
};

enum HowToExitBits : int { heMouseMove = 1, heMouseClick = 2, heAnyKey = 4, heEscKey = 8 };

// The player's settings for one run.
struct TSSConfig {
    bool isUsePreview = schema::IsUsePreview.def<bool>();
    std::string desktopPreviewFile;
    BlockRef desktopPreviewBlock;
    bool isIncludeFlash = schema::IsIncludeFlash.def<bool>();
    BlockRef flashOcxBlock;
    bool isUseSplash = schema::IsUseSplash.def<bool>();
    std::string splashFile;
    BlockRef splashBlock;
    bool isPicRamOrder = schema::IsPicRamOrder.def<bool>();
    bool isSndPlayAll = schema::IsSndPlayAll.def<bool>();
    bool isSndRamOrder = schema::IsSndRamOrder.def<bool>();
    bool isSndLoopOne = schema::IsSndLoopOne.def<bool>();

    engine::TBgStyle bgStyle = schema::BgStyle.def<engine::TBgStyle>();
    TColor bgSolidColor = schema::BgSolidColor.def<TColor>();
    TColor bgGradientFromColor = schema::BgGradientFromColor.def<TColor>();
    TColor bgGradientToColor = schema::BgGradientToColor.def<TColor>();
    engine::TDirection bgGradientDirection = schema::BgGradientDirection.def<engine::TDirection>();
    std::string bgPatternString{schema::BgPatternString.def<std::string_view>()};
    std::string bgPicture;
    engine::TBgMode bgPictureMode = schema::BgPictureMode.def<engine::TBgMode>();
    engine::TBgBgpStyle bgBgpStyle = schema::BgBgpStyle.def<engine::TBgBgpStyle>();
    bool bgBgpFixHor = schema::BgBgpFixHor.def<bool>();
    bool bgBgpFixVer = schema::BgBgpFixVer.def<bool>();
    BlockRef bgPictureBlock;

    int picCount = 0;
    int sndCount = 0;

    AppConfig app;
};

// The block a file reference's package keys name: -1 / 0 when missing.
BlockRef readBlockRef(const project::IniFile& ini, const schema::Key& fileKey, std::int64_t n = 0);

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
