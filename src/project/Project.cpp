/*
 * Supplies the default values for a new project, a caption font and a media entry, and keeps the
 * lists of media and sounds in a project document. The path helpers it builds on work on text
 * alone and never touch the disk. addMedia passes a file name through newMediaData, where the
 * extension decides between picture and video, and appendMedia then stores the entry with its name
 * and folder split. Adding an entry marks the document as modified, and counts works out its
 * figures from the lists at each call.
 */
#include "project/Project.h"

#include <algorithm>
#include <array>

namespace qv::project {

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Gives the position after the last separator, of either kind on every platform, or 0 without one.
// fileNamePart and folderPart both cut here, so folder plus name gives the path again, and the
// folder keeps its closing separator.
std::size_t nameStart(std::string_view path) {
    const auto p = path.find_last_of("\\/");
    return p == std::string_view::npos ? 0 : p + 1;
}

// Separators go between the parts but not after programDir, which has to bring its own.
std::string programFile(std::string_view programDir, std::initializer_list<std::string_view> parts) {
    std::string r(programDir);
    bool first = true;
    for (auto p : parts) {
        if (!first) r += pathSeparator();
        r.append(p);
        first = false;
    }
    return r;
}

}  // namespace

gfx::Font defaultCaptionFont() {
    gfx::Font f;
    f.name = "Arial";
    f.charset = 0;
    f.color = 0x0000FFFF;
    f.height = -27;
    f.pitch = 0;
    f.pixelsPerInch = 96;
    f.style = gfx::fsBold;
    return f;
}

char pathSeparator() {
#ifdef _WIN32
    return '\\';
#else
    return '/';
#endif
}

std::string toLowerAscii(std::string_view s) {
    std::string r(s);
    for (auto& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

std::string fileNamePart(std::string_view path) { return std::string(path.substr(nameStart(path))); }

std::string folderPart(std::string_view path) { return std::string(path.substr(0, nameStart(path))); }

std::string extensionPart(std::string_view path) {
    // The folder is cut off first so that a dot in it does not count: "a.b/c" has no extension,
    // and "x.tar.gz" gives ".gz".
    const auto name = path.substr(nameStart(path));
    const auto dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

bool isAbsolutePath(std::string_view path) {
    if (path.empty()) return false;
    if (isSeparator(path[0])) return true;
    const char c = path[0];
    return path.size() >= 2 && path[1] == ':' && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
}

std::span<const std::string_view> clipExtensions() {
    // The classic movie formats, plus the video containers in use today.
    static constexpr std::array<std::string_view, 12> kClips = {".avi", ".mpg", ".mpeg", ".mpe",  ".mov", ".asf",
                                                                ".wmv", ".mp4", ".m4v",  ".webm", ".mkv", ".ogv"};
    // The array is static, so the span stays valid after the return. New entries have to be lower
    // case with their dot, because mediaStyleFromFile compares them with a lowered extension.
    return kClips;
}

std::int32_t mediaStyleFromFile(std::string_view file) {
    if (isFlashFile(file)) return kMediaVideo;
    const auto ext = toLowerAscii(extensionPart(file));
    const auto clips = clipExtensions();
    // An unknown or missing extension falls back to picture.
    return std::find(clips.begin(), clips.end(), ext) != clips.end() ? kMediaVideo : kMediaPicture;
}

bool isFlashFile(std::string_view file) { return toLowerAscii(extensionPart(file)) == kFlashExtension; }

TSSConfig newProjectConfig(std::string_view programDir) {
    TSSConfig c;
    c.ProjectFile = programFile(programDir, {"My Screen Savers", "new project.qvp"});
    c.Author = kDefaultAuthor;
    c.AppDsp = kDefaultDescription;
    c.BgStyle = engine::bsGradient;
    c.BgSolidColor = 0x00000000;
    c.BgGradientFromColor = 0x008B8B00;
    c.BgGradientToColor = 0x00ED9564;
    c.BgGradientDirection = engine::bdUp;
    c.BgPatternString = kDefaultPatternString;
    c.BgUserPatternString = kDefaultPatternString;
    c.BgPictureMode = engine::bmCentered;
    c.BgBgpStyle = engine::bpGradient;
    c.IsUseGeneral = true;
    c.IsUseBanner = true;
    c.IsUsePreview = true;
    c.IsUseSplash = true;
    c.YourURL = kMakerUrl;
    c.SettingsReadmeFile = kDefaultDescription;
    c.BannerTips = kDefaultBannerTips;
    c.BannerURL = kMakerUrl;
    c.IsSndPlayAll = true;
    c.IsSndLoopOne = true;
    return c;
}

TPicData newMediaData(std::string_view file, const gfx::Font& captionFont) {
    TPicData d;
    d.PicFileName = file;
    d.MediaStyle = mediaStyleFromFile(file);
    const auto name = fileNamePart(file);
    const auto ext = extensionPart(name);
    // PicFileName keeps the path as given, while the caption is the bare name: "pics/sun.set.jpg"
    // gives "sun.set". The extension is the tail of name, so the subtraction cannot go below zero.
    d.Caption = name.substr(0, name.size() - ext.size());
    d.CapFont = captionFont;
    d.CapPos = engine::cpTopCenter;
    d.PicPos = engine::poTopLeft;
    d.PicSize = engine::psOriginal;
    d.PicSizeHor = 100;
    d.PicSizeVer = 100;
    d.PicSizeRef = engine::psrScreen;
    d.Opacity = 255;
    d.ShowInStyle = -1;
    d.ShowOutStyle = -1;
    d.ShowSpeed = 1;
    d.IsPicFloat = false;
    d.FloatSpeed = 1;
    d.IsClsBeforeNext = true;
    d.PicInterval = 10;
    d.RepeatTimes = 1;
    d.IsSuspendBgMusic = true;
    return d;
}

void TProjectDocument::reset(std::string_view programDir) {
    Config = newProjectConfig(programDir);
    // Has to come before the lists are cleared, or it would find them empty each time. A reset of
    // an already empty document leaves Modified as it was.
    if (!Medias.empty() || !Sounds.empty()) Modified = true;
    Medias.clear();
    Sounds.clear();
}

TPicData& TProjectDocument::appendMedia(std::string_view file, TPicData data) {
    // The data lives in its own heap object, so the reference returned stays valid when Medias
    // grows and moves its entries.
    Medias.push_back({fileNamePart(file), folderPart(file), std::make_unique<TPicData>(std::move(data))});
    Modified = true;
    return *Medias.back().Data;
}

TPicData& TProjectDocument::addMedia(std::string_view file, const gfx::Font& captionFont) {
    return appendMedia(file, newMediaData(file, captionFont));
}

void TProjectDocument::addSound(std::string_view file) {
    Sounds.push_back({fileNamePart(file), folderPart(file)});
    Modified = true;
}

ProjectCounts TProjectDocument::counts() const {
    ProjectCounts c;
    c.PicCount = static_cast<int>(Medias.size());
    c.SndCount = static_cast<int>(Sounds.size());
    for (const auto& m : Medias) {
        const auto& d = *m.Data;
        // The switch and a file name are both needed, and the style picks the pair that counts, so
        // mask settings left on a video are not counted.
        if (d.MediaStyle == kMediaPicture && d.Masked && !d.MaskedFileName.empty()) ++c.MskCount;
        if (d.MediaStyle == kMediaVideo && d.Shaped && !d.ShapedFileName.empty()) ++c.ShpCount;
        if (isFlashFile(d.PicFileName)) c.IsIncludeFlash = true;
    }
    return c;
}

}  // namespace qv::project
