// Files the Designer reads from outside (projects, pictures) and its own
// settings folder: what cannot be read is refused at once and said, never
// waited on, read without end or passed over in silence.
#include <gtest/gtest.h>

#include "../support/Fifo.h"
#include "DesignerFixture.h"
#include "designer/DesignerPaths.h"
#include "media/PictureLoader.h"

namespace qv::designer::testing {
namespace {

namespace fs = std::filesystem;

bool saidWith(const RecordingPrompt& p, const std::string& part) {
    for (const auto& m : p.messages)
        if (m.text.find(part) != std::string::npos) return true;
    return false;
}

TEST_F(DesignerTest, ProjectsAndPicturesThatAreNotFilesAreRefusedAtOnce) {
    test::Fifo fifo(dir.path() / "pipe.qvp");
    ASSERT_TRUE(fifo.made());
    main->loadProject(fifo.path().string(), project::LoadTask::ChangePrj);
    EXPECT_TRUE(saidWith(prompt, "FIFO"));

    // 4 GB of nothing: refused by its size, not read.
    const fs::path sparse = dir.path() / "sparse.qvp";
    std::ofstream(sparse).close();
    fs::resize_file(sparse, std::uintmax_t{4} << 30);
    main->loadProject(sparse.string(), project::LoadTask::ChangePrj);
    EXPECT_TRUE(saidWith(prompt, "too large"));

    test::Fifo picture(dir.path() / "pipe.jpg");
    fs::create_symlink("/dev/zero", dir.path() / "zero.jpg");
    EXPECT_FALSE(media::loadPicture(picture.path()).ok());
    EXPECT_FALSE(media::loadPicture(dir.path() / "zero.jpg").ok());
    EXPECT_FALSE(fifo.readerWaited() || picture.readerWaited()) << "a reader waited in a FIFO's open";
}

TEST(DesignerSettings, AFolderThatCannotHoldTheListIsSaid) {
    test::TempDir dir;
    DesignerPaths paths;
    paths.settingsFile = dir.path() / "config" / "quorvel" / "quorvel-designer.ini";
    EXPECT_EQ(settingsProblem(paths), std::nullopt);
    EXPECT_TRUE(fs::is_directory(paths.settingsFile.parent_path()));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"config"});
    EXPECT_TRUE(fs::is_empty(paths.settingsFile.parent_path())) << "the check left a file";

    // ~/.config is a file (no one, root included, can make a folder in it),
    // and a settings file that is a FIFO.
    writeFile(dir.path() / "home" / ".config", "x");
    paths.settingsFile = dir.path() / "home" / ".config" / "quorvel" / "quorvel-designer.ini";
    const auto why = settingsProblem(paths);
    ASSERT_TRUE(why.has_value());
    EXPECT_NE(why->find("cannot be kept"), std::string::npos) << *why;

    fs::create_directories(dir.path() / "other" / "quorvel");
    test::Fifo fifo(dir.path() / "other" / "quorvel" / "quorvel-designer.ini");
    paths.settingsFile = fifo.path();
    EXPECT_TRUE(settingsProblem(paths).has_value());
    EXPECT_FALSE(fifo.readerWaited());
}

}  // namespace
}  // namespace qv::designer::testing
