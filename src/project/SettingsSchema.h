#pragma once
// The keys of the system's settings files, each with the one default and the
// one range that every reader uses.
//
// Three kinds of file share these keys: the project file the Designer saves,
// the package INI the builder makes from it (the same keys, file references
// cut to their extensions, block references added) and the configuration
// file a saver keeps beside itself. The Designer's loader, the builder and
// the runtime used to carry their own literals and defaults, and they
// drifted: a project without IsUsePreview built a saver that carried its
// preview picture and never showed it. Here a key is named once; a reader
// asks this table for its section, name, default and range.
//
// Reading rules, the same for every reader:
// - a missing key or a malformed value gives the key's default;
// - an integer or enumeration outside its range gives the default too (no
//   table is ever indexed with a value from a file), except for a key whose
//   values above the range all mean its top value (BgStyle: every style past
//   the picture is the desktop);
// - a colour that is not hexadecimal is an error: the project loader stops
//   there, the runtime keeps the default and shows what it can.
//
// The records bind their members to keys with field<Key, &Record::member>()
// in tables of their own; readFields and writeFields walk such a table in
// file order, so a load or a save is a loop and the written bytes follow the
// table.
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/TrPicTypes.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Result.h"
#include "project/IniFile.h"

namespace qv::project {

// The maker's website address: default of YourURL and BannerURL.
inline constexpr std::string_view kMakerUrl = "https://quorvel.example/";

inline constexpr std::string_view kDefaultAuthor = "Brantlow Inc.";
inline constexpr std::string_view kDefaultBannerTips = "Click banner to visit Brantlow Inc. for more infomation.";
inline constexpr std::string_view kDefaultPatternString = "User Define|0,0,0,1,1,1,1";

// The font the caption font dialog starts with: Arial, bold, 20 points at 96
// pixels per inch, yellow, ANSI character set. The default of font keys.
gfx::Font defaultCaptionFont();

// MediaStyle values.
inline constexpr std::int32_t kMediaPicture = 0;
inline constexpr std::int32_t kMediaVideo = 1;  // video clip or Flash movie

}  // namespace qv::project

namespace qv::project::schema {

enum class Type : std::uint8_t { Text, Integer, Boolean, Enumeration, Colour, Float, Font, Lines };

// Which media a [PicN] key is written for (every key is read for all).
enum class MediaKinds : std::uint8_t { Every, Pictures, Movies };

struct Key {
    // Section name. "Pic" marks a per-media key: the section is "Pic" + N.
    std::string_view section;
    // Key name; a font's key prefix; the suffix of a free-text section's name
    // (Lines: "Caption" gives [PicNCaption]).
    std::string_view name;
    Type type = Type::Text;
    // Default of an Integer, Boolean or Enumeration; the bits of a Colour.
    std::int64_t number = 0;
    float real = 0;         // default of a Float
    std::string_view text;  // default of a Text
    // Integers and enumerations: the values that mean something.
    std::int32_t lo = std::numeric_limits<std::int32_t>::min();
    std::int32_t hi = std::numeric_limits<std::int32_t>::max();
    bool aboveMeansTop = false;
    MediaKinds kinds = MediaKinds::Every;
    bool numbered = false;  // the name is followed by a number: "SndFileName3"
    // File references: the package keys of the block that stores the file.
    std::string_view blockPos, blockSize;
    // A missing picture reference means this default picture of res/default:
    // the Designer names the file there, a package holds an empty name and
    // the picture itself.
    std::string_view defaultPicture;

    constexpr bool perMedia() const { return section == "Pic"; }
    constexpr bool isFileReference() const { return !blockPos.empty(); }

    // The default as a record member holds it, for member initialisers:
    // bool isUseSplash = schema::IsUseSplash.def<bool>();
    template <typename T>
    constexpr T def() const {
        if constexpr (std::is_same_v<T, float>)
            return real;
        else if constexpr (std::is_same_v<T, std::string_view>)
            return text;
        else if constexpr (std::is_same_v<T, bool>)
            return number != 0;
        else
            return static_cast<T>(number);
    }
};

// ---- building keys ---------------------------------------------------------

constexpr Key makeKey(std::string_view section, std::string_view name, Type type, std::int64_t number = 0) {
    Key k;
    k.section = section;
    k.name = name;
    k.type = type;
    k.number = number;
    return k;
}
constexpr Key text(std::string_view section, std::string_view name, std::string_view def = {}) {
    Key k = makeKey(section, name, Type::Text);
    k.text = def;
    return k;
}
constexpr Key integer(std::string_view section, std::string_view name, std::int32_t def,
                      std::int32_t lo = std::numeric_limits<std::int32_t>::min(),
                      std::int32_t hi = std::numeric_limits<std::int32_t>::max()) {
    Key k = makeKey(section, name, Type::Integer, def);
    k.lo = lo;
    k.hi = hi;
    return k;
}
constexpr Key boolean(std::string_view section, std::string_view name, bool def) {
    return makeKey(section, name, Type::Boolean, def ? 1 : 0);
}
template <typename E>
constexpr Key enumeration(std::string_view section, std::string_view name, E def) {
    Key k = makeKey(section, name, Type::Enumeration, static_cast<std::int64_t>(def));
    k.lo = 0;
    k.hi = engine::enumCount<E>() - 1;
    return k;
}
constexpr Key colour(std::string_view section, std::string_view name, TColor def) {
    return makeKey(section, name, Type::Colour, static_cast<std::int64_t>(def));
}
constexpr Key real(std::string_view section, std::string_view name, float def) {
    Key k = makeKey(section, name, Type::Float);
    k.real = def;
    return k;
}
constexpr Key font(std::string_view section, std::string_view prefix) { return makeKey(section, prefix, Type::Font); }
constexpr Key lines(std::string_view section, std::string_view suffix = {}) {
    return makeKey(section, suffix, Type::Lines);
}
constexpr Key fileReference(std::string_view section, std::string_view name, std::string_view blockPos,
                            std::string_view blockSize, std::string_view defaultPicture = {}) {
    Key k = text(section, name);
    k.blockPos = blockPos;
    k.blockSize = blockSize;
    k.defaultPicture = defaultPicture;
    return k;
}
constexpr Key forKinds(Key k, MediaKinds kinds) {
    k.kinds = kinds;
    return k;
}
constexpr Key numbered(Key k) {
    k.numbered = true;
    return k;
}
constexpr Key aboveMeansTop(Key k) {
    k.aboveMeansTop = true;
    return k;
}

// ---- sections --------------------------------------------------------------

inline constexpr std::string_view kAppInfo = "AppInfo";
inline constexpr std::string_view kBackground = "Background";
inline constexpr std::string_view kSettings = "Settings";
inline constexpr std::string_view kPic = "Pic";
inline constexpr std::string_view kSnd = "Snd";
inline constexpr std::string_view kAppConfig = "AppConfig";
inline constexpr std::string_view kProjects = "Projects";

// ---- the project file (and the package INI made from it) -----------------

inline constexpr Key App = text(kAppInfo, "App");
inline constexpr Key Ver = text(kAppInfo, "Ver");
inline constexpr Key Author = text(kAppInfo, "Author", kDefaultAuthor);
inline constexpr Key PicCount = integer(kAppInfo, "PicCount", 0);
inline constexpr Key MskCount = integer(kAppInfo, "MskCount", 0);
inline constexpr Key ShpCount = integer(kAppInfo, "ShpCount", 0);
inline constexpr Key SndCount = integer(kAppInfo, "SndCount", 0);
inline constexpr Key AppDsp = lines("AppDsp");

inline constexpr Key BgStyle = aboveMeansTop(enumeration(kBackground, "BgStyle", engine::bsGradient));
inline constexpr Key BgSolidColor = colour(kBackground, "BgSolidColor", 0x00000000);
inline constexpr Key BgGradientFromColor = colour(kBackground, "BgGradientFromColor", 0x00FF0000);
inline constexpr Key BgGradientToColor = colour(kBackground, "BgGradientToColor", 0x00FFFF00);
inline constexpr Key BgGradientDirection = enumeration(kBackground, "BgGradientDirection", engine::bdUp);
inline constexpr Key BgPatternString = text(kBackground, "BgPatternString", kDefaultPatternString);
inline constexpr Key BgUserPatternString = text(kBackground, "BgUserPatternString", kDefaultPatternString);
inline constexpr Key BgPicture = fileReference(kBackground, "BgPicture", "BgPictureFilePos", "BgPictureFileSize");
inline constexpr Key BgPictureMode = enumeration(kBackground, "BgPictureMode", engine::bmCentered);
inline constexpr Key BgBgpStyle = enumeration(kBackground, "BgBgpStyle", engine::bpNone);
inline constexpr Key BgBgpFixHor = boolean(kBackground, "BgBgpFixHor", false);
inline constexpr Key BgBgpFixVer = boolean(kBackground, "BgBgpFixVer", false);

inline constexpr Key IsUseGeneral = boolean(kSettings, "IsUseGeneral", true);
inline constexpr Key IsUseBanner = boolean(kSettings, "IsUseBanner", false);
// A saver carries the desktop preview picture whenever this is on, so the
// runtime must show it by the same default the builder stores it by.
inline constexpr Key IsUsePreview = boolean(kSettings, "IsUsePreview", true);
inline constexpr Key IsUseSplash = boolean(kSettings, "IsUseSplash", true);
inline constexpr Key IsPicRamOrder = boolean(kSettings, "IsPicRamOrder", false);
inline constexpr Key IsSndPlayAll = boolean(kSettings, "IsSndPlayAll", true);
inline constexpr Key IsSndRamOrder = boolean(kSettings, "IsSndRamOrder", false);
inline constexpr Key IsSndLoopOne = boolean(kSettings, "IsSndLoopOne", true);
inline constexpr Key IsSndMute = boolean(kSettings, "IsSndMute", false);
inline constexpr Key YourURL = text(kSettings, "YourURL", kMakerUrl);
inline constexpr Key BannerFile = fileReference(kSettings, "BannerFile", "BannerFilePos", "BannerFileSize");
inline constexpr Key BannerTips = text(kSettings, "BannerTips", kDefaultBannerTips);
inline constexpr Key BannerURL = text(kSettings, "BannerURL", kMakerUrl);
inline constexpr Key DesktopPreviewFile = fileReference(kSettings, "DesktopPreviewFile", "DesktopPreviewFilePos",
                                                        "DesktopPreviewFileSize", "dftPreview.jpg");
inline constexpr Key SplashFile = fileReference(kSettings, "SplashFile", "SplashFilePos", "SplashFileSize",
                                                "dftSplash.jpg");
inline constexpr Key IsIncludeFlash = boolean(kSettings, "IsIncludeFlash", false);
// Package only: the Flash control file has a block and no name key.
inline constexpr Key FlashOcx = fileReference(kSettings, {}, "FlashOcxFilePos", "FlashOcxFileSize");
inline constexpr Key SettingsReadmeFile = lines("SettingsReadmeFile");

// [PicN], in the order written.
inline constexpr Key MediaStyle = integer(kPic, "MediaStyle", kMediaPicture);
inline constexpr Key PicFileName = fileReference(kPic, "PicFileName", "FilePos", "FileSize");
inline constexpr Key Caption = lines(kPic, "Caption");
inline constexpr Key CapPos = enumeration(kPic, "CapPos", engine::cpTopLeft);
inline constexpr Key CapPosHor = real(kPic, "CapPosHor", 0);
inline constexpr Key CapPosVer = real(kPic, "CapPosVer", 0);
inline constexpr Key CapFont = font(kPic, "CapFont");
inline constexpr Key PicSize = enumeration(kPic, "PicSize", engine::psOriginal);
inline constexpr Key PicSizeHor = real(kPic, "PicSizeHor", 100);
inline constexpr Key PicSizeVer = real(kPic, "PicSizeVer", 100);
inline constexpr Key PicSizeRef = enumeration(kPic, "PicSizeRef", engine::psrScreen);
inline constexpr Key PicPos = enumeration(kPic, "PicPos", engine::poTopLeft);
inline constexpr Key PicPosHor = real(kPic, "PicPosHor", 0);
inline constexpr Key PicPosVer = real(kPic, "PicPosVer", 0);
inline constexpr Key IsClsBeforeNext = boolean(kPic, "IsClsBeforeNext", true);
// Pictures.
inline constexpr Key Masked = forKinds(boolean(kPic, "Masked", false), MediaKinds::Pictures);
inline constexpr Key MaskedIndex = forKinds(integer(kPic, "MaskedIndex", 0, 0, 10), MediaKinds::Pictures);
inline constexpr Key MaskedFileName =
    forKinds(fileReference(kPic, "MaskedFileName", "MaskedFilePos", "MaskedFileSize"), MediaKinds::Pictures);
inline constexpr Key Opacity = forKinds(integer(kPic, "Opacity", 255, 0, 255), MediaKinds::Pictures);
inline constexpr Key ShowInStyle = forKinds(integer(kPic, "ShowInStyle", -1, -1, engine::kMaxTransitionStyle),
                                            MediaKinds::Pictures);
inline constexpr Key ShowOutStyle = forKinds(integer(kPic, "ShowOutStyle", -1, -1, engine::kMaxTransitionStyle),
                                             MediaKinds::Pictures);
inline constexpr Key ShowSpeed = forKinds(integer(kPic, "ShowSpeed", 1, 1, 50), MediaKinds::Pictures);
inline constexpr Key IsPicFloat = forKinds(boolean(kPic, "IsPicFloat", true), MediaKinds::Pictures);
inline constexpr Key FloatSpeed = forKinds(integer(kPic, "FloatSpeed", 1, 1, 50), MediaKinds::Pictures);
inline constexpr Key PicInterval = forKinds(integer(kPic, "PicInterval", 5, 0, 999), MediaKinds::Pictures);
// Videos and Flash movies.
inline constexpr Key Shaped = forKinds(boolean(kPic, "Shaped", false), MediaKinds::Movies);
inline constexpr Key ShapedIndex = forKinds(integer(kPic, "ShapedIndex", 0, 0, 10), MediaKinds::Movies);
inline constexpr Key ShapedFileName =
    forKinds(fileReference(kPic, "ShapedFileName", "ShapedFilePos", "ShapedFileSize"), MediaKinds::Movies);
// Any number: the editor accepts every integer, and the player reads one
// below 0 as endless, like 0.
inline constexpr Key RepeatTimes = forKinds(integer(kPic, "RepeatTimes", 1), MediaKinds::Movies);
inline constexpr Key IsSuspendBgMusic = forKinds(boolean(kPic, "IsSuspendBgMusic", true), MediaKinds::Movies);
inline constexpr Key IsFlashMouse = forKinds(boolean(kPic, "IsFlashMouse", false), MediaKinds::Movies);
inline constexpr Key VideoOW = forKinds(integer(kPic, "VideoOW", 0), MediaKinds::Movies);
inline constexpr Key VideoOH = forKinds(integer(kPic, "VideoOH", 0), MediaKinds::Movies);

// [Snd]: SndFileName1 .. SndFileNameK, their blocks FilePos1/FileSize1 ...
inline constexpr Key SndFileName = numbered(fileReference(kSnd, "SndFileName", "FilePos", "FileSize"));

// ---- the configuration file beside a saver ---------------------------------

namespace local {
inline constexpr Key HowToExit = integer(kAppConfig, "HowToExit", 15);  // bits: 1 move, 2 click, 4 key, 8 Esc
inline constexpr Key IsSndMute = boolean(kAppConfig, "IsSndMute", false);
inline constexpr Key IsShowCursor = boolean(kAppConfig, "IsShowCursor", false);
}  // namespace local

// ---- the Designer's list of known projects ---------------------------------

inline constexpr Key PrjCount = integer(kProjects, "PrjCount", 0);
inline constexpr Key Project = numbered(text(kProjects, "Project", "None"));

// ---- names -------------------------------------------------------------------

// The section of a key: "Background"; "Pic3" for media 3; "Pic3Caption" for
// its caption text.
std::string sectionName(const Key& key, std::int64_t n = 0);
// The key's name: "BgStyle"; "SndFileName3" for a numbered key.
std::string keyName(const Key& key, std::int64_t n = 0);
// The package keys of a file reference's block: "FilePos", or "FilePos3" for
// a numbered key.
std::string blockPosName(const Key& key, std::int64_t n = 0);
std::string blockSizeName(const Key& key, std::int64_t n = 0);
// Whether a [PicN] key is written for a media of this MediaStyle.
bool writtenFor(const Key& key, std::int32_t mediaStyle);

// ---- typed reads and writes ------------------------------------------------
// n is the media number of a per-media key or the number of a numbered one.

// Whether the file holds the key at all.
bool present(const IniFile& ini, const Key& key, std::int64_t n = 0);
std::string readText(const IniFile& ini, const Key& key, std::int64_t n = 0);
// The free-text section's lines, each followed by CR LF.
std::string readLines(const IniFile& ini, const Key& key, std::int64_t n = 0);
// Range applied (see the reading rules above).
std::int32_t readInteger(const IniFile& ini, const Key& key, std::int64_t n = 0);
bool readBool(const IniFile& ini, const Key& key, std::int64_t n = 0);
float readFloat(const IniFile& ini, const Key& key, std::int64_t n = 0);
template <typename E>
E readEnum(const IniFile& ini, const Key& key, std::int64_t n = 0) {
    static_assert(std::is_enum_v<E>);
    return static_cast<E>(readInteger(ini, key, n));
}
Result<TColor> readColour(const IniFile& ini, const Key& key, std::int64_t n = 0);
// The eight font keys applied onto def; only a malformed colour is an error.
Result<gfx::Font> readFont(const IniFile& ini, const Key& key, std::int64_t n, const gfx::Font& def);
// The block keys of a file reference: -1 and 0 when missing.
std::int32_t readBlockPos(const IniFile& ini, const Key& key, std::int64_t n = 0);
std::int32_t readBlockSize(const IniFile& ini, const Key& key, std::int64_t n = 0);

void write(IniFile& ini, const Key& key, std::int64_t n, std::string_view value);  // Text or Lines
void write(IniFile& ini, const Key& key, std::int64_t n, std::int32_t value);
void write(IniFile& ini, const Key& key, std::int64_t n, std::int64_t value);
void write(IniFile& ini, const Key& key, std::int64_t n, bool value);
void write(IniFile& ini, const Key& key, std::int64_t n, float value);
void write(IniFile& ini, const Key& key, std::int64_t n, TColor value);
void write(IniFile& ini, const Key& key, std::int64_t n, const gfx::Font& value);
template <typename E>
requires std::is_enum_v<E>
void write(IniFile& ini, const Key& key, std::int64_t n, E value) {
    write(ini, key, n, static_cast<std::int32_t>(value));
}
void writeBlock(IniFile& ini, const Key& key, std::int64_t n, std::int32_t pos, std::int32_t size);

// ---- records bound to keys -------------------------------------------------

// What a malformed colour does to a read.
enum class BadColour { Stops, TakesDefault };

// Reads bound fields one after another. With BadColour::Stops the first bad
// colour ends the reading: the fields read before it keep their new values,
// the others what they held.
class FieldReader {
public:
    // captionFont is the default of font keys.
    FieldReader(const IniFile& ini, BadColour badColour, gfx::Font captionFont = defaultCaptionFont());

    const IniFile& ini() const { return ini_; }
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

    template <typename T>
    void read(const Key& key, std::int64_t n, T& out);

private:
    void readColourInto(const Key& key, std::int64_t n, TColor& out);
    void readFontInto(const Key& key, std::int64_t n, gfx::Font& out);

    const IniFile& ini_;
    BadColour badColour_;
    gfx::Font captionFont_;
    std::string error_;
};

template <typename T>
void FieldReader::read(const Key& key, std::int64_t n, T& out) {
    if (failed()) return;
    if constexpr (std::is_same_v<T, std::string>)
        out = key.type == Type::Lines ? readLines(ini_, key, n) : readText(ini_, key, n);
    else if constexpr (std::is_same_v<T, bool>)
        out = readBool(ini_, key, n);
    else if constexpr (std::is_same_v<T, std::int32_t>)
        out = readInteger(ini_, key, n);
    else if constexpr (std::is_same_v<T, float>)
        out = readFloat(ini_, key, n);
    else if constexpr (std::is_same_v<T, TColor>)
        readColourInto(key, n, out);
    else if constexpr (std::is_same_v<T, gfx::Font>)
        readFontInto(key, n, out);
    else if constexpr (std::is_enum_v<T>)
        out = readEnum<T>(ini_, key, n);
    else
        static_assert(!sizeof(T), "no key type holds this member type");
}

// The member types each key type reads into.
template <typename T>
constexpr bool holds(Type type) {
    if constexpr (std::is_same_v<T, std::string>)
        return type == Type::Text || type == Type::Lines;
    else if constexpr (std::is_same_v<T, bool>)
        return type == Type::Boolean;
    else if constexpr (std::is_same_v<T, std::int32_t>)
        return type == Type::Integer;
    else if constexpr (std::is_same_v<T, float>)
        return type == Type::Float;
    else if constexpr (std::is_same_v<T, TColor>)
        return type == Type::Colour;
    else if constexpr (std::is_same_v<T, gfx::Font>)
        return type == Type::Font;
    else if constexpr (std::is_enum_v<T>)
        return type == Type::Enumeration;
    else
        return false;
}

// One member of a record bound to its key.
template <typename Record>
struct Field {
    const Key* key;
    void (*read)(FieldReader&, std::int64_t n, Record&);
    void (*write)(IniFile&, std::int64_t n, const Record&);  // null for records that are never written
    std::string* (*file)(Record&);                           // the member of a file reference, else null
};

template <typename>
struct MemberPointer;
template <typename R, typename T>
struct MemberPointer<T R::*> {
    using Record = R;
    using Value = T;
};

// readField<schema::IsUsePreview, &TSSConfig::isUsePreview>(): the member is
// read as its key says; a member whose type the key cannot hold does not
// compile. Nothing of the writer is linked into a program that only reads.
template <const Key& K, auto M>
constexpr Field<typename MemberPointer<decltype(M)>::Record> readField() {
    using R = typename MemberPointer<decltype(M)>::Record;
    using T = typename MemberPointer<decltype(M)>::Value;
    static_assert(holds<T>(K.type), "the member's type does not match its key's type");
    return {&K, [](FieldReader& r, std::int64_t n, R& rec) { r.read(K, n, rec.*M); }, nullptr, nullptr};
}

// The same for a member that is also written; a file reference can be
// reached for resolving its path.
template <const Key& K, auto M>
constexpr Field<typename MemberPointer<decltype(M)>::Record> field() {
    using R = typename MemberPointer<decltype(M)>::Record;
    using T = typename MemberPointer<decltype(M)>::Value;
    auto f = readField<K, M>();
    f.write = [](IniFile& ini, std::int64_t n, const R& rec) { write(ini, K, n, rec.*M); };
    if constexpr (std::is_same_v<T, std::string>)
        if (K.isFileReference()) f.file = [](R& rec) { return &(rec.*M); };
    return f;
}

template <typename R, std::size_t N>
void readFields(FieldReader& reader, const std::array<Field<R>, N>& fields, std::int64_t n, R& record) {
    for (const auto& f : fields) f.read(reader, n, record);
}

// Writes every field that applies to a media of mediaStyle (for records
// without per-media keys any value will do).
template <typename R, std::size_t N>
void writeFields(IniFile& ini, const std::array<Field<R>, N>& fields, std::int64_t n, const R& record,
                 std::int32_t mediaStyle = kMediaPicture) {
    for (const auto& f : fields)
        if (f.write && writtenFor(*f.key, mediaStyle)) f.write(ini, n, record);
}

}  // namespace qv::project::schema
