#include "designer/MediaEditing.h"

#include <QLocale>

#include <cmath>

#include "project/Project.h"

namespace qv::designer::media_editing {

using namespace engine;

int capPosIndex(TCapPos v) { return ordinalIndex(v); }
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

int picPosIndex(TPicPos v) {
    if (v == poCurrent) return 0;
    const int i = ordinalIndex(v);
    return i < 0 ? -1 : i + 1;
}
TPicPos picPosOfIndex(int index) { return index == 0 ? poCurrent : static_cast<TPicPos>(index - 1); }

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

NumberCheck checkNumberText(const QString& text, double max) {
    if (text.contains(QLatin1Char(' '))) return NumberCheck::RemoveSpace;
    if (text.isEmpty()) return NumberCheck::Accept;
    double v = 0;
    if (!parseNumber(text, v)) return NumberCheck::NotANumber;
    const bool zeroWithExponent = v == 0 && text.contains(QLatin1Char('e'), Qt::CaseInsensitive);
    if (v < 0 || v > max || (v > 0 && v < 1e-10) || zeroWithExponent) return NumberCheck::OutOfRange;
    return NumberCheck::Accept;
}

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

namespace {
const std::string kPictures =
    "*.gif;*.png;*.psp;*.pcd;*.pic;*.pdd;*.psd;*.sgi;*.pcx;*.eps;*.tif;*.tiff;*.icb;*.tga;*.dib;*.rle;*.jpeg;"
    "*.jpe;*.jpg;*.jfif;*.emf;*.wmf;*.ico;*.bmp;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf";
}  // namespace

std::string pictureFilter() { return "Supported picture files (" + kPictures + ")|" + kPictures; }

std::vector<std::string> captionLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

std::string mediaFilter() {
    const std::string& pictures = kPictures;
    const std::string movies = "*.swf;*.avi;*.mpg;*.mpeg;*.mpe;*.mov;*.asf;*.wmv";
    const std::string all = movies + ";" + pictures;
    return "All supported media files (" + all + ")|" + all + "|" + pictureFilter() +
           "|Supported video/flash files (" + movies + ")|" + movies;
}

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
        size = kUnknownClipSize;
    }
    d.VideoOW = size.width;
    d.VideoOH = size.height;
    return d;
}

}  // namespace qv::designer::media_editing
