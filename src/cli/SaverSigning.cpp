#include "cli/SaverSigning.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "package/PackageFormat.h"

extern char** environ;

namespace qv::cli {
namespace {

// Far more than any password, and less than a pipe holds, so that writing it
// before the child starts never blocks.
constexpr std::size_t kMaxPassword = 4096;
// Where the child finds the password.
constexpr int kPasswordFd = 3;

struct ProcessResult {
    int exitCode = -1;   // -1 when it did not exit normally
    std::string output;  // standard output and error together
};

// Runs argv[0] (looked up on PATH) with exactly these arguments, no shell
// between: a certificate path is passed as it is, whatever it holds. When
// secret is given, the child reads it from kPasswordFd.
Result<ProcessResult> runProgram(const std::vector<std::string>& args, const std::string* secret) {
    int out[2], pass[2] = {-1, -1};
    if (::pipe2(out, O_CLOEXEC) != 0) return Error{std::string("cannot make a pipe: ") + std::strerror(errno)};
    auto closeAll = [&] {
        for (int fd : {out[0], out[1], pass[0], pass[1]})
            if (fd >= 0) ::close(fd);
    };
    if (secret) {
        if (::pipe2(pass, O_CLOEXEC) != 0 ||
            ::write(pass[1], secret->data(), secret->size()) != static_cast<ssize_t>(secret->size())) {
            closeAll();
            return Error{"cannot hand the password over"};
        }
        ::close(pass[1]);
        pass[1] = -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // dup2 onto another number clears close-on-exec; a pipe that happens to
    // sit at that number already would keep it, so it is moved away first.
    if (pass[0] == kPasswordFd) {
        const int moved = ::fcntl(pass[0], F_DUPFD_CLOEXEC, 10);
        ::close(pass[0]);
        pass[0] = moved;
    }
    if (secret) posix_spawn_file_actions_adddup2(&actions, pass[0], kPasswordFd);

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, kSignPasswordVariable, std::strlen(kSignPasswordVariable)) != 0 ||
            (*e)[std::strlen(kSignPasswordVariable)] != '=')
            env.emplace_back(*e);
    std::vector<char*> envp, argv;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argCopy = args;
    for (auto& a : argCopy) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    out[1] = -1;
    if (pass[0] >= 0) ::close(pass[0]);
    pass[0] = -1;
    if (rc != 0) {
        closeAll();
        return Error{"cannot run " + args[0] + ": " + std::strerror(rc)};
    }
    ProcessResult result;
    char buf[4096];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        result.output.append(buf, static_cast<std::size_t>(n));
    }
    closeAll();
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The last few lines of a tool's output, for an error message.
std::string tail(const std::string& output) {
    std::string t = output;
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
    std::size_t at = t.size();
    for (int lines = 0; lines < 4 && at != std::string::npos && at > 0; ++lines) at = t.rfind('\n', at - 1);
    return at == std::string::npos ? t : t.substr(at + 1);
}

}  // namespace

std::optional<std::string> signingPassword(Prompt& prompt, const fs::path& certificate) {
    if (const char* v = std::getenv(kSignPasswordVariable)) return std::string(v);
    return prompt.askPassword("Password of the certificate " + certificate.string() + ": ");
}

Status signSaver(const SignRequest& rq, const std::string& password) {
    if (password.size() > kMaxPassword) return Error{"the certificate's password is too long"};
    std::error_code ec;
    if (!fs::is_regular_file(rq.certificate, ec))
        return Error{"cannot read the certificate " + rq.certificate.string()};
    const auto before = package::locateTrailer(rq.saver);

    fs::path signedCopy = rq.saver;
    signedCopy += ".signing-" + std::to_string(::getpid());
    fs::remove(signedCopy, ec);
    auto fail = [&](std::string why) -> Status {
        fs::remove(signedCopy, ec);
        return Error{std::move(why) + "; " + rq.saver.string() + " stays unsigned"};
    };

    std::vector<std::string> sign{"osslsigncode", "sign",
                                  "-pkcs12",      rq.certificate.string(),
                                  "-readpass",    "/dev/fd/" + std::to_string(kPasswordFd),
                                  "-h",           "sha256"};
    if (!rq.description.empty()) sign.insert(sign.end(), {"-n", rq.description});
    sign.insert(sign.end(), {"-in", rq.saver.string(), "-out", signedCopy.string()});
    auto signedRun = runProgram(sign, &password);
    if (!signedRun) return fail(signedRun.error());
    if (signedRun->exitCode != 0) return fail("osslsigncode could not sign: " + tail(signedRun->output));

    std::vector<std::string> verify{"osslsigncode", "verify", "-in", signedCopy.string()};
    if (!rq.trusted.empty()) verify.insert(verify.end(), {"-CAfile", rq.trusted.string()});
    auto verified = runProgram(verify, nullptr);
    if (!verified) return fail(verified.error());
    if (verified->exitCode != 0)
        return fail("the signed saver does not verify (" + tail(verified->output) +
                    "); a certificate of your own is trusted with --sign-ca CERT.pem");

    // The signed saver must still find its package where the unsigned one did.
    const auto after = package::locateTrailer(signedCopy);
    if (before && (!after || after->trailer != before->trailer || after->offset != before->offset))
        return fail("the signed saver no longer finds its package");

    fs::permissions(signedCopy, fs::status(rq.saver, ec).permissions(), ec);
    fs::rename(signedCopy, rq.saver, ec);
    if (ec) return fail("cannot replace " + rq.saver.string() + ": " + ec.message());
    return {};
}

}  // namespace qv::cli
