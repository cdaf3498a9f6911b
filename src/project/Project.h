#pragma once
// The records of an open screen-saver project. Field names are the keys of
// the project file, so they keep the product's spelling.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/TrPicTypes.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "project/SettingsSchema.h"

namespace qv::project {

inline constexpr std::string_view kDefaultDescription = "The screen saver is created by Quorvel Builder.";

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

// The member initialisers are the values of keys missing from a file.
struct TPicData {
    std::string PicFileName;
    std::int32_t MediaStyle = schema::MediaStyle.def<std::int32_t>();
    std::string Caption;  // multi-line, CR LF
    gfx::Font CapFont;    // owned copy
    engine::TCapPos CapPos = schema::CapPos.def<engine::TCapPos>();
    float CapPosHor = schema::CapPosHor.def<float>();
    float CapPosVer = schema::CapPosVer.def<float>();
    engine::TPicPos PicPos = schema::PicPos.def<engine::TPicPos>();
    float PicPosHor = schema::PicPosHor.def<float>();
    float PicPosVer = schema::PicPosVer.def<float>();
    engine::TPicSize PicSize = schema::PicSize.def<engine::TPicSize>();
    float PicSizeHor = schema::PicSizeHor.def<float>();
    float PicSizeVer = schema::PicSizeVer.def<float>();
    engine::TPicSizeRef PicSizeRef = schema::PicSizeRef.def<engine::TPicSizeRef>();
    // Pictures.
    bool Masked = schema::Masked.def<bool>();
    std::int32_t MaskedIndex = schema::MaskedIndex.def<std::int32_t>();
    std::string MaskedFileName;
    std::int32_t Opacity = schema::Opacity.def<std::int32_t>();
    std::int32_t ShowInStyle = schema::ShowInStyle.def<std::int32_t>();
    std::int32_t ShowOutStyle = schema::ShowOutStyle.def<std::int32_t>();
    std::int32_t ShowSpeed = schema::ShowSpeed.def<std::int32_t>();
    bool IsPicFloat = schema::IsPicFloat.def<bool>();
    std::int32_t FloatSpeed = schema::FloatSpeed.def<std::int32_t>();
    bool IsClsBeforeNext = schema::IsClsBeforeNext.def<bool>();
    std::int32_t PicInterval = schema::PicInterval.def<std::int32_t>();
    // Videos and Flash movies.
    bool Shaped = schema::Shaped.def<bool>();
    std::int32_t ShapedIndex = schema::ShapedIndex.def<std::int32_t>();
    std::string ShapedFileName;
    std::int32_t RepeatTimes = schema::RepeatTimes.def<std::int32_t>();
    bool IsSuspendBgMusic = schema::IsSuspendBgMusic.def<bool>();
    bool IsFlashMouse = schema::IsFlashMouse.def<bool>();
    std::int32_t VideoOW = schema::VideoOW.def<std::int32_t>();
    std::int32_t VideoOH = schema::VideoOH.def<std::int32_t>();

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
// The extensions, lower case with the dot, that make a video clip; a Flash
// movie is kFlashExtension.
std::span<const std::string_view> clipExtensions();
inline constexpr std::string_view kFlashExtension = ".swf";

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
std::string fileNamePart(std::string_view path);   // after the last separator
std::string folderPart(std::string_view path);     // up to and including it
std::string extensionPart(std::string_view path);  // from the last "." of the name, e.g. ".jpg"
std::string toLowerAscii(std::string_view s);
// A path with a drive ("C:"), a leading separator or a UNC prefix.
bool isAbsolutePath(std::string_view path);
// The platform's separator, for paths the program builds itself.
char pathSeparator();

}  // namespace qv::project
