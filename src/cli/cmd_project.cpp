// quorvel project resave IN.qvp OUT.qvp
// quorvel project summary FILE.qvp
#include <array>
#include <ostream>
#include <string>

#include "cli/Command.h"
#include "cli/ProjectLoad.h"
#include "project/ProjectFile.h"

namespace qv::cli {

namespace {

using namespace qv::project;

// Two commands that share the project loader: resave writes a loaded project to a second file, and
// summary prints its settings, media and sounds as text. Both load into a TProjectDocument first
// and return 1 if that fails, so neither works on a half-read project. The helpers between them
// turn stored numbers and long texts into short words for summary. Wrong arguments return 2.
int resave(Context& ctx) {
    if (ctx.args.size() != 2) {
        ctx.err << "usage: quorvel project resave IN.qvp OUT.qvp\n";
        return 2;
    }
    TProjectDocument doc;
    if (!loadProjectFile(ctx, ctx.args[0], doc)) return 1;
    StreamPrompt prompt(ctx.err);
    const auto saved = saveProject(doc, ctx.args[1], commandEnv(ctx), prompt);
    if (!saved) return 1;
    // Cut lines do not make the save fail: the file is written, and each loss is only warned about
    // with the length the text had in memory.
    for (const auto& cut : saved->cuts)
        ctx.err << "warning: [" << cut.section << "] " << (cut.key.empty() ? "a text line" : cut.key)
                << " was cut to " << kIniMaxLine << " characters (" << cut.length << " in memory)\n";
    return 0;
}

// Shortens a text of several lines for one line of output: "Sea" stays "Sea", while "Sea" followed
// by "Sun" becomes "Sea ...". An empty text gives an empty string.
std::string firstLine(const std::string& text) {
    const auto lines = splitTextLines(text);
    if (lines.empty()) return {};
    return lines.size() == 1 ? lines[0] : lines[0] + " ...";
}

// Negative numbers mean a random choice and 0 means no transition; a real style is shown by its
// number, so 12 gives "12".
std::string styleName(int style) {
    if (style < 0) return "random";
    if (style == 0) return "none";
    return std::to_string(style);
}

// The two tables are indexed by the stored numbers, so their order is part of the meaning:
// direction 0 is "up" and 7 "vertical out", mode 0 is "centred" and 3 "smart tiled". Directions
// have to be 0 to 7 and modes 0 to 3.
std::string describeBackground(const TSSConfig& c) {
    static constexpr std::array<const char*, 8> kDirections = {"up",          "down",          "left",
                                                               "right",       "horizontal in", "horizontal out",
                                                               "vertical in", "vertical out"};
    static constexpr std::array<const char*, 4> kModes = {"centred", "stretched", "tiled", "smart tiled"};
    switch (c.BgStyle) {
        case engine::bsSolid: return "solid colour " + formatColor(c.BgSolidColor);
        case engine::bsGradient:
            return "gradient " + formatColor(c.BgGradientFromColor) + " to " + formatColor(c.BgGradientToColor) +
                   ", " + kDirections[c.BgGradientDirection];
        case engine::bsPattern: return "pattern " + c.BgPatternString;
        case engine::bsPicture:
            return std::string("picture ") + fileNamePart(c.BgPicture) + ", " + kModes[c.BgPictureMode];
        case engine::bsScreen: return "snapshot of the desktop";
    }
    // Reached when the stored style is none of the five above.
    return "unknown";
}

int summary(Context& ctx) {
    if (ctx.args.size() != 1) {
        ctx.err << "usage: quorvel project summary FILE.qvp\n";
        return 2;
    }
    TProjectDocument doc;
    if (!loadProjectFile(ctx, ctx.args[0], doc)) return 1;
    const auto& c = doc.Config;
    const auto counts = doc.counts();
    auto& out = ctx.out;
    // For sounds, the order is printed only when all are played; otherwise the line tells whether
    // the one picked is repeated. Muting is added in either case.
    out << "Project:     " << ctx.args[0] << '\n'
        << "Author:      " << c.Author << '\n'
        << "Description: " << firstLine(c.AppDsp) << '\n'
        << "Background:  " << describeBackground(c) << '\n'
        << "Media:       " << counts.PicCount << " (masked " << counts.MskCount << ", shaped " << counts.ShpCount
        << (c.IsPicRamOrder ? ", random order" : ", list order") << ")\n"
        << "Sounds:      " << counts.SndCount
        << (c.IsSndPlayAll ? (c.IsSndRamOrder ? " (play all, random order)" : " (play all, list order)")
                           : (c.IsSndLoopOne ? " (pick one, repeat it)" : " (pick one)"))
        << (c.IsSndMute ? ", muted" : "") << '\n';
    for (std::size_t i = 0; i < doc.Medias.size(); ++i) {
        const auto& m = doc.Medias[i];
        // Data is dereferenced without a test, so each entry in Medias needs one.
        const auto& d = *m.Data;
        out << "  " << i + 1 << ". ";
        if (d.MediaStyle == kMediaPicture) {
            out << "picture " << m.Name << ": in " << styleName(d.ShowInStyle) << ", out "
                << styleName(d.ShowOutStyle) << ", speed " << d.ShowSpeed << ", " << d.PicInterval << " s";
            if (d.IsPicFloat) out << ", floating";
        } else if (d.MediaStyle == kMediaVideo) {
            // Flash movies and videos share one media kind; the file name tells them apart.
            out << (isFlashFile(d.PicFileName) ? "flash " : "video ") << m.Name << ": " << d.VideoOW << "x"
                << d.VideoOH << ", plays " << d.RepeatTimes << "x";
        } else {
            out << "media of kind " << d.MediaStyle << ' ' << m.Name;
        }
        if (!d.Caption.empty()) out << ", caption \"" << firstLine(d.Caption) << '"';
        out << '\n';
    }
    for (std::size_t k = 0; k < doc.Sounds.size(); ++k)
        out << "  sound " << k + 1 << ": " << doc.Sounds[k].Name << '\n';
    return 0;
}

// The command name has two words, and args holds only what follows both, which is why resave
// expects two arguments and summary one.
const Registration resaveCommand({"project resave", "IN.qvp OUT.qvp",
                                  "load a project for changing and save it again to another file", resave});
const Registration summaryCommand({"project summary", "FILE.qvp", "print a short summary of a project", summary});

}  // namespace
}  // namespace qv::cli
