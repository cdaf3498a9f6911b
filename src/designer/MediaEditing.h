#pragma once
// The decisions of the Medias page that need no screen: how the property
// editors' combo boxes map onto the record's enumerations, what the numeric
// edit boxes accept while the user types, the open dialog's filter, where
// the preset masks and shapes live, and the record of a newly added file.
#include <QString>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/TrPicTypes.h"
#include "gfx/Font.h"
#include "gfx/Geometry.h"
#include "project/Project.h"

namespace qv::designer::media_editing {

// cbxCapPos: item i is TCapPos i.
int capPosIndex(engine::TCapPos v);
engine::TCapPos capPosOfIndex(int index);
// cbxPicSize: item i is TPicSize i.
int picSizeIndex(engine::TPicSize v);
engine::TPicSize picSizeOfIndex(int index);
// cbxPicSizeRef lists "Screen" before "Original": the reverse of the enumeration.
int picSizeRefIndex(engine::TPicSizeRef v);
engine::TPicSizeRef picSizeRefOfIndex(int index);
// cbxPicPos starts with "Prepicture Stop" (poCurrent); items 1 to 9 are
// poRandom to poUser.
int picPosIndex(engine::TPicPos v);
engine::TPicPos picPosOfIndex(int index);
// cbxShowInStyle, cbxShowOutStyle: "Random", "None", "1" ... "78".
int styleIndex(int style);
int styleOfIndex(int index);

// A stored ordinal outside its enumeration shows as no selection (-1).
template <typename E>
int ordinalIndex(E v) {
    const int i = static_cast<int>(v);
    return i >= 0 && i < engine::enumCount<E>() ? i : -1;
}

// What a numeric edit box does with the text the user has just typed.
enum class NumberCheck {
    Accept,       // a number in range, or empty
    RemoveSpace,  // a space was typed: it goes again, with a beep
    NotANumber,   // beep, the previous text comes back
    OutOfRange,   // beep, the previous text comes back, "User Input Error"
};
// max is 500 for the size boxes and 100 for the position boxes.
NumberCheck checkNumberText(const QString& text, double max);
// The box's value as the records take it: false when the text is no number.
bool numberOfText(const QString& text, float& value);
// "0.000" formatting of the size and position boxes.
QString formatPercent(float v);
// "The edtPicSizeHor value is out of range."
std::string outOfRangeMessage(const QString& boxName);

// A caption's text as the preview's lines: CR LF, CR or LF end a line, and
// a last line break adds no empty line.
std::vector<std::string> captionLines(const std::string& text);

// One entry of an open dialog's filter list: its name and its patterns.
struct FileFilter {
    std::string name;
    std::vector<std::string> patterns;  // "*.jpg", "*.JPG", ...
};
// "*.ext" for each extension (lower case, with or without the dot), in lower
// and in upper case: a camera's IMG_0001.JPG is shown by dialogs that match
// case-sensitively too. Each pattern once, in the order first given.
std::vector<std::string> extensionPatterns(const std::vector<std::string>& extensions);
// The add dialog's entries: all media, pictures, video/flash, all files. The
// pictures are every extension the picture loader has a decoder for, the
// clips every extension the records count as video.
std::vector<FileFilter> mediaFilters();
// The picture entry and all files, for every other dialog that opens a picture.
std::vector<FileFilter> pictureFilters();
// The entries as the file dialog request takes them: "Name|*.a;*.A|...".
std::string filterText(const std::vector<FileFilter>& filters);
inline std::string mediaFilter() { return filterText(mediaFilters()); }
inline std::string pictureFilter() { return filterText(pictureFilters()); }

// The kind a chosen file is added as (project::kMediaPicture or
// kMediaVideo), by its extension; nullopt when the extension is no picture
// format the loader knows, no clip and no Flash movie.
std::optional<std::int32_t> addedMediaStyle(const std::string& file);
// The one message after an add that left files out: their names and why;
// empty when every file was added.
std::string notAddedMessage(const std::vector<std::string>& files);

// res/mask/MaskN.jpg and res/shape/ShapeN.bmp for the combo index 2..10
// (items "Default Style 1" .. "Default Style 9").
std::filesystem::path presetMaskFile(const std::filesystem::path& resDir, int comboIndex);
std::filesystem::path presetShapeFile(const std::filesystem::path& resDir, int comboIndex);

// The size a clip is recorded with when the player cannot tell.
inline constexpr gfx::Size kUnknownClipSize{320, 240};

// The record of a file chosen in the add dialog: the new-media values, the
// kind by extension, and the natural size of a movie: a clip through
// measureClip (kUnknownClipSize when it fails), a Flash movie from its
// header through flashSize (0 x 0 when it cannot be read), 0 x 0 for a picture.
struct MediaMeasures {
    std::function<bool(const std::string& file, gfx::Size& size)> measureClip;
    std::function<gfx::Size(const std::string& file)> flashSize;
};
project::TPicData newMediaRecord(const std::string& file, const gfx::Font& captionFont,
                                 const MediaMeasures& measures);

}  // namespace qv::designer::media_editing
