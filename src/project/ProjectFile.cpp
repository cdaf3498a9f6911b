/*
 * Moves a project between its document in memory and its INI text, and maintains the numbered list
 * of known projects in a settings file. Saving fills an IniFile from the document, writes it and
 * then registers the path. Loading checks identity and version first, then reads configuration,
 * media and sounds in that order through Reader, which stops at the first malformed colour. A
 * failed load leaves what it had read so far in the document. Loading appends to the lists, so a
 * caller that wants only the loaded project's entries must empty the document beforehand.
 */
#include "project/ProjectFile.h"

#include <algorithm>
#include <map>
#include <system_error>

namespace qv::project {

namespace {

constexpr std::string_view kAppInfo = "AppInfo";
constexpr std::string_view kAppDsp = "AppDsp";
constexpr std::string_view kBackground = "Background";
constexpr std::string_view kSettings = "Settings";
constexpr std::string_view kReadme = "SettingsReadmeFile";
constexpr std::string_view kSnd = "Snd";
constexpr std::string_view kProjects = "Projects";

// Numbers start at 1, so callers that hold a list index pass index + 1.
std::string picSection(std::size_t n) { return "Pic" + std::to_string(n); }

// A relative file reference is taken relative to the project's folder.
std::string resolveAgainst(const fs::path& base, std::string value) {
    if (value.empty() || isAbsolutePath(value)) return value;
    return (base / fs::path(value)).lexically_normal().string();
}

std::string replaceExtension(std::string_view path, std::string_view ext) {
    const auto nameStart = path.find_last_of("\\/:");
    const auto dot = path.rfind('.');
    // The last dot belongs to an extension only when it comes after the last separator or drive
    // colon. "my.dir/saver" with ".scr" therefore becomes "my.dir/saver.scr", not "my.scr".
    const bool hasExt = dot != std::string_view::npos && (nameStart == std::string_view::npos || dot > nameStart);
    std::string r(hasExt ? path.substr(0, dot) : path);
    r.append(ext);
    return r;
}

// Reads one value after another, each with its missing-key default, until a
// colour fails; the reads after a failure are skipped, so the fields read
// before it keep their new values and the others keep what they held.
class Reader {
public:
    // Keeps a reference, so the IniFile must outlive the reader.
    explicit Reader(const IniFile& ini) : ini_(ini) {}
    // The error text doubles as the failure flag, so an error has to carry a non-empty message to
    // stop the reading.
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

    // An absent key yields def and is no failure; only a value that is present and malformed sets
    // the error.
    void color(std::string_view section, std::string_view key, TColor& out, TColor def) {
        if (failed()) return;
        auto c = ini_.readColor(section, key, def);
        if (c)
            out = *c;
        else
            error_ = c.error();
    }
    // Fails only on a malformed colour; the other font keys fall back to their defaults.
    void font(std::string_view section, std::string_view prefix, gfx::Font& out, const gfx::Font& def) {
        if (failed()) return;
        auto f = ini_.readFont(section, prefix, def);
        if (f)
            out = std::move(*f);
        else
            error_ = f.error();
    }
    void text(std::string_view section, std::string_view key, std::string& out, std::string_view def) {
        if (!failed()) out = ini_.readString(section, key, def);
    }
    void integer(std::string_view section, std::string_view key, std::int32_t& out, std::int32_t def) {
        if (!failed()) out = ini_.readInteger(section, key, def);
    }
    // Values that select from a table or a documented range: outside it the
    // default, as for enumerations.
    void integer(std::string_view section, std::string_view key, std::int32_t& out, std::int32_t def,
                 std::int32_t lo, std::int32_t hi) {
        if (failed()) return;
        const auto v = ini_.readInteger(section, key, def);
        // The value is replaced, not clamped: with the range 1 to 50 and default 1, a stored 80
        // gives 1 and not 50.
        out = v >= lo && v <= hi ? v : def;
    }
    void boolean(std::string_view section, std::string_view key, bool& out, bool def) {
        if (!failed()) out = ini_.readBool(section, key, def);
    }
    void real(std::string_view section, std::string_view key, float& out, float def) {
        if (!failed()) out = ini_.readFloat(section, key, def);
    }
    template <typename E>
    void enumeration(std::string_view section, std::string_view key, E& out, E def) {
        // The count of E bounds the ordinal, so a number with no matching enumerator gives def.
        if (!failed()) out = ini_.readEnum(section, key, def, engine::enumCount<E>());
    }
    // Takes no default: an absent section gives empty text, which replaces whatever out held.
    void multiLine(std::string_view section, std::string& out) {
        if (!failed()) out = ini_.readText(section);
    }

private:
    const IniFile& ini_;
    std::string error_;
};

// "Project<n>" keys numbered 1..count, by number, first occurrence each.
std::map<std::int64_t, std::string> projectEntries(const IniFile& settings, std::int64_t count) {
    std::map<std::int64_t, std::string> entries;
    for (const auto& line : settings.sectionLines(kProjects)) {
        const auto eq = line.find('=');
        // The "=" must stand beyond position 7, so that at least one character follows "Project";
        // this is what makes digits[0] below valid.
        if (eq == std::string::npos || eq <= 7 || !equalsNoCase(std::string_view(line).substr(0, 7), "Project"))
            continue;
        const auto digits = std::string_view(line).substr(7, eq - 7);
        // Accepts a number only as the writer spells it, so "Project01" and "Project0" are passed
        // over. Ten digits at most keep stoll within range.
        if (digits[0] == '0' || digits.size() > 10 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const auto n = std::stoll(std::string(digits));
        // emplace does not overwrite, which is how the first of two equal numbers wins. Entries
        // numbered above the declared count are ignored.
        if (n >= 1 && n <= count) entries.emplace(n, line.substr(eq + 1));
    }
    return entries;
}

// A missing, malformed or negative count reads as 0. The result has 64 bits so that adding 1 to
// the largest 32-bit count cannot overflow.
std::int64_t projectCount(const IniFile& settings) {
    return std::max<std::int64_t>(0, settings.readInteger(kProjects, "PrjCount", 0));
}

void shown(Prompt& prompt, const std::string& error) { prompt.message(MessageKind::Error, error); }

}  // namespace

// A caption section alone is enough to make an entry exist: with PicCount=500 and only [Pic1] and
// [Pic3Caption] present the result is 3, and entry 2 is then read with defaults. A count lower
// than the highest index wins, so the sections beyond it are not loaded.
std::int32_t mediaCount(const IniFile& ini) {
    return boundedCount(ini.readInteger(kAppInfo, "PicCount", 0), ini.highestSectionIndex("Pic", "Caption"));
}

// Follows the same bound over the keys of one section: SndCount=5 with only SndFileName1 and
// SndFileName2 present gives 2.
std::int32_t soundCount(const IniFile& ini) {
    return boundedCount(ini.readInteger(kAppInfo, "SndCount", 0), ini.highestKeyIndex(kSnd, {"SndFileName"}));
}

// Names must match exactly, letter case included; anything else gives nullopt and leaves the
// decision to the caller.
std::optional<LoadTask> loadTaskFromName(std::string_view name) {
    if (name == "ChangePrj") return LoadTask::ChangePrj;
    if (name == "DistributePrj") return LoadTask::DistributePrj;
    if (name == "DeletePrj") return LoadTask::DeletePrj;
    return std::nullopt;
}

// ---- save ------------------------------------------------------------------

IniFile projectToIni(const TProjectDocument& doc) {
    const auto& c = doc.Config;
    // Counts come from the lists as they are now, so the totals written agree with the sections
    // that follow.
    const auto counts = doc.counts();
    IniFile ini;
    // loadProject compares App and Ver before it reads anything else; a file without these exact
    // values is rejected.
    ini.writeString(kAppInfo, "App", kAppIdentity);
    ini.writeString(kAppInfo, "Ver", kFormatVersion);
    ini.writeString(kAppInfo, "Author", c.Author);
    ini.writeInteger(kAppInfo, "PicCount", counts.PicCount);
    ini.writeInteger(kAppInfo, "MskCount", counts.MskCount);
    ini.writeInteger(kAppInfo, "ShpCount", counts.ShpCount);
    ini.writeInteger(kAppInfo, "SndCount", counts.SndCount);
    // Multi-line text gets a section of its own, because a key holds a single line. Empty text
    // leaves no section, and an absent section reads back as empty text.
    ini.writeText(kAppDsp, c.AppDsp);

    ini.writeEnum(kBackground, "BgStyle", c.BgStyle);
    ini.writeColor(kBackground, "BgSolidColor", c.BgSolidColor);
    ini.writeColor(kBackground, "BgGradientFromColor", c.BgGradientFromColor);
    ini.writeColor(kBackground, "BgGradientToColor", c.BgGradientToColor);
    ini.writeEnum(kBackground, "BgGradientDirection", c.BgGradientDirection);
    ini.writeString(kBackground, "BgPatternString", c.BgPatternString);
    ini.writeString(kBackground, "BgUserPatternString", c.BgUserPatternString);
    ini.writeString(kBackground, "BgPicture", c.BgPicture);
    ini.writeEnum(kBackground, "BgPictureMode", c.BgPictureMode);
    ini.writeEnum(kBackground, "BgBgpStyle", c.BgBgpStyle);
    ini.writeBool(kBackground, "BgBgpFixHor", c.BgBgpFixHor);
    ini.writeBool(kBackground, "BgBgpFixVer", c.BgBgpFixVer);

    ini.writeBool(kSettings, "IsUseGeneral", c.IsUseGeneral);
    ini.writeBool(kSettings, "IsUseBanner", c.IsUseBanner);
    ini.writeBool(kSettings, "IsUsePreview", c.IsUsePreview);
    ini.writeBool(kSettings, "IsUseSplash", c.IsUseSplash);
    ini.writeBool(kSettings, "IsPicRamOrder", c.IsPicRamOrder);
    ini.writeBool(kSettings, "IsSndPlayAll", c.IsSndPlayAll);
    ini.writeBool(kSettings, "IsSndRamOrder", c.IsSndRamOrder);
    ini.writeBool(kSettings, "IsSndLoopOne", c.IsSndLoopOne);
    ini.writeBool(kSettings, "IsSndMute", c.IsSndMute);
    ini.writeString(kSettings, "YourURL", c.YourURL);
    ini.writeString(kSettings, "BannerFile", c.BannerFile);
    ini.writeString(kSettings, "BannerTips", c.BannerTips);
    ini.writeString(kSettings, "BannerURL", c.BannerURL);
    ini.writeString(kSettings, "DesktopPreviewFile", c.DesktopPreviewFile);
    ini.writeString(kSettings, "SplashFile", c.SplashFile);
    // Taken from the fresh counts, not from Config, so the result is right even if the caller has
    // not updated Config.
    ini.writeBool(kSettings, "IsIncludeFlash", counts.IsIncludeFlash);
    ini.writeText(kReadme, c.SettingsReadmeFile);

    for (std::size_t i = 0; i < doc.Medias.size(); ++i) {
        const auto& d = *doc.Medias[i].Data;
        const auto s = picSection(i + 1);
        ini.writeInteger(s, "MediaStyle", d.MediaStyle);
        ini.writeString(s, "PicFileName", d.PicFileName);
        ini.writeEnum(s, "CapPos", d.CapPos);
        ini.writeFloat(s, "CapPosHor", d.CapPosHor);
        ini.writeFloat(s, "CapPosVer", d.CapPosVer);
        ini.writeFont(s, "CapFont", d.CapFont);
        ini.writeEnum(s, "PicSize", d.PicSize);
        ini.writeFloat(s, "PicSizeHor", d.PicSizeHor);
        ini.writeFloat(s, "PicSizeVer", d.PicSizeVer);
        ini.writeEnum(s, "PicSizeRef", d.PicSizeRef);
        ini.writeEnum(s, "PicPos", d.PicPos);
        ini.writeFloat(s, "PicPosHor", d.PicPosHor);
        ini.writeFloat(s, "PicPosVer", d.PicPosVer);
        ini.writeBool(s, "IsClsBeforeNext", d.IsClsBeforeNext);
        // Only the keys of the record's own kind are written. Values of the other kind are lost on
        // a save and come back as missing-key defaults, so changing MediaStyle before a save
        // discards the old kind's settings.
        if (d.MediaStyle == kMediaPicture) {
            ini.writeBool(s, "Masked", d.Masked);
            ini.writeInteger(s, "MaskedIndex", d.MaskedIndex);
            ini.writeString(s, "MaskedFileName", d.MaskedFileName);
            ini.writeInteger(s, "Opacity", d.Opacity);
            ini.writeInteger(s, "ShowInStyle", d.ShowInStyle);
            ini.writeInteger(s, "ShowOutStyle", d.ShowOutStyle);
            ini.writeInteger(s, "ShowSpeed", d.ShowSpeed);
            ini.writeBool(s, "IsPicFloat", d.IsPicFloat);
            ini.writeInteger(s, "FloatSpeed", d.FloatSpeed);
            ini.writeInteger(s, "PicInterval", d.PicInterval);
        } else if (d.MediaStyle == kMediaVideo) {
            ini.writeBool(s, "Shaped", d.Shaped);
            ini.writeInteger(s, "ShapedIndex", d.ShapedIndex);
            ini.writeString(s, "ShapedFileName", d.ShapedFileName);
            ini.writeInteger(s, "RepeatTimes", d.RepeatTimes);
            ini.writeBool(s, "IsSuspendBgMusic", d.IsSuspendBgMusic);
            ini.writeBool(s, "IsFlashMouse", d.IsFlashMouse);
            ini.writeInteger(s, "VideoOW", d.VideoOW);
            ini.writeInteger(s, "VideoOH", d.VideoOH);
        }
        // The caption is a section beside the record's, such as [Pic1Caption] for [Pic1];
        // mediaCount looks for both forms.
        ini.writeText(s + "Caption", d.Caption);
    }

    for (std::size_t k = 0; k < doc.Sounds.size(); ++k)
        ini.writeString(kSnd, "SndFileName" + std::to_string(k + 1), doc.Sounds[k].path());
    return ini;
}

Result<ProjectSaveReport> saveProject(TProjectDocument& doc, const std::string& path, const ProjectEnv& env,
                                      Prompt& prompt) {
    const fs::path file(path);
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directory(file.parent_path(), ec);  // one level; failure shows below

    // Brings Config in line with what projectToIni writes. This happens before the write, so it
    // holds even when the save then fails.
    doc.Config.IsIncludeFlash = doc.counts().IsIncludeFlash;
    auto saved = projectToIni(doc).save(file);
    if (!saved) {
        shown(prompt, saved.error());
        return Error{saved.error()};
    }
    ProjectSaveReport report;
    report.cuts = std::move(saved->cuts);
    // An empty settings path switches registration off. By now the project is on disk, so a
    // failure to register is only noted in the report and the save still succeeds.
    if (!env.settingsFile.empty()) {
        const auto reg = registerProject(env.settingsFile, path);
        if (!reg) report.registerError = reg.error();
    }
    // Reached only once the file is written; after a failed save the document still counts as
    // modified.
    doc.Modified = false;
    return report;
}

// ---- load ------------------------------------------------------------------

Result<ProjectLoadInfo> loadProject(TProjectDocument& doc, const std::string& path, LoadTask task,
                                    const ProjectEnv& env, Prompt& prompt) {
    // A missing file loads as an empty IniFile, so it does not end here but is turned away by the
    // identity check as not being a project file.
    auto loaded = IniFile::load(path);
    if (!loaded) {
        doc.Modified = false;
        shown(prompt, loaded.error());
        return Error{loaded.error()};
    }
    return loadProject(doc, *loaded, path, task, env, prompt);
}

Result<ProjectLoadInfo> loadProject(TProjectDocument& doc, const IniFile& ini, const std::string& path,
                                    LoadTask task, const ProjectEnv& env, Prompt& prompt) {
    ProjectLoadInfo info;

    // A rejection is a successful Result whose outcome says Rejected, so callers must look at
    // outcome as well as at the error. Config and the lists are untouched.
    if (ini.readString(kAppInfo, "App", "") != kAppIdentity) {
        prompt.message(MessageKind::Information, std::string(kMsgNotProjectFile));
        info.outcome = LoadOutcome::Rejected;
        doc.Modified = false;
        return info;
    }
    if (ini.readString(kAppInfo, "Ver", "") != kFormatVersion) {
        prompt.message(MessageKind::Information, std::string(kMsgWrongVersion));
        info.outcome = LoadOutcome::Rejected;
        doc.Modified = false;
        return info;
    }

    // Comes after both rejections, so busy is switched on only where BusyOff will switch it off
    // again.
    if (env.setBusy) env.setBusy(true);
    struct BusyOff {
        const ProjectEnv& env;
        TProjectDocument& doc;
        // Runs on each way out from here on, error returns included. It has to clear Modified at
        // the very end, because appendMedia and addSound set it while the lists are being filled.
        ~BusyOff() {
            doc.Modified = false;
            if (env.setBusy) env.setBusy(false);
        }
    } busyOff{env, doc};

    // The other tasks need only the author and the description, so they leave Config and the lists
    // alone. For distribution "a/saver.qvp" gives the output file "a/saver.scr".
    if (task != LoadTask::ChangePrj) {
        info.Author = ini.readString(kAppInfo, "Author", "");
        info.AppDsp = ini.readText(kAppDsp);
        if (task == LoadTask::DistributePrj) info.OutputFile = replaceExtension(path, ".scr");
        return info;
    }

    // Made absolute first, so a project opened by a bare file name still has a folder to resolve
    // its references against.
    const fs::path base = fs::absolute(fs::path(path)).parent_path();
    Reader r(ini);

    auto& c = doc.Config;
    // One set of defaults for all the reads below. They go straight into doc.Config without a
    // rollback, so after a failure Config is a mix of new and old values.
    const auto dc = missingKeyConfig(env.programDir, path);
    c.ProjectFile = path;
    r.text(kAppInfo, "Author", c.Author, dc.Author);
    r.multiLine(kAppDsp, c.AppDsp);
    r.enumeration(kBackground, "BgStyle", c.BgStyle, dc.BgStyle);
    r.color(kBackground, "BgSolidColor", c.BgSolidColor, dc.BgSolidColor);
    r.color(kBackground, "BgGradientFromColor", c.BgGradientFromColor, dc.BgGradientFromColor);
    r.color(kBackground, "BgGradientToColor", c.BgGradientToColor, dc.BgGradientToColor);
    r.enumeration(kBackground, "BgGradientDirection", c.BgGradientDirection, dc.BgGradientDirection);
    r.text(kBackground, "BgPatternString", c.BgPatternString, dc.BgPatternString);
    r.text(kBackground, "BgUserPatternString", c.BgUserPatternString, dc.BgUserPatternString);
    r.text(kBackground, "BgPicture", c.BgPicture, dc.BgPicture);
    r.enumeration(kBackground, "BgPictureMode", c.BgPictureMode, dc.BgPictureMode);
    r.enumeration(kBackground, "BgBgpStyle", c.BgBgpStyle, dc.BgBgpStyle);
    r.boolean(kBackground, "BgBgpFixHor", c.BgBgpFixHor, dc.BgBgpFixHor);
    r.boolean(kBackground, "BgBgpFixVer", c.BgBgpFixVer, dc.BgBgpFixVer);
    r.boolean(kSettings, "IsUseGeneral", c.IsUseGeneral, dc.IsUseGeneral);
    r.boolean(kSettings, "IsUseBanner", c.IsUseBanner, dc.IsUseBanner);
    r.boolean(kSettings, "IsUsePreview", c.IsUsePreview, dc.IsUsePreview);
    r.boolean(kSettings, "IsUseSplash", c.IsUseSplash, dc.IsUseSplash);
    r.text(kSettings, "YourURL", c.YourURL, dc.YourURL);
    r.multiLine(kReadme, c.SettingsReadmeFile);
    r.text(kSettings, "BannerFile", c.BannerFile, dc.BannerFile);
    r.text(kSettings, "BannerTips", c.BannerTips, dc.BannerTips);
    r.text(kSettings, "BannerURL", c.BannerURL, dc.BannerURL);
    r.text(kSettings, "DesktopPreviewFile", c.DesktopPreviewFile, dc.DesktopPreviewFile);
    r.text(kSettings, "SplashFile", c.SplashFile, dc.SplashFile);
    r.boolean(kSettings, "IsPicRamOrder", c.IsPicRamOrder, dc.IsPicRamOrder);
    r.boolean(kSettings, "IsSndPlayAll", c.IsSndPlayAll, dc.IsSndPlayAll);
    r.boolean(kSettings, "IsSndRamOrder", c.IsSndRamOrder, dc.IsSndRamOrder);
    r.boolean(kSettings, "IsSndLoopOne", c.IsSndLoopOne, dc.IsSndLoopOne);
    r.boolean(kSettings, "IsSndMute", c.IsSndMute, dc.IsSndMute);
    r.boolean(kSettings, "IsIncludeFlash", c.IsIncludeFlash, dc.IsIncludeFlash);
    // These are the configuration's file references. They become absolute in memory, so the next
    // save writes absolute paths even where the file held relative ones.
    for (auto* file : {&c.BgPicture, &c.BannerFile, &c.DesktopPreviewFile, &c.SplashFile})
        *file = resolveAgainst(base, std::move(*file));
    // One check is enough for all the reads above, because Reader skips whatever follows the first
    // failure.
    if (r.failed()) {
        shown(prompt, r.error());
        return Error{r.error()};
    }
    // The background page parses the pattern string as soon as it gets it.
    if (auto pattern = parsePatternString(c.BgPatternString); !pattern) {
        // Only a malformed pattern ends up here; a text without "|" is a success that holds no
        // pattern.
        shown(prompt, pattern.error());
        return Error{pattern.error()};
    }

    const auto picCount = mediaCount(ini);
    const auto dm = missingKeyMediaData(env.captionFont);
    for (std::int64_t n = 1; n <= picCount; ++n) {
        // Called before the entry is appended, so handlers that run here see only records that
        // have been read to the end.
        if (env.processMessages) env.processMessages();
        const auto s = picSection(static_cast<std::size_t>(n));
        const auto file = resolveAgainst(base, ini.readString(s, "PicFileName", ""));
        // The entry joins the list before its values are read, and d fills the record in place. If
        // a colour fails below, this partly read entry stays in the list along with the earlier
        // ones.
        auto& d = doc.appendMedia(file, dm);
        d.PicFileName = file;
        r.integer(s, "MediaStyle", d.MediaStyle, dm.MediaStyle);
        r.multiLine(s + "Caption", d.Caption);
        r.font(s, "CapFont", d.CapFont, dm.CapFont);
        r.enumeration(s, "CapPos", d.CapPos, dm.CapPos);
        r.real(s, "CapPosHor", d.CapPosHor, dm.CapPosHor);
        r.real(s, "CapPosVer", d.CapPosVer, dm.CapPosVer);
        r.enumeration(s, "PicPos", d.PicPos, dm.PicPos);
        r.real(s, "PicPosHor", d.PicPosHor, dm.PicPosHor);
        r.real(s, "PicPosVer", d.PicPosVer, dm.PicPosVer);
        r.enumeration(s, "PicSize", d.PicSize, dm.PicSize);
        r.real(s, "PicSizeHor", d.PicSizeHor, dm.PicSizeHor);
        r.real(s, "PicSizeVer", d.PicSizeVer, dm.PicSizeVer);
        r.enumeration(s, "PicSizeRef", d.PicSizeRef, dm.PicSizeRef);
        // Both kinds of keys are read whatever MediaStyle says; those the writer left out take the
        // missing-key values.
        r.boolean(s, "Masked", d.Masked, dm.Masked);
        r.integer(s, "MaskedIndex", d.MaskedIndex, dm.MaskedIndex, 0, 10);
        r.text(s, "MaskedFileName", d.MaskedFileName, dm.MaskedFileName);
        r.integer(s, "Opacity", d.Opacity, dm.Opacity, 0, 255);
        r.integer(s, "ShowInStyle", d.ShowInStyle, dm.ShowInStyle, -1, engine::kMaxTransitionStyle);
        r.integer(s, "ShowOutStyle", d.ShowOutStyle, dm.ShowOutStyle, -1, engine::kMaxTransitionStyle);
        r.integer(s, "ShowSpeed", d.ShowSpeed, dm.ShowSpeed, 1, 50);
        r.boolean(s, "IsPicFloat", d.IsPicFloat, dm.IsPicFloat);
        r.integer(s, "FloatSpeed", d.FloatSpeed, dm.FloatSpeed, 1, 50);
        r.boolean(s, "IsClsBeforeNext", d.IsClsBeforeNext, dm.IsClsBeforeNext);
        // Values outside a range take the default here too: PicInterval=1000 gives 5.
        r.integer(s, "PicInterval", d.PicInterval, dm.PicInterval, 0, 999);
        r.boolean(s, "Shaped", d.Shaped, dm.Shaped);
        r.integer(s, "ShapedIndex", d.ShapedIndex, dm.ShapedIndex, 0, 10);
        r.text(s, "ShapedFileName", d.ShapedFileName, dm.ShapedFileName);
        r.integer(s, "RepeatTimes", d.RepeatTimes, dm.RepeatTimes);
        r.boolean(s, "IsSuspendBgMusic", d.IsSuspendBgMusic, dm.IsSuspendBgMusic);
        r.boolean(s, "IsFlashMouse", d.IsFlashMouse, dm.IsFlashMouse);
        r.integer(s, "VideoOW", d.VideoOW, dm.VideoOW);
        r.integer(s, "VideoOH", d.VideoOH, dm.VideoOH);
        // Empty names stay empty, which counts() relies on to leave out masks and shapes without a
        // file.
        d.MaskedFileName = resolveAgainst(base, std::move(d.MaskedFileName));
        d.ShapedFileName = resolveAgainst(base, std::move(d.ShapedFileName));
        // Checked once per record, so the loop ends with the first bad one and no sounds are
        // loaded.
        if (r.failed()) {
            shown(prompt, r.error());
            return Error{r.error()};
        }
    }

    const auto sndCount = soundCount(ini);
    for (std::int64_t k = 1; k <= sndCount; ++k) {
        if (env.processMessages) env.processMessages();
        // Text reads cannot fail, so Reader is not needed. A gap in the numbering adds an entry
        // with an empty path, which keeps later sounds at their positions.
        doc.addSound(resolveAgainst(base, ini.readString(kSnd, "SndFileName" + std::to_string(k), "")));
    }
    return info;
}

// ---- pattern strings -------------------------------------------------------

Result<std::optional<PatternString>> parsePatternString(std::string_view s) {
    const auto bar = s.find('|');
    if (bar == std::string_view::npos) return std::optional<PatternString>{};
    PatternString p;
    p.name = s.substr(0, bar);
    std::vector<std::string_view> items;
    auto rest = s.substr(bar + 1);
    for (;;) {
        const auto comma = rest.find(',');
        // Without a comma the whole remainder is taken, so there is at least one item even after a
        // bare "|". Empty items are kept and fail as integers below.
        items.push_back(rest.substr(0, comma));
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    for (std::size_t i = 0; i < 7; ++i) {
        // Items are checked in order and the first problem is the one reported: "X|1,2" fails with
        // index 2. Items after the seventh are ignored.
        if (i >= items.size()) return Error{"List index out of bounds (" + std::to_string(i) + ")"};
        const auto v = parseInteger(items[i]);
        if (!v) return Error{invalidIntegerMessage(items[i])};
        if (i < 3) {
            // The first three items must lie in 0 to 40, both included; 41 gives "List index out
            // of bounds (41)".
            if (*v < 0 || *v > 40) return Error{"List index out of bounds (" + std::to_string(*v) + ")"};
            p.operations[i] = *v;
        } else {
            // Items 3 to 6 land in params 0 to 3 and may be any 32-bit integer.
            p.params[i - 3] = *v;
        }
    }
    return std::optional<PatternString>(std::move(p));
}

// ---- known projects --------------------------------------------------------

std::vector<std::string> listProjects(const IniFile& settings) {
    std::vector<std::string> list;
    for (auto& [n, value] : projectEntries(settings, projectCount(settings)))
        if (value != "None") list.push_back(value);
    return list;
}

Result<std::vector<std::string>> listProjects(const fs::path& settingsFile) {
    auto ini = IniFile::load(settingsFile);
    if (!ini) return Error{ini.error()};
    return listProjects(*ini);
}

// Returns false and changes nothing when the path is already listed, ignoring ASCII case.
bool registerProject(IniFile& settings, std::string_view path) {
    const auto n = projectCount(settings);
    for (const auto& [k, value] : projectEntries(settings, n))
        if (equalsNoCase(value, path)) return false;
    // The new entry takes the number after the count, not the first gap. A leftover key with that
    // number was outside the count until now, and its value is replaced.
    settings.writeInteger(kProjects, "PrjCount", n + 1);
    settings.writeString(kProjects, "Project" + std::to_string(n + 1), path);
    return true;
}

Status registerProject(const fs::path& settingsFile, std::string_view path) {
    auto ini = IniFile::load(settingsFile);
    if (!ini) return Error{ini.error()};
    // A path already listed is a success without a write, so saving the same project again leaves
    // the settings file alone.
    if (!registerProject(*ini, path)) return Status::success();
    auto saved = ini->save(settingsFile);
    if (!saved) return Error{saved.error()};
    return Status::success();
}

// Keeps the other projects and numbers them anew from 1: with A, None and B listed, removing A
// leaves PrjCount=1 and Project1=B. The comparison is exact, letter case included.
void unlistProject(IniFile& settings, std::string_view path) {
    std::vector<std::string> kept;
    for (auto& [n, value] : projectEntries(settings, projectCount(settings)))
        if (value != "None" && value != path) kept.push_back(std::move(value));
    // The values were collected first because this drops the whole section. Without it, old keys
    // with higher numbers would remain behind the shorter list.
    settings.eraseSection(kProjects);
    settings.writeInteger(kProjects, "PrjCount", static_cast<std::int64_t>(kept.size()));
    for (std::size_t i = 0; i < kept.size(); ++i)
        settings.writeString(kProjects, "Project" + std::to_string(i + 1), kept[i]);
}

// Saves even when the path was not listed, since the renumbering may still have closed gaps or
// dropped "None" entries.
Status unlistProject(const fs::path& settingsFile, std::string_view path) {
    auto ini = IniFile::load(settingsFile);
    if (!ini) return Error{ini.error()};
    unlistProject(*ini, path);
    auto saved = ini->save(settingsFile);
    if (!saved) return Error{saved.error()};
    return Status::success();
}

}  // namespace qv::project
