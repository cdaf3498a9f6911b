// quorvel build PROJECT.qvp -o OUT [--self-installing] [--target linux|windows] [--template PATH] [--force]
//               [--sign CERT.pfx [--sign-ca CA.pem]]
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <ostream>

#include "cli/Command.h"
#include "cli/ProjectLoad.h"
#include "cli/SaverSigning.h"
#include "media/DefaultPictures.h"
#include "media/PictureLoader.h"
#include "package/PackageBuilder.h"
#include "project/Prompt.h"

namespace qv::cli {
namespace {

namespace fs = std::filesystem;

// Messages go to the terminal; the overwrite question is answered by --force.
class BuildPrompt : public Prompt {
public:
    // Holds ctx by reference, so the Context has to outlive the prompt.
    BuildPrompt(Context& ctx, bool force) : ctx_(ctx), force_(force) {}
    void message(MessageKind kind, const std::string& text) override {
        (kind == MessageKind::Information ? ctx_.out : ctx_.err) << text << '\n';
    }
    using Prompt::ask;
    // The question and its default button are ignored: without --force the answer is no, with it
    // yes, so a build never waits for input here.
    bool ask(const std::string&, DefaultButton) override { return force_; }
    // Typed on the terminal with echo off; no terminal, no password.
    std::optional<std::string> askPassword(const std::string& question) override {
        // The terminal is opened by name, so the question still works when standard input or
        // output is redirected. O_CLOEXEC keeps the descriptor out of any program started
        // meanwhile.
        const int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
        if (tty < 0) return std::nullopt;
        termios old{};
        // Stays false when the settings cannot be read; echo is then neither switched off nor
        // restored, since old would hold nothing worth restoring.
        const bool echoOff = ::tcgetattr(tty, &old) == 0;
        if (echoOff) {
            // A copy is changed, so that old keeps the settings to put back after reading.
            termios quiet = old;
            quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            ::tcsetattr(tty, TCSAFLUSH, &quiet);
        }
        (void)!::write(tty, question.data(), question.size());
        // Filled one byte at a time up to the newline, which is not stored. A read that returns
        // anything but 1 (end of input or an error) leaves ended false, and what was typed so far
        // is dropped.
        std::string password;
        char c = 0;
        bool ended = false;
        while (::read(tty, &c, 1) == 1) {
            if (c == '\n') {
                ended = true;
                break;
            }
            password += c;
        }
        // Restored before any return below. The newline written next stands in for the Enter that
        // was not echoed.
        if (echoOff) ::tcsetattr(tty, TCSAFLUSH, &old);
        (void)!::write(tty, "\n", 1);
        ::close(tty);
        if (!ended) return std::nullopt;  // end of input: cancelled
        // Pressing Enter alone gives an empty string, which is a password; only std::nullopt means
        // that there was no answer.
        return password;
    }

private:
    Context& ctx_;
    bool force_;
};

// Checks everything that can be checked cheaply before the builder runs: arguments, their
// combinations, the project, the certificate and its password. Returns 2 for a wrong command line,
// 1 for a failure in the work and 0 on success.
int runBuild(Context& ctx) {
    std::string project, output, templ, certificate, trusted;
    bool selfInstalling = false, force = false;
    // Savers are built for the platform the tool runs on unless asked otherwise.
#ifdef _WIN32
    package::BuildTarget target = package::BuildTarget::Windows;
#else
    package::BuildTarget target = package::BuildTarget::Linux;
#endif
    // An option that takes a value advances i past it. When such an option comes last, it matches
    // no branch with a value and ends as an unexpected argument. A repeated option overwrites the
    // earlier value, but a second project name is refused.
    for (std::size_t i = 0; i < ctx.args.size(); ++i) {
        const std::string& a = ctx.args[i];
        if ((a == "-o" || a == "--template") && i + 1 < ctx.args.size()) {
            (a == "-o" ? output : templ) = ctx.args[++i];
        } else if ((a == "--sign" || a == "--sign-ca") && i + 1 < ctx.args.size()) {
            (a == "--sign" ? certificate : trusted) = ctx.args[++i];
        } else if (a == "--target" && i + 1 < ctx.args.size()) {
            const auto t = package::buildTargetFromName(ctx.args[++i]);
            if (!t) {
                // i already stands on the value here, so args[i] is the unknown name, while a
                // still refers to --target.
                ctx.err << "quorvel build: unknown target '" << ctx.args[i] << "' (linux or windows)\n";
                return 2;
            }
            target = *t;
        } else if (a == "--self-installing") {
            selfInstalling = true;
        } else if (a == "--force") {
            force = true;
        } else if (!a.empty() && a[0] != '-' && project.empty()) {
            project = a;
        } else {
            ctx.err << "quorvel build: unexpected argument '" << a << "'\n";
            return 2;
        }
    }
    if (project.empty() || output.empty()) {
        ctx.err << "usage: quorvel build PROJECT.qvp -o OUT [--self-installing] [--target linux|windows] "
                   "[--template PATH] [--force] [--sign CERT.pfx [--sign-ca CA.pem]]\n";
        return 2;
    }
    if (!trusted.empty() && certificate.empty()) {
        ctx.err << "quorvel build: --sign-ca names the certificates that check a signature: it needs --sign\n";
        return 2;
    }
    // Authenticode signs Windows programs; a Linux saver is an ELF program,
    // which neither osslsigncode nor Windows would take.
    if (!certificate.empty() && target != package::BuildTarget::Windows) {
        ctx.err << "quorvel build: --sign signs Windows savers (Authenticode); add --target windows, "
                   "or build the Linux saver without --sign\n";
        return 2;
    }
    // Passing ec makes the file checks return false instead of throwing, so a missing path and a
    // directory both end in the message below.
    std::error_code ec;
    if (!fs::is_regular_file(project, ec)) {
        ctx.err << "quorvel build: cannot read the project file " << project << '\n';
        return 1;
    }

    // The builder reads the project's INI as it is; a project that the
    // loader refuses (a bad pattern string, numbers that do not parse) is
    // refused here with the loader's message, instead of becoming a saver
    // that fails where nobody can see why.
    if (qv::project::TProjectDocument doc; !loadProjectFile(ctx, project, doc)) {
        ctx.err << "quorvel build: the project " << project << " cannot be built\n";
        return 1;
    }

    const fs::path res = fs::path(ctx.programDir) / "res";
    package::BuildRequest rq;
    rq.projectPath = project;
    rq.outputPath = output;
    rq.kind = selfInstalling ? package::InstallKind::SelfInstalling : package::InstallKind::Standard;
    // --template replaces only the template; the other resources still come from the program's res
    // directory.
    rq.templatePath = templ.empty() ? package::templateFileFor(res, target) : fs::path(templ);
    rq.flashControlCandidates = {res / "swflash.res"};
    auto defaults = media::loadDefaultPictures(res);
    rq.defaultBanner = std::move(defaults.banner);
    rq.defaultPreview = std::move(defaults.preview);
    rq.defaultSplash = std::move(defaults.splash);

    BuildPrompt prompt(ctx, force);
    // The password is asked before the build, so that a cancelled question
    // leaves no unsigned saver behind; it lives only in this string.
    std::optional<std::string> password;
    if (!certificate.empty()) {
        // Looked at before the password is asked, so nobody types one for a file that is not
        // there.
        if (!fs::is_regular_file(certificate, ec)) {
            ctx.err << "quorvel build: cannot read the certificate " << certificate << '\n';
            return 1;
        }
        password = signingPassword(prompt, certificate);
        if (!password) {
            ctx.err << "quorvel build: no password for " << certificate << " (type it on the terminal, or set "
                    << kSignPasswordVariable << ")\n";
            return 1;
        }
    }
    // Declared after password, so it is destroyed first and can still reach the characters. Each
    // return below passes through its destructor, including those for a failed build or a failed
    // signing.
    struct Wipe {
        std::optional<std::string>& s;
        ~Wipe() {
            if (s) std::fill(s->begin(), s->end(), '\0');
        }
    } wipe{password};

    package::BuildCallbacks cb;
    // A pointer to a local object: prompt has to live until buildScreenSaver returns, which it
    // does.
    cb.prompt = &prompt;
    const auto result = package::buildScreenSaver(rq, cb);
    switch (result.failure) {
        case package::BuildFailure::None: break;
        case package::BuildFailure::Refused:
            // The path is worked out from the output name and the install kind, as it may differ
            // from what -o gave; the signing step below uses the same call to find the file.
            ctx.err << "quorvel build: " << package::outputPathForKind(rq.outputPath, rq.kind).string()
                    << " exists (use --force to overwrite it)\n";
            return 1;
        case package::BuildFailure::TemplateMissing: ctx.err << result.error() << '\n'; return 1;
        case package::BuildFailure::Failed: ctx.err << "quorvel build: " << result.error() << '\n'; return 1;
    }
    // Files left out of the saver are reported only; they do not change the exit code.
    for (const auto& refused : result->refusedFiles) ctx.err << "quorvel build: not stored: " << refused << '\n';
    // Tests whether a password was given, not whether it has characters, so an empty one still
    // signs. It is set only when --sign was given.
    if (password) {
        const fs::path saver = package::outputPathForKind(rq.outputPath, rq.kind);
        // The last field is the saver's name without its extension: for Sea.scr it is "Sea".
        SignRequest sign{saver, certificate, trusted, saver.stem().string()};
        if (auto st = signSaver(sign, *password); !st) {
            ctx.err << "quorvel build: " << st.error() << '\n';
            return 1;
        }
        ctx.out << "Signed with " << certificate << " and verified.\n";
    }
    ctx.out << package::kCreatedMessage << '\n' << result->text() << '\n';
    return 0;
}

const Registration reg({"build",
                        "PROJECT.qvp -o OUT [--self-installing] [--target linux|windows] [--template PATH] [--force] "
                        "[--sign CERT.pfx [--sign-ca CA.pem]]",
                        "build a screen saver (.scr, or .exe when self-installing) from a saved project; --sign "
                        "signs a Windows saver with osslsigncode (password from " +
                            std::string(kSignPasswordVariable) + " or the terminal)",
                        runBuild});

}  // namespace
}  // namespace qv::cli
