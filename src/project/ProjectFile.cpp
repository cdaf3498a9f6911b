/*
 * Turns project documents into INI data and back, and keeps the numbered list of known projects in
 * a settings file. Two field tables drive both directions: projectToIni walks them to write and
 * loadProject walks them to read, so a setting added to a table is saved and loaded alike. Saving
 * goes from the document through projectToIni to disk, and then the path is registered. Loading
 * checks identity and version first, then reads the configuration, the media and the sounds in
 * that order, straight into the caller's document, so an error midway leaves it partly filled.
 */
#include "project/ProjectFile.h"

#include <algorithm>
#include <map>
#include <system_error>

namespace qv::project {

namespace {

using schema::field;
using schema::Field;

// A relative file reference is taken relative to the project's folder.
std::string resolveAgainst(const fs::path& base, std::string value) {
    // An empty value has to stay empty: joined with the base it would become the project folder
    // itself and look like a chosen file.
    if (value.empty() || isAbsolutePath(value)) return value;
    // Purely textual, so the file need not exist. With base /work/demo, "../pics/a.jpg" becomes
    // /work/pics/a.jpg.
    return (base / fs::path(value)).lexically_normal().string();
}

// A dot counts as the start of an extension only when it lies after the last separator. "demo.qvp"
// with ".scr" gives "demo.scr", while "my.dir/demo" has its dot at 2 and its separator at 6, so
// ".scr" is appended to the whole path.
std::string replaceExtension(std::string_view path, std::string_view ext) {
    const auto nameStart = path.find_last_of("\\/:");
    const auto dot = path.rfind('.');
    const bool hasExt = dot != std::string_view::npos && (nameStart == std::string_view::npos || dot > nameStart);
    std::string r(hasExt ? path.substr(0, dot) : path);
    r.append(ext);
    return r;
}

// The project's settings in the order the file holds them ([AppInfo] also
// holds the identity and the counts, written around these).
constexpr std::array<Field<TSSConfig>, 31> kConfigFields = {
    field<schema::Author, &TSSConfig::Author>(),
    field<schema::AppDsp, &TSSConfig::AppDsp>(),
    field<schema::BgStyle, &TSSConfig::BgStyle>(),
    field<schema::BgSolidColor, &TSSConfig::BgSolidColor>(),
    field<schema::BgGradientFromColor, &TSSConfig::BgGradientFromColor>(),
    field<schema::BgGradientToColor, &TSSConfig::BgGradientToColor>(),
    field<schema::BgGradientDirection, &TSSConfig::BgGradientDirection>(),
    field<schema::BgPatternString, &TSSConfig::BgPatternString>(),
    field<schema::BgUserPatternString, &TSSConfig::BgUserPatternString>(),
    field<schema::BgPicture, &TSSConfig::BgPicture>(),
    field<schema::BgPictureMode, &TSSConfig::BgPictureMode>(),
    field<schema::BgBgpStyle, &TSSConfig::BgBgpStyle>(),
    field<schema::BgBgpFixHor, &TSSConfig::BgBgpFixHor>(),
    field<schema::BgBgpFixVer, &TSSConfig::BgBgpFixVer>(),
    field<schema::IsUseGeneral, &TSSConfig::IsUseGeneral>(),
    field<schema::IsUseBanner, &TSSConfig::IsUseBanner>(),
    field<schema::IsUsePreview, &TSSConfig::IsUsePreview>(),
    field<schema::IsUseSplash, &TSSConfig::IsUseSplash>(),
    field<schema::IsPicRamOrder, &TSSConfig::IsPicRamOrder>(),
    field<schema::IsSndPlayAll, &TSSConfig::IsSndPlayAll>(),
    field<schema::IsSndRamOrder, &TSSConfig::IsSndRamOrder>(),
    field<schema::IsSndLoopOne, &TSSConfig::IsSndLoopOne>(),
    field<schema::IsSndMute, &TSSConfig::IsSndMute>(),
    field<schema::YourURL, &TSSConfig::YourURL>(),
    field<schema::BannerFile, &TSSConfig::BannerFile>(),
    field<schema::BannerTips, &TSSConfig::BannerTips>(),
    field<schema::BannerURL, &TSSConfig::BannerURL>(),
    field<schema::DesktopPreviewFile, &TSSConfig::DesktopPreviewFile>(),
    field<schema::SplashFile, &TSSConfig::SplashFile>(),
    field<schema::IsIncludeFlash, &TSSConfig::IsIncludeFlash>(),
    field<schema::SettingsReadmeFile, &TSSConfig::SettingsReadmeFile>(),
};

// One media's keys in the order [PicN] holds them. The caption goes to a
// section of its own, [PicNCaption]; it is created while [PicN] is being
// filled and still follows it in the file.
constexpr std::array<Field<TPicData>, 33> kMediaFields = {
    field<schema::MediaStyle, &TPicData::MediaStyle>(),
    field<schema::PicFileName, &TPicData::PicFileName>(),
    field<schema::Caption, &TPicData::Caption>(),
    field<schema::CapPos, &TPicData::CapPos>(),
    field<schema::CapPosHor, &TPicData::CapPosHor>(),
    field<schema::CapPosVer, &TPicData::CapPosVer>(),
    field<schema::CapFont, &TPicData::CapFont>(),
    field<schema::PicSize, &TPicData::PicSize>(),
    field<schema::PicSizeHor, &TPicData::PicSizeHor>(),
    field<schema::PicSizeVer, &TPicData::PicSizeVer>(),
    field<schema::PicSizeRef, &TPicData::PicSizeRef>(),
    field<schema::PicPos, &TPicData::PicPos>(),
    field<schema::PicPosHor, &TPicData::PicPosHor>(),
    field<schema::PicPosVer, &TPicData::PicPosVer>(),
    field<schema::IsClsBeforeNext, &TPicData::IsClsBeforeNext>(),
    field<schema::Masked, &TPicData::Masked>(),
    field<schema::MaskedIndex, &TPicData::MaskedIndex>(),
    field<schema::MaskedFileName, &TPicData::MaskedFileName>(),
    field<schema::Opacity, &TPicData::Opacity>(),
    field<schema::ShowInStyle, &TPicData::ShowInStyle>(),
    field<schema::ShowOutStyle, &TPicData::ShowOutStyle>(),
    field<schema::ShowSpeed, &TPicData::ShowSpeed>(),
    field<schema::IsPicFloat, &TPicData::IsPicFloat>(),
    field<schema::FloatSpeed, &TPicData::FloatSpeed>(),
    field<schema::PicInterval, &TPicData::PicInterval>(),
    field<schema::Shaped, &TPicData::Shaped>(),
    field<schema::ShapedIndex, &TPicData::ShapedIndex>(),
    field<schema::ShapedFileName, &TPicData::ShapedFileName>(),
    field<schema::RepeatTimes, &TPicData::RepeatTimes>(),
    field<schema::IsSuspendBgMusic, &TPicData::IsSuspendBgMusic>(),
    field<schema::IsFlashMouse, &TPicData::IsFlashMouse>(),
    field<schema::VideoOW, &TPicData::VideoOW>(),
    field<schema::VideoOH, &TPicData::VideoOH>(),
};

// A missing reference to a picture that has a default names that picture in
// the program's res/default folder.
template <typename R, std::size_t N>
void defaultPictures(const std::array<Field<R>, N>& fields, const IniFile& ini, std::string_view programDir,
                     R& record) {
    // The test is whether the key is present, not whether its value is empty, so a picture the
    // user cleared on purpose stays cleared. programDir has to end with a separator because "res"
    // is appended directly.
    for (const auto& f : fields)
        if (f.file && !f.key->defaultPicture.empty() && !schema::present(ini, *f.key))
            *f.file(record) = std::string(programDir) + "res" + pathSeparator() + "default" + pathSeparator() +
                              std::string(f.key->defaultPicture);
}

// File references read from a project are taken relative to its folder.
template <typename R, std::size_t N>
void resolveFiles(const std::array<Field<R>, N>& fields, const fs::path& base, R& record) {
    // Fields without a file accessor are skipped. The string is moved out and assigned back, and
    // absolute paths come through unchanged, so running this twice on a record does no harm.
    for (const auto& f : fields)
        if (f.file) *f.file(record) = resolveAgainst(base, std::move(*f.file(record)));
}

// "Project<n>" keys numbered 1..count, by number, first occurrence each.
std::map<std::int64_t, std::string> projectEntries(const IniFile& settings, std::int64_t count) {
    // The ordered map gives callers the entries by number whatever their order in the file.
    // Numbers may have gaps.
    std::map<std::int64_t, std::string> entries;
    const auto prefix = schema::Project.name;
    for (const auto& line : settings.sectionLines(schema::kProjects)) {
        const auto eq = line.find('=');
        // Requiring "=" to lie beyond the prefix guarantees at least one character for digits[0]
        // below.
        if (eq == std::string::npos || eq <= prefix.size() ||
            !equalsNoCase(std::string_view(line).substr(0, prefix.size()), prefix))
            continue;
        const auto digits = std::string_view(line).substr(prefix.size(), eq - prefix.size());
        // A leading zero is refused, so "01" can't pass for entry 1. The limit of ten digits keeps
        // std::stoll within range, since it would throw on overflow.
        if (digits[0] == '0' || digits.size() > 10 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const auto n = std::stoll(std::string(digits));
        // emplace leaves an existing entry alone, which is what makes the first of two equal
        // numbers win.
        if (n >= 1 && n <= count) entries.emplace(n, line.substr(eq + 1));
    }
    return entries;
}

// A negative stored count is read as 0, so registerProject then starts numbering at 1.
std::int64_t projectCount(const IniFile& settings) {
    return std::max<std::int64_t>(0, schema::readInteger(settings, schema::PrjCount));
}

// Reports an error to the user; callers also return the same text, so code further up should not
// show it again.
void shown(Prompt& prompt, const std::string& error) { prompt.message(MessageKind::Error, error); }

}  // namespace

// The bound is the highest section number found, not how many sections there are, so a gap in the
// numbering doesn't cut off the media after it.
std::int32_t mediaCount(const IniFile& ini) {
    return boundedCount(schema::readInteger(ini, schema::PicCount),
                        ini.highestSectionIndex(schema::kPic, schema::Caption.name));
}

std::int32_t soundCount(const IniFile& ini) {
    return boundedCount(schema::readInteger(ini, schema::SndCount),
                        ini.highestKeyIndex(schema::kSnd, {schema::SndFileName.name}));
}

// Runs the normal field reader over an empty INI, so that defaults come from the same schema path
// as a real load. The new-project values are set first, and the default pictures come last because
// they depend on programDir.
TSSConfig missingKeyConfig(std::string_view programDir, std::string_view projectFile) {
    TSSConfig c = newProjectConfig(programDir);
    c.ProjectFile = projectFile;
    const IniFile none;
    schema::FieldReader r(none, schema::BadColour::Stops);
    schema::readFields(r, kConfigFields, 0, c);
    defaultPictures(kConfigFields, none, programDir, c);
    return c;
}

// The same approach for a media record. The section number 1 has no influence here, because the
// INI is empty; captionFont goes to the reader as its font.
TPicData missingKeyMediaData(const gfx::Font& captionFont) {
    TPicData d;
    const IniFile none;
    schema::FieldReader r(none, schema::BadColour::Stops, captionFont);
    schema::readFields(r, kMediaFields, 1, d);
    return d;
}

// The comparison is exact, including case: "changeprj" gives nullopt.
std::optional<LoadTask> loadTaskFromName(std::string_view name) {
    if (name == "ChangePrj") return LoadTask::ChangePrj;
    if (name == "DistributePrj") return LoadTask::DistributePrj;
    if (name == "DeletePrj") return LoadTask::DeletePrj;
    return std::nullopt;
}

// ---- save ------------------------------------------------------------------

IniFile projectToIni(const TProjectDocument& doc) {
    // The flag is set on a copy of the configuration, since doc is const and its stored
    // IsIncludeFlash may be out of date.
    const auto counts = doc.counts();
    TSSConfig c = doc.Config;
    c.IsIncludeFlash = counts.IsIncludeFlash;
    IniFile ini;
    schema::write(ini, schema::App, 0, kAppIdentity);
    schema::write(ini, schema::Ver, 0, kFormatVersion);
    schema::writeFields(ini, kConfigFields, 0, c);
    // The counts end [AppInfo], after the author.
    schema::write(ini, schema::PicCount, 0, counts.PicCount);
    schema::write(ini, schema::MskCount, 0, counts.MskCount);
    schema::write(ini, schema::ShpCount, 0, counts.ShpCount);
    schema::write(ini, schema::SndCount, 0, counts.SndCount);

    // Sections are numbered from 1 while the vector counts from 0: Medias[0] goes to [Pic1]. Each
    // item must own a record, as Data is dereferenced without a test.
    for (std::size_t i = 0; i < doc.Medias.size(); ++i) {
        const auto& d = *doc.Medias[i].Data;
        schema::writeFields(ini, kMediaFields, static_cast<int>(i + 1), d, d.MediaStyle);
    }
    for (std::size_t k = 0; k < doc.Sounds.size(); ++k)
        schema::write(ini, schema::SndFileName, static_cast<int>(k + 1), doc.Sounds[k].path());
    return ini;
}

Result<ProjectSaveReport> saveProject(TProjectDocument& doc, const std::string& path, const ProjectEnv& env,
                                      Prompt& prompt) {
    const fs::path file(path);
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directory(file.parent_path(), ec);  // one level; failure shows below

    // Set before writing, so the document in memory agrees with its lists even when the save then
    // fails.
    doc.Config.IsIncludeFlash = doc.counts().IsIncludeFlash;
    auto saved = projectToIni(doc).save(file);
    // Returning here, ahead of registration and the clearing of Modified, keeps a failed save from
    // being listed or taken for a saved state.
    if (!saved) {
        shown(prompt, saved.error());
        return Error{saved.error()};
    }
    ProjectSaveReport report;
    report.cuts = std::move(saved->cuts);
    // A failure to register is put in the report and doesn't fail the save, because the project
    // itself is already on disk.
    if (!env.settingsFile.empty()) {
        const auto reg = registerProject(env.settingsFile, path);
        if (!reg) report.registerError = reg.error();
    }
    doc.Modified = false;
    return report;
}

// ---- load ------------------------------------------------------------------

Result<ProjectLoadInfo> loadProject(TProjectDocument& doc, const std::string& path, LoadTask task,
                                    const ProjectEnv& env, Prompt& prompt) {
    // Handles just the reading from disk; the checks and the task itself are in the overload that
    // takes an IniFile.
    auto loaded = IniFile::load(path);
    if (!loaded) {
        doc.Modified = false;
        shown(prompt, loaded.error());
        return Error{loaded.error()};
    }
    return loadProject(doc, *loaded, path, task, env, prompt);
}

Result<ProjectLoadInfo> loadProject(TProjectDocument& doc, const IniFile& ini, const std::string& path, LoadTask task,
                                    const ProjectEnv& env, Prompt& prompt) {
    ProjectLoadInfo info;

    // Identity and version are tested before the busy cursor goes on and before the document's
    // contents are touched. These early returns therefore clear Modified themselves.
    if (schema::readText(ini, schema::App) != kAppIdentity) {
        prompt.message(MessageKind::Information, std::string(kMsgNotProjectFile));
        info.outcome = LoadOutcome::Rejected;
        doc.Modified = false;
        return info;
    }
    if (schema::readText(ini, schema::Ver) != kFormatVersion) {
        prompt.message(MessageKind::Information, std::string(kMsgWrongVersion));
        info.outcome = LoadOutcome::Rejected;
        doc.Modified = false;
        return info;
    }

    // From here on the guard's destructor does the cleanup on every way out, early error returns
    // included. It clears Modified at the very end, whatever filling the document did to the flag.
    // It holds references, so env and doc must outlive this call.
    if (env.setBusy) env.setBusy(true);
    struct BusyOff {
        const ProjectEnv& env;
        TProjectDocument& doc;
        ~BusyOff() {
            doc.Modified = false;
            if (env.setBusy) env.setBusy(false);
        }
    } busyOff{env, doc};

    // Distribute and delete need a few texts, not the document, so they return here with the
    // configuration and lists unchanged. For "demo.qvp" the distribute task gets "demo.scr".
    if (task != LoadTask::ChangePrj) {
        // What the file holds: these tasks show the author as written.
        info.Author = schema::present(ini, schema::Author) ? schema::readText(ini, schema::Author) : "";
        info.AppDsp = schema::readLines(ini, schema::AppDsp);
        if (task == LoadTask::DistributePrj) info.OutputFile = replaceExtension(path, ".scr");
        return info;
    }

    // Made absolute first because path may itself be relative; otherwise the resolved references
    // would depend on the current directory at the time of use.
    const fs::path base = fs::absolute(fs::path(path)).parent_path();
    // One reader serves the configuration and all media, and failed() is checked after each
    // record.
    schema::FieldReader r(ini, schema::BadColour::Stops, env.captionFont);

    auto& c = doc.Config;
    c.ProjectFile = path;
    schema::readFields(r, kConfigFields, 0, c);
    if (!r.failed()) defaultPictures(kConfigFields, ini, env.programDir, c);
    // Done before the failure check, so configuration values that stay in the document after an
    // error have their references resolved too. Default pictures are filled in before this step,
    // and an absolute programDir leaves them unaffected by it.
    resolveFiles(kConfigFields, base, c);
    if (r.failed()) {
        shown(prompt, r.error());
        return Error{r.error()};
    }
    // The background page parses the pattern string as soon as it gets it.
    if (auto pattern = parsePatternString(c.BgPatternString); !pattern) {
        shown(prompt, pattern.error());
        return Error{pattern.error()};
    }

    const auto picCount = mediaCount(ini);
    // Built once and copied into each new entry, so keys absent from a [PicN] section start from
    // the missing-key values.
    const auto dm = missingKeyMediaData(env.captionFont);
    for (int n = 1; n <= picCount; ++n) {
        // Message handlers that run here see a partly loaded document. The call comes before this
        // round's record reference is taken.
        if (env.processMessages) env.processMessages();
        // The name is read ahead of the other fields because appendMedia needs it for the list
        // entry. readFields then reads the keys into the record, whose file references are
        // resolved separately.
        const auto file = resolveAgainst(base, schema::readText(ini, schema::PicFileName, n));
        auto& d = doc.appendMedia(file, dm);
        schema::readFields(r, kMediaFields, n, d);
        resolveFiles(kMediaFields, base, d);
        // The media that failed has already been appended and stays in the list with what was read
        // of it.
        if (r.failed()) {
            shown(prompt, r.error());
            return Error{r.error()};
        }
    }

    const auto sndCount = soundCount(ini);
    for (int k = 1; k <= sndCount; ++k) {
        if (env.processMessages) env.processMessages();
        doc.addSound(resolveAgainst(base, schema::readText(ini, schema::SndFileName, k)));
    }
    return info;
}

// ---- pattern strings -------------------------------------------------------

Result<std::optional<PatternString>> parsePatternString(std::string_view s) {
    // Splits at the first "|". For "Mix|1,2,3,4,5,6,7" the name is "Mix", the operations are 1, 2,
    // 3 and the parameters 4, 5, 6, 7.
    const auto bar = s.find('|');
    if (bar == std::string_view::npos) return std::optional<PatternString>{};
    PatternString p;
    p.name = s.substr(0, bar);
    std::vector<std::string_view> items;
    auto rest = s.substr(bar + 1);
    for (;;) {
        const auto comma = rest.find(',');
        items.push_back(rest.substr(0, comma));
        // Must come before remove_prefix: with no comma left, npos + 1 wraps to 0 and the loop
        // would never end.
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    // Items after the seventh are ignored. Too few items fail at the first missing index:
    // "Mix|1,2" passes 0 and 1, then reports index 2.
    for (std::size_t i = 0; i < 7; ++i) {
        if (i >= items.size()) return Error{"List index out of bounds (" + std::to_string(i) + ")"};
        const auto v = parseInteger(items[i]);
        if (!v) return Error{invalidIntegerMessage(items[i])};
        // Only the three operations have a range; the parameters may be any integer that parses.
        if (i < 3) {
            if (*v < 0 || *v > 40) return Error{"List index out of bounds (" + std::to_string(*v) + ")"};
            p.operations[i] = *v;
        } else {
            p.params[i - 3] = *v;
        }
    }
    return std::optional<PatternString>(std::move(p));
}

// ---- known projects --------------------------------------------------------

std::vector<std::string> listProjects(const IniFile& settings) {
    // Entries holding exactly "None" are placeholders and are left out, so a position in the
    // result need not match the entry's number.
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

bool registerProject(IniFile& settings, std::string_view path) {
    // The new entry takes the number after the stored count and doesn't fill gaps: with a count of
    // 3 and no second entry, the path becomes entry 4. When the path is already listed, settings
    // is left unchanged.
    const auto n = projectCount(settings);
    for (const auto& [k, value] : projectEntries(settings, n))
        if (equalsNoCase(value, path)) return false;
    schema::write(settings, schema::PrjCount, 0, n + 1);
    schema::write(settings, schema::Project, n + 1, path);
    return true;
}

Status registerProject(const fs::path& settingsFile, std::string_view path) {
    auto ini = IniFile::load(settingsFile);
    if (!ini) return Error{ini.error()};
    // An already listed path needs no write, so the settings file is not saved again and the call
    // still succeeds.
    if (!registerProject(*ini, path)) return Status::success();
    auto saved = ini->save(settingsFile);
    if (!saved) return Error{saved.error()};
    return Status::success();
}

// Collects the survivors, erases the section and writes it anew from 1. With A, None, B, C and a
// count of 4, removing B leaves a count of 2 with A as entry 1 and C as entry 2. Entries numbered
// above the stored count are not collected and so disappear as well.
void unlistProject(IniFile& settings, std::string_view path) {
    std::vector<std::string> kept;
    for (auto& [n, value] : projectEntries(settings, projectCount(settings)))
        if (value != "None" && value != path) kept.push_back(std::move(value));
    // Without the erase, old entries with numbers above the new count would remain. The kept
    // strings are already owned by the vector, so nothing refers to the erased section.
    settings.eraseSection(schema::kProjects);
    schema::write(settings, schema::PrjCount, 0, static_cast<std::int64_t>(kept.size()));
    for (std::size_t i = 0; i < kept.size(); ++i)
        schema::write(settings, schema::Project, static_cast<std::int64_t>(i + 1), kept[i]);
}

Status unlistProject(const fs::path& settingsFile, std::string_view path) {
    auto ini = IniFile::load(settingsFile);
    if (!ini) return Error{ini.error()};
    unlistProject(*ini, path);
    // Saves even when no entry matched, since gaps may have been closed and entries renumbered.
    auto saved = ini->save(settingsFile);
    if (!saved) return Error{saved.error()};
    return Status::success();
}

}  // namespace qv::project
