// The Finish page's full-screen project preview: it plays the project as it
// is in memory, ends on Esc or a left click only, and leaves the Designer as
// it was, ready for the next preview.
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <cstdlib>

#include "DesignerFixture.h"
#include "designer/PreviewFrm.h"
#include "engine/qt/TrPicWidget.h"

namespace qv::designer::testing {
namespace {

namespace fs = std::filesystem;

class PreviewTest : public DesignerTest {
protected:
    void SetUp() override {
        DesignerTest::SetUp();
        // The preview's private folder goes under here.
        runDir = dir.path() / "run";
        fs::create_directories(runDir);
        fs::permissions(runDir, fs::perms::owner_all, fs::perm_options::replace);
        oldRuntimeDir = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
        setenv("XDG_RUNTIME_DIR", runDir.c_str(), 1);
        main->ensurePages();
        main->goToPage(QStringLiteral("pgeFinish"));
    }
    void TearDown() override {
        setenv("XDG_RUNTIME_DIR", oldRuntimeDir.c_str(), 1);
        DesignerTest::TearDown();
    }

    TPreviewFrm* startPreview() {
        main->pgeFinish->btnPreview->click();
        return main->pgeFinish->preview();
    }
    bool waitFor(const std::function<bool()>& done, int ms = 5000) { return QTest::qWaitFor(done, ms); }
    // What the run left in the runtime's folder: its private folders.
    std::vector<std::string> runFolders() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (auto& e : fs::directory_iterator(runDir / "quorvel", ec))
            if (e.path().filename().string().rfind("run-", 0) == 0) names.push_back(e.path().string());
        return names;
    }

    fs::path runDir;
    std::string oldRuntimeDir;
};

TEST_F(PreviewTest, PlaysTheProjectInMemoryAndEndsOnEscOrAClickOnly) {
    const fs::path red = dir.path() / "my media" / "red.png";
    fs::create_directories(red.parent_path());
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(red.string())));
    const std::string bytes = readFile(red);
    // Added but never saved: the project has no file yet.
    ctx.doc.addMedia(red.string(), {}).PicInterval = 1;
    ctx.doc.Config.IsUseSplash = true;
    ctx.doc.Modified = true;

    TPreviewFrm* preview = startPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->geometry(), QGuiApplication::primaryScreen()->geometry());
    ASSERT_EQ(preview->player().media().size(), 1u);
    EXPECT_EQ(preview->player().media()[0].extension, red.string());
    EXPECT_NE(preview->cursor().shape(), Qt::BlankCursor);
    EXPECT_EQ(runFolders().size(), 1u);

    // The default splash, then the picture.
    ASSERT_TRUE(waitFor([&] { return preview->player().current() && preview->player().nextIndex() == 0; }));
    EXPECT_EQ(preview->player().current()->extension, "&");
    QWidget* view = preview->view();
    QTest::mouseMove(view, QPoint(10, 10));
    QTest::mouseMove(view, QPoint(300, 200));
    QTest::keyClick(view, Qt::Key_A);
    QTest::mouseClick(view, Qt::RightButton);
    QTest::qWait(100);
    ASSERT_EQ(main->pgeFinish->preview(), preview) << "a move, a key other than Esc or a right click ended it";

    QTest::keyClick(view, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return main->pgeFinish->preview() == nullptr; }));
    EXPECT_EQ(page(), "pgeFinish");
    EXPECT_TRUE(runFolders().empty());
    EXPECT_TRUE(prompt.messages.empty());
    // The Designer has its keys back.
    QLineEdit* name = main->pgeCreatePrj->edtNewSSName;
    name->clear();
    QTest::keyClicks(name, "abc");
    EXPECT_EQ(name->text(), QStringLiteral("abc"));

    // A second preview starts afresh, and a left click ends it.
    preview = startPreview();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(waitFor([&] { return preview->player().current() != nullptr; }));
    QTest::mouseClick(preview->view(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return main->pgeFinish->preview() == nullptr; }));
    EXPECT_TRUE(runFolders().empty());
    EXPECT_EQ(readFile(red), bytes);
}

TEST_F(PreviewTest, AProjectWithoutMediaShowsNothing) {
    const auto before = QApplication::topLevelWidgets().size();
    EXPECT_EQ(startPreview(), nullptr);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), before);
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_EQ(page(), "pgeFinish");
}

}  // namespace
}  // namespace qv::designer::testing
