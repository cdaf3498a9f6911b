#include "project/SettingsSchema.h"

namespace qv::project::schema {

namespace {

std::string numberedName(std::string_view name, const Key& key, std::int64_t n) {
    std::string r(name);
    if (key.numbered) r += std::to_string(n);
    return r;
}

}  // namespace

std::string sectionName(const Key& key, std::int64_t n) {
    std::string r(key.section);
    if (key.perMedia()) r += std::to_string(n);
    if (key.type == Type::Lines) r.append(key.name);
    return r;
}

std::string keyName(const Key& key, std::int64_t n) { return numberedName(key.name, key, n); }
std::string blockPosName(const Key& key, std::int64_t n) { return numberedName(key.blockPos, key, n); }
std::string blockSizeName(const Key& key, std::int64_t n) { return numberedName(key.blockSize, key, n); }

bool writtenFor(const Key& key, std::int32_t mediaStyle) {
    switch (key.kinds) {
        case MediaKinds::Every: return true;
        case MediaKinds::Pictures: return mediaStyle == kMediaPicture;
        case MediaKinds::Movies: return mediaStyle == kMediaVideo;
    }
    return false;
}

// ---- reads -----------------------------------------------------------------

bool present(const IniFile& ini, const Key& key, std::int64_t n) {
    return ini.keyExists(sectionName(key, n), keyName(key, n));
}

std::string readText(const IniFile& ini, const Key& key, std::int64_t n) {
    return ini.readString(sectionName(key, n), keyName(key, n), key.text);
}

std::string readLines(const IniFile& ini, const Key& key, std::int64_t n) {
    return ini.readText(sectionName(key, n));
}

std::int32_t readInteger(const IniFile& ini, const Key& key, std::int64_t n) {
    const auto def = static_cast<std::int32_t>(key.number);
    const auto v = ini.readInteger(sectionName(key, n), keyName(key, n), def);
    if (v > key.hi && key.aboveMeansTop) return key.hi;
    return v >= key.lo && v <= key.hi ? v : def;
}

bool readBool(const IniFile& ini, const Key& key, std::int64_t n) {
    return ini.readBool(sectionName(key, n), keyName(key, n), key.number != 0);
}

float readFloat(const IniFile& ini, const Key& key, std::int64_t n) {
    return ini.readFloat(sectionName(key, n), keyName(key, n), key.real);
}

Result<TColor> readColour(const IniFile& ini, const Key& key, std::int64_t n) {
    return ini.readColor(sectionName(key, n), keyName(key, n), static_cast<TColor>(key.number));
}

Result<gfx::Font> readFont(const IniFile& ini, const Key& key, std::int64_t n, const gfx::Font& def) {
    return ini.readFont(sectionName(key, n), key.name, def);
}

std::int32_t readBlockPos(const IniFile& ini, const Key& key, std::int64_t n) {
    return ini.readInteger(sectionName(key, n), blockPosName(key, n), -1);
}

std::int32_t readBlockSize(const IniFile& ini, const Key& key, std::int64_t n) {
    return ini.readInteger(sectionName(key, n), blockSizeName(key, n), 0);
}

// ---- writes ----------------------------------------------------------------

void write(IniFile& ini, const Key& key, std::int64_t n, std::string_view value) {
    if (key.type == Type::Lines)
        ini.writeText(sectionName(key, n), value);
    else
        ini.writeString(sectionName(key, n), keyName(key, n), value);
}

void write(IniFile& ini, const Key& key, std::int64_t n, std::int32_t value) {
    ini.writeInteger(sectionName(key, n), keyName(key, n), value);
}

void write(IniFile& ini, const Key& key, std::int64_t n, std::int64_t value) {
    ini.writeInteger(sectionName(key, n), keyName(key, n), value);
}

void write(IniFile& ini, const Key& key, std::int64_t n, bool value) {
    ini.writeBool(sectionName(key, n), keyName(key, n), value);
}

void write(IniFile& ini, const Key& key, std::int64_t n, float value) {
    ini.writeFloat(sectionName(key, n), keyName(key, n), value);
}

void write(IniFile& ini, const Key& key, std::int64_t n, TColor value) {
    ini.writeColor(sectionName(key, n), keyName(key, n), value);
}

void write(IniFile& ini, const Key& key, std::int64_t n, const gfx::Font& value) {
    ini.writeFont(sectionName(key, n), key.name, value);
}

void writeBlock(IniFile& ini, const Key& key, std::int64_t n, std::int32_t pos, std::int32_t size) {
    const auto section = sectionName(key, n);
    ini.writeInteger(section, blockPosName(key, n), pos);
    ini.writeInteger(section, blockSizeName(key, n), size);
}

// ---- records -----------------------------------------------------------------

FieldReader::FieldReader(const IniFile& ini, BadColour badColour, gfx::Font captionFont)
    : ini_(ini), badColour_(badColour), captionFont_(std::move(captionFont)) {}

void FieldReader::readColourInto(const Key& key, std::int64_t n, TColor& out) {
    auto c = readColour(ini_, key, n);
    if (c)
        out = *c;
    else if (badColour_ == BadColour::Stops)
        error_ = c.error();
    else
        out = static_cast<TColor>(key.number);
}

void FieldReader::readFontInto(const Key& key, std::int64_t n, gfx::Font& out) {
    auto f = readFont(ini_, key, n, captionFont_);
    if (f)
        out = std::move(*f);
    else if (badColour_ == BadColour::Stops)
        error_ = f.error();
    else
        out = captionFont_;
}

}  // namespace qv::project::schema
