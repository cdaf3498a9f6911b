/*
 * Checks small parts around the wizard one at a time: the default paths, the conversion of dialog
 * filters, the question box, the hover picture and dragging the window by its skin. The path and
 * filter tests are plain calls that compare results. The others send events straight to the
 * widgets and read their state afterwards. Those outside the fixture call app() first, because a
 * widget needs a QApplication.
 */
#include <QEnterEvent>
#include <QEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "DesignerFixture.h"
#include "designer/DesignerPaths.h"
#include "designer/ExImage.h"
#include "qtcommon/QtPrompt.h"

namespace qv::designer::testing {
namespace {

namespace fs = std::filesystem;

TEST(DesignerPaths, DataBesideTheProgramUserFilesUnderHome) {
    struct Case {
        const char* configHome;
        const char* settings;
    };
    const Case cases[] = {
        {"", "/home/ann/.config/quorvel/quorvel-designer.ini"},
        {"/xdg", "/xdg/quorvel/quorvel-designer.ini"},
    };
    for (const auto& c : cases) {
        setenv("HOME", "/home/ann", 1);
        setenv("XDG_CONFIG_HOME", c.configHome, 1);
        // The argument is the path of the program itself. Its folder gives programDir, and res is
        // looked for beside the program.
        const DesignerPaths p = designerPaths("/opt/quorvel/bin/quorvel-designer");
        EXPECT_EQ(p.programDir, fs::path("/opt/quorvel/bin"));
        EXPECT_EQ(p.resDir, fs::path("/opt/quorvel/bin/res"));
        EXPECT_EQ(p.settingsFile, fs::path(c.settings));
        EXPECT_EQ(p.projectsDir, fs::path("/home/ann/Documents/My Screen Savers"));
        EXPECT_EQ(newProjectFile(p), fs::path("/home/ann/Documents/My Screen Savers/new project.qvp"));
    }
    unsetenv("XDG_CONFIG_HOME");
}

TEST(QtPrompt, FiltersBecomeQtNameFilters) {
    // The input is a row of description and pattern pairs, each part ended by a bar. Qt wants one
    // string for each pair, with the patterns in brackets and separated by spaces:
    // "Pictures|*.jpg;*.png|" becomes "Pictures (*.jpg *.png)".
    EXPECT_EQ(qtcommon::qtNameFilters("All (*.qvp)|*.qvp|Quorvel builder project (*.qvp)|*.qvp|"),
              (QStringList{"All (*.qvp)", "Quorvel builder project (*.qvp)"}));
    EXPECT_EQ(qtcommon::qtNameFilters("Pictures|*.jpg;*.png|All files|*|"),
              (QStringList{"Pictures (*.jpg *.png)", "All files (*)"}));
    // A description that lists its patterns itself shows them once, in the
    // dialog's own form; a bracket that lists something else stays.
    EXPECT_EQ(qtcommon::qtNameFilters("Clips (*.avi;*.mp4)|*.avi;*.mp4|Notes (not pictures)|*.txt|"),
              (QStringList{"Clips (*.avi *.mp4)", "Notes (not pictures) (*.txt)"}));
    EXPECT_TRUE(qtcommon::qtNameFilters("").isEmpty());
}

// The question box itself: its default button is the one asked for, and
// Enter answers with it.
TEST(QtPrompt, EnterAnswersAQuestionWithItsDefaultButton) {
    app();
    for (const DefaultButton byDefault : {DefaultButton::Yes, DefaultButton::No}) {
        bool defaultSeen = false;
        QTimer poll;
        // ask() does not return until the box is answered, so the box has to be operated from a
        // timer that fires inside its event loop. The timer is therefore started before the call.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // The box may not be up yet at the first tick. The next one, 10 ms later, tries again.
            if (!box || !box->isVisible()) return;
            // Stopped before the key press, so that no later tick acts on a box that is closing.
            poll.stop();
            const auto want = byDefault == DefaultButton::No ? QMessageBox::No : QMessageBox::Yes;
            defaultSeen = box->defaultButton() == box->button(want);
            QTest::keyClick(box, Qt::Key_Return);
        });
        poll.start(10);
        qtcommon::QtPrompt prompt;
        const bool yes = prompt.ask("Delete it?", byDefault);
        EXPECT_TRUE(defaultSeen);
        EXPECT_EQ(yes, byDefault == DefaultButton::Yes);
    }
}

TEST(ExImage, ShowsItsHoverPictureWhileThePointerIsOver) {
    app();
    TExImage img;
    QPixmap bak(30, 10);
    bak.fill(Qt::red);
    img.setPictureBak(bak);
    // Setting the hover picture alone gives the control its size, 30 by 10.
    EXPECT_EQ(img.size(), QSize(30, 10));
    img.useAsHover();
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&img, &enter);
    // Copies of a pixmap share their cache key, so equal keys show that it is the same picture
    // without comparing pixels.
    EXPECT_EQ(img.picture().cacheKey(), bak.cacheKey());
    QApplication::sendEvent(&img, &leave);
    // No normal picture was set, so leaving brings back a null one.
    EXPECT_TRUE(img.picture().isNull());
    // A disabled control reports neither.
    img.setEnabled(false);
    QApplication::sendEvent(&img, &enter);
    EXPECT_TRUE(img.picture().isNull());
}

TEST_F(DesignerTest, DraggingTheSkinMovesTheWindowAndOtherEventsPassThrough) {
    main->show();
    QWidget* skin = main->imgBack;
    // Every event of the skin reaches the window's filter, not only the
    // mouse's.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(skin, &enter);
    QEvent hover(QEvent::HoverMove);
    QApplication::sendEvent(skin, &hover);

    const QPoint start = main->pos();
    // Taken once, before anything moves. The later positions are offsets from this global point
    // and stay valid while the window follows.
    const QPoint grab = skin->mapToGlobal(QPoint(20, 20));
    auto send = [skin](QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons held) {
        // The local position is worked out anew for each event, because the skin moves with the
        // window and the same global point then lies elsewhere on it.
        QMouseEvent e(type, QPointF(skin->mapFromGlobal(global)), QPointF(global), button, held, Qt::NoModifier);
        QApplication::sendEvent(skin, &e);
    };
    // The right button does not drag.
    send(QEvent::MouseButtonPress, grab, Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseMove, grab + QPoint(5, 5), Qt::NoButton, Qt::RightButton);
    send(QEvent::MouseButtonRelease, grab + QPoint(5, 5), Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(main->pos(), start);
    send(QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, grab + QPoint(30, 12), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, grab + QPoint(30, 12), Qt::LeftButton, Qt::NoButton);
    // Offscreen there is no window manager to move it: the window follows.
    EXPECT_EQ(main->pos(), start + QPoint(30, 12));
    // After the release the pointer moves alone.
    const QPoint dropped = main->pos();
    // Sent with no button held, as after a real release. A drag that had not ended would move the
    // window by another 30 and 28 pixels.
    send(QEvent::MouseMove, grab + QPoint(60, 40), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(main->pos(), dropped);
}

}  // namespace
}  // namespace qv::designer::testing
