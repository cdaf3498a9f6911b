#pragma once
// The records of an open screen-saver project. Field names are the keys of
// the project file, so they keep the product's spelling.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/TrPicTypes.h"
#include "gfx/Color.h"
#include "gfx/Font.h"

namespace qv::project {

// The maker's website address: default of YourURL and BannerURL.
inline constexpr std::string_view kMakerUrl = "https://quorvel.example/";

inline constexpr std::string_view kDefaultAuthor = "Brantlow Inc.";
inline constexpr std::string_view kDefaultDescription = "The screen saver is created by Quorvel Builder.";
inline constexpr std::string_view kDefaultBannerTips = "Click banner to visit Brantlow Inc. for more infomation.";
inline constexpr std::string_view kDefaultPatternString = "User Define|0,0,0,1,1,1,1";

// The font the caption font dialog starts with: Arial, bold, 20 points at 96
// pixels per inch, yellow, ANSI character set.
gfx::Font defaultCaptionFont();

struct TSSConfig {
    std::string ProjectFile;  // not stored in the file
    std::string Author;
    std::string AppDsp;  // multi-line, CR LF
    engine::TBgStyle BgStyle = engine::bsGradient;
    TColor BgSolidColor = 0;
    TColor BgGradientFromColor = 0;
    TColor BgGradientToColor = 0;
    engine::TDirection BgGradientDirection = engine::bdUp;
    std::string BgPatternString;
    std::string BgUserPatternString;
    std::string BgPicture;
    engine::TBgMode BgPictureMode = engine::bmCentered;
    engine::TBgBgpStyle BgBgpStyle = engine::bpNone;
    bool BgBgpFixHor = false;
    bool BgBgpFixVer = false;
    bool IsUseGeneral = false;
    bool IsUseBanner = false;
    bool IsUsePreview = false;
    bool IsUseSplash = false;
    std::string YourURL;
    std::string SettingsReadmeFile;  // multi-line, CR LF
    std::string BannerFile;
    std::string BannerTips;
    std::string BannerURL;
    std::string DesktopPreviewFile;
    std::string SplashFile;
    bool IsPicRamOrder = false;
    bool IsSndPlayAll = false;
    bool IsSndRamOrder = false;
    bool IsSndLoopOne = false;
    bool IsSndMute = false;
    bool IsIncludeFlash = false;  // recomputed at every save

    friend bool operator==(const TSSConfig&, const TSSConfig&) = default;
};

// MediaStyle values.
inline constexpr std::int32_t kMediaPicture = 0;
inline constexpr std::int32_t kMediaVideo = 1;  // video clip or Flash movie

struct TPicData {
    std::string PicFileName;
    std::int32_t MediaStyle = kMediaPicture;
    std::string Caption;  // multi-line, CR LF
    gfx::Font CapFont;    // owned copy
    engine::TCapPos CapPos = engine::cpTopLeft;
    float CapPosHor = 0;
    float CapPosVer = 0;
    engine::TPicPos PicPos = engine::poTopLeft;
    float PicPosHor = 0;
    float PicPosVer = 0;
    engine::TPicSize PicSize = engine::psOriginal;
    float PicSizeHor = 100;
    float PicSizeVer = 100;
    engine::TPicSizeRef PicSizeRef = engine::psrScreen;
    // Pictures.
    bool Masked = false;
    std::int32_t MaskedIndex = 0;
    std::string MaskedFileName;
    std::int32_t Opacity = 255;
    std::int32_t ShowInStyle = -1;
    std::int32_t ShowOutStyle = -1;
    std::int32_t ShowSpeed = 1;
    bool IsPicFloat = true;
    std::int32_t FloatSpeed = 1;
    bool IsClsBeforeNext = true;
    std::int32_t PicInterval = 5;
    // Videos and Flash movies.
    bool Shaped = false;
    std::int32_t ShapedIndex = 0;
    std::string ShapedFileName;
    std::int32_t RepeatTimes = 1;
    bool IsSuspendBgMusic = true;
    bool IsFlashMouse = false;
    std::int32_t VideoOW = 0;
    std::int32_t VideoOH = 0;

    friend bool operator==(const TPicData&, const TPicData&) = default;
};

// One entry of the media list: display name, folder (with its trailing
// separator) and the record it owns. The record lives on the heap so that
// editors can keep a reference to it while the list changes.
struct TMediaItem {
    std::string Name;
    std::string Folder;
    std::unique_ptr<TPicData> Data;

    std::string path() const { return Folder + Name; }
};

struct TSoundItem {
    std::string Name;
    std::string Folder;

    std::string path() const { return Folder + Name; }
    friend bool operator==(const TSoundItem&, const TSoundItem&) = default;
};

// Values of a new project. programDir ends with a separator.
TSSConfig newProjectConfig(std::string_view programDir);
// Values for keys missing from a project file read for the change task.
TSSConfig missingKeyConfig(std::string_view programDir, std::string_view projectFile);
// A new media record for a chosen file (VideoOW and VideoOH are measured by
// the caller). captionFont is the caption font dialog's current font.
TPicData newMediaData(std::string_view file, const gfx::Font& captionFont);
// A media record for keys missing from a project file.
TPicData missingKeyMediaData(const gfx::Font& captionFont);

// 1 for video clips and Flash movies, 0 for everything else, by extension.
std::int32_t mediaStyleFromFile(std::string_view file);
bool isFlashFile(std::string_view file);

// Counts derived from the lists at every save.
struct ProjectCounts {
    int PicCount = 0;
    int MskCount = 0;
    int ShpCount = 0;
    int SndCount = 0;
    bool IsIncludeFlash = false;
};

class TProjectDocument {
public:
    TSSConfig Config;
    std::vector<TMediaItem> Medias;
    std::vector<TSoundItem> Sounds;
    bool Modified = false;

    // Back to a new project: new-project values, no media, no sounds.
    void reset(std::string_view programDir);
    // Appends a media entry for a file with the values of a new media.
    TPicData& addMedia(std::string_view file, const gfx::Font& captionFont);
    TPicData& appendMedia(std::string_view file, TPicData data);
    void addSound(std::string_view file);
    ProjectCounts counts() const;
};

// Path pieces as the project records use them; both "\" and "/" separate.
std::string fileNamePart(std::string_view path);  // after the last separator
std::string folderPart(std::string_view path);    // up to and including it
std::string extensionPart(std::string_view path);  // from the last "." of the name, e.g. ".jpg"
std::string toLowerAscii(std::string_view s);
// A path with a drive ("C:"), a leading separator or a UNC prefix.
bool isAbsolutePath(std::string_view path);
// The platform's separator, for paths the program builds itself.
char pathSeparator();

}  // namespace qv::project
