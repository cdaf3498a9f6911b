// The run's private folder: where it goes, what a killed run leaves behind,
// and a folder that cannot be had.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "Fakes.h"
#include "template/RunTempDir.h"

namespace qv::tmpl {
namespace {

namespace fs = qv::fs;
using namespace testing;

// Sets or clears an environment variable for the life of the object.
class Env {
public:
    Env(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~Env() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// The id of a process that has ended.
long endedProcess() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

TEST(RunTempDir, BaseIsTheRuntimeFolderElseAPrivateFolderInTheTemporaryFolder) {
    TempDir dir;
    const std::string uid = std::to_string(::getuid());
    struct Case {
        std::optional<std::string> runtime, tmp;
        fs::path expected;
    };
    const fs::path file = dir.path() / "a-file";
    std::ofstream(file) << "x";
    const Case cases[] = {
        {dir.path().string(), std::nullopt, dir.path() / "quorvel"},
        {std::nullopt, dir.path().string(), dir.path() / ("quorvel-" + uid)},
        // Not folders: the next choice is taken.
        {file.string(), dir.path().string(), dir.path() / ("quorvel-" + uid)},
        {"relative/run", dir.path().string(), dir.path() / ("quorvel-" + uid)},
    };
    for (const Case& c : cases) {
        Env runtime("XDG_RUNTIME_DIR", c.runtime);
        Env tmp("TMPDIR", c.tmp);
        auto base = runFolderBase();
        ASSERT_TRUE(base) << base.error();
        EXPECT_EQ(*base, c.expected);
        struct stat st {};
        ASSERT_EQ(::lstat(base->c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 077, 0u);
    }
}

TEST(RunTempDir, AFolderThatCannotBeHadIsAnError) {
    TempDir dir;
    Env runtime("XDG_RUNTIME_DIR", dir.path().string());
    // A file, or a folder others may write to, in the place of the folder.
    std::ofstream(dir.path() / "quorvel") << "x";
    auto base = runFolderBase();
    ASSERT_FALSE(base);
    EXPECT_NE(base.error().find("quorvel"), std::string::npos);
    fs::remove(dir.path() / "quorvel");
    fs::create_directory(dir.path() / "quorvel");
    fs::permissions(dir.path() / "quorvel", fs::perms::all);
    EXPECT_FALSE(runFolderBase());
    // Nor can a run folder be made where there is no base.
    EXPECT_FALSE(RunTempDir::make(dir.path() / "missing"));
}

TEST(RunTempDir, FoldersOfEndedRunsGoAndTheRunsOwnGoesWithIt) {
    TempDir dir;
    const fs::path dead = dir.path() / ("run-" + std::to_string(endedProcess()));
    const fs::path alive = dir.path() / ("run-" + std::to_string(::getppid()));
    const fs::path other = dir.path() / "run-notapid";
    for (const fs::path& p : {dead, alive, other}) {
        fs::create_directory(p);
        std::ofstream(p / "tmp1.jpg") << "media";
    }
    fs::path mine;
    {
        auto run = RunTempDir::make(dir.path());
        ASSERT_TRUE(run) << run.error();
        mine = run->path();
        EXPECT_EQ(mine, dir.path() / ("run-" + std::to_string(::getpid())));
        EXPECT_TRUE(fs::is_directory(mine));
        std::ofstream(mine / "tmp2.mp3") << "sound";
        EXPECT_FALSE(fs::exists(dead));
        EXPECT_TRUE(fs::exists(alive / "tmp1.jpg"));
        EXPECT_TRUE(fs::exists(other / "tmp1.jpg"));
    }
    EXPECT_FALSE(fs::exists(mine));
}

}  // namespace
}  // namespace qv::tmpl
