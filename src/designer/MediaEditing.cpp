/*
 * Turns what the Medias page's widgets hold into what the records hold and back, without touching
 * a widget. Combo indexes and enumeration values are converted in pairs, and a stored value that
 * has no item becomes -1. Typed text passes checkNumberText while it is edited and numberOfText
 * when a record takes it, both resting on one parser. File extensions become patterns, then filter
 * entries, then the dialog's single text. The functions share no state.
 */
#include "designer/MediaEditing.h"

#include <QLocale>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "media/PictureLoader.h"
#include "project/Project.h"

namespace qv::designer::media_editing {

using namespace engine;

int capPosIndex(TCapPos v) { return ordinalIndex(v); }
// The index is cast unchecked, so it has to be a real item: -1, a box with no selection, would
// become a value outside the enumeration.
TCapPos capPosOfIndex(int index) { return static_cast<TCapPos>(index); }

int picSizeIndex(TPicSize v) { return ordinalIndex(v); }
TPicSize picSizeOfIndex(int index) { return static_cast<TPicSize>(index); }

int picSizeRefIndex(TPicSizeRef v) {
    switch (v) {
        case psrScreen: return 0;
        case psrOriginal: return 1;
    }
    return -1;
}
TPicSizeRef picSizeRefOfIndex(int index) { return index == 1 ? psrOriginal : psrScreen; }

// poCurrent is taken out first because it has item 0; the others move up by one, so ordinal 0 is
// item 1. The -1 of a bad ordinal must not be moved along, or it would select item 0, poCurrent.
int picPosIndex(TPicPos v) {
    if (v == poCurrent) return 0;
    const int i = ordinalIndex(v);
    return i < 0 ? -1 : i + 1;
}
TPicPos picPosOfIndex(int index) { return index == 0 ? poCurrent : static_cast<TPicPos>(index - 1); }

// Styles start at -1, so each sits one item higher: -1 is item 0 and 5 is item 6, while -2 or a
// style above the maximum gives no selection.
int styleIndex(int style) { return style >= -1 && style <= kMaxTransitionStyle ? style + 1 : -1; }
int styleOfIndex(int index) { return index - 1; }

namespace {

// A decimal number as the boxes take it: digits with an optional sign,
// point and exponent, nothing around it.
bool parseNumber(const QString& text, double& value) {
    if (text.isEmpty() || text.trimmed() != text) return false;
    bool ok = false;
    value = QLocale::c().toDouble(text, &ok);
    return ok && std::isfinite(value);
}

}  // namespace

// The space is looked for first, since the number test would answer NotANumber for it. Empty text
// passes so that the user can clear the box before typing a new value.
NumberCheck checkNumberText(const QString& text, double max) {
    if (text.contains(QLatin1Char(' '))) return NumberCheck::RemoveSpace;
    if (text.isEmpty()) return NumberCheck::Accept;
    double v = 0;
    if (!parseNumber(text, v)) return NumberCheck::NotANumber;
    const bool zeroWithExponent = v == 0 && text.contains(QLatin1Char('e'), Qt::CaseInsensitive);
    // With a max of 500, the texts 0 and 500 pass, while -1, 500.5, 1e-11 and a zero with an
    // exponent such as 0e5 do not.
    if (v < 0 || v > max || (v > 0 && v < 1e-10) || zeroWithExponent) return NumberCheck::OutOfRange;
    return NumberCheck::Accept;
}

// Checks no range, and empty text fails here although checkNumberText accepts it. On failure value
// is left as it was.
bool numberOfText(const QString& text, float& value) {
    double v = 0;
    if (!parseNumber(text, v)) return false;
    value = static_cast<float>(v);
    return true;
}

QString formatPercent(float v) { return QString::number(static_cast<double>(v), 'f', 3); }

std::string outOfRangeMessage(const QString& boxName) {
    return "The " + boxName.toStdString() + " value is out of range.";
}

std::vector<std::string> captionLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            // CR LF is one break: without this step its LF would add an empty line. The text a CR
            // LF CR LF b gives a, an empty line and b.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

namespace {

std::vector<std::string> pictureExtensions() {
    std::vector<std::string> out;
    for (const media::PictureFormat& f : media::pictureFormats())
        if (f.decoder != media::Decoder::None) out.emplace_back(f.extension);
    return out;
}

std::vector<std::string> movieExtensions() {
    std::vector<std::string> out(project::clipExtensions().begin(), project::clipExtensions().end());
    out.emplace_back(project::kFlashExtension);
    return out;
}

FileFilter picturesEntry() { return {"Supported picture files", extensionPatterns(pictureExtensions())}; }
FileFilter allFilesEntry() { return {"All files", {"*"}}; }

// Each character goes through unsigned char because tolower and toupper are undefined for negative
// values other than EOF.
std::string asciiCase(std::string s, int (*convert)(int)) {
    for (char& c : s) c = static_cast<char>(convert(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::vector<std::string> extensionPatterns(const std::vector<std::string>& extensions) {
    std::vector<std::string> out;
    auto add = [&out](std::string pattern) {
        if (std::find(out.begin(), out.end(), pattern) == out.end()) out.push_back(std::move(pattern));
    };
    for (std::string ext : extensions) {
        if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
        add("*." + asciiCase(ext, ::tolower));
        add("*." + asciiCase(ext, ::toupper));
    }
    return out;
}

std::vector<FileFilter> mediaFilters() {
    std::vector<std::string> all = movieExtensions();
    const std::vector<std::string> pictures = pictureExtensions();
    all.insert(all.end(), pictures.begin(), pictures.end());
    return {{"All supported media files", extensionPatterns(all)},
            picturesEntry(),
            {"Supported video/flash files", extensionPatterns(movieExtensions())},
            allFilesEntry()};
}

std::vector<FileFilter> pictureFilters() { return {picturesEntry(), allFilesEntry()}; }

std::string filterText(const std::vector<FileFilter>& filters) {
    // The names carry no pattern list of their own: the dialog shows the
    // patterns after the name, once.
    std::string text;
    // Each entry closes with its own bar, so the name All files with the pattern * becomes All
    // files|*| and the whole text ends in a bar.
    for (const FileFilter& f : filters) {
        text += f.name + '|';
        for (std::size_t i = 0; i < f.patterns.size(); ++i) text += (i ? ";" : "") + f.patterns[i];
        text += '|';
    }
    return text;
}

std::optional<std::int32_t> addedMediaStyle(const std::string& file) {
    // Only the video answer is taken from the project; for anything else the loader's format table
    // must confirm that it is a picture.
    if (project::mediaStyleFromFile(file) == project::kMediaVideo) return project::kMediaVideo;
    if (media::findPictureFormat(media::lowerExtension(file))) return project::kMediaPicture;
    return std::nullopt;
}

std::string notAddedMessage(const std::vector<std::string>& files) {
    if (files.empty()) return {};
    constexpr std::size_t kNamed = 20;  // a whole folder of documents would not fit on the screen
    std::string text = files.size() == 1
                           ? "This file was not added, because its type is not a picture, video clip or Flash "
                             "movie type this program knows:\n"
                           : "These files were not added, because their type is not a picture, video clip or "
                             "Flash movie type this program knows:\n";
    for (std::size_t i = 0; i < files.size() && i < kNamed; ++i)
        text += "\n" + std::filesystem::path(files[i]).filename().string();
    if (files.size() > kNamed) text += "\n... and " + std::to_string(files.size() - kNamed) + " more.";
    return text;
}

// Item 2 is Mask1.jpg and item 10 is Mask9.jpg; items 0 and 1 have no preset file and must not be
// passed.
std::filesystem::path presetMaskFile(const std::filesystem::path& resDir, int comboIndex) {
    return resDir / "mask" / ("Mask" + std::to_string(comboIndex - 1) + ".jpg");
}

std::filesystem::path presetShapeFile(const std::filesystem::path& resDir, int comboIndex) {
    return resDir / "shape" / ("Shape" + std::to_string(comboIndex - 1) + ".bmp");
}

project::TPicData newMediaRecord(const std::string& file, const gfx::Font& captionFont, const MediaMeasures& m) {
    project::TPicData d = project::newMediaData(file, captionFont);
    if (d.MediaStyle != project::kMediaVideo) return d;
    gfx::Size size;
    if (project::isFlashFile(file)) {
        if (m.flashSize) size = m.flashSize(file);
    } else if (!m.measureClip || !m.measureClip(file, size) || size.isEmpty()) {
        // Reached with no measuring function, after a failed measurement or for an empty size; the
        // test for the function comes first because calling an empty std::function throws.
        size = kUnknownClipSize;
    }
    d.VideoOW = size.width;
    d.VideoOH = size.height;
    return d;
}

}  // namespace qv::designer::media_editing
