// The Medias page's property pages in the main window at its own size: every
// page the selection's kinds call for is one click away, whatever the
// selection, and a page hidden for them cannot be opened by click, wheel or
// keys.
#include <QAbstractButton>
#include <QImage>
#include <QKeyEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QWheelEvent>

#include "DesignerFixture.h"
#include "designer/MediaPanel.h"
#include "designer/PicturesPage.h"
#include "designer/TabRows.h"

namespace qv::designer::testing {
namespace {

namespace fs = std::filesystem;

// Returns the titles in tab order, so a comparison with the result checks the order of the pages
// as well as which are shown.
std::vector<std::string> visiblePages(const QTabWidget* tabs) {
    std::vector<std::string> v;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->isTabVisible(i)) v.push_back(tabs->tabText(i).toStdString());
    return v;
}

void wheel(QWidget* w, int steps) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    // Qt counts 120 units for one notch of a wheel, so steps is the number of notches and its sign
    // the direction: -3 gives -360. The event is placed at the widget's centre.
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120 * steps), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    // sendEvent() returns after the event has been handled, so the caller can read the current
    // page straight away.
    QApplication::sendEvent(w, &e);
}

void key(QWidget* w, int k, Qt::KeyboardModifiers mods) {
    // Goes to the widget directly, whether or not it has the focus.
    QKeyEvent e(QEvent::KeyPress, k, mods);
    QApplication::sendEvent(w, &e);
}

class PropertyTabsTest : public DesignerTest {
protected:
    // The Medias page of a new project with a picture, a clip and a Flash
    // movie, in the main window as the user sees it.
    TMediaPanel& mediasWithEachKind() {
        const fs::path picture = dir.path() / "a.png";
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::red);
        // EXPECT is used in this function because ASSERT returns without a value, which a function
        // returning a reference cannot do.
        EXPECT_TRUE(image.save(QString::fromStdString(picture.string())));
        main->show();
        main->icoCreatPrjClick();
        main->pgeCreatePrj->edtNewSSName->setText(QString::fromStdString((dir.path() / "p.qvp").string()));
        main->btnNextClick();
        // The order of adding fixes the rows that the tests select: 0 is the picture, 1 the clip,
        // 2 the Flash movie.
        ctx.doc.addMedia(picture.string(), project::defaultCaptionFont());
        for (const char* movie : {"clip.mp4", "movie.swf"}) {
            project::TPicData& r = ctx.doc.addMedia((dir.path() / movie).string(), project::defaultCaptionFont());
            // Neither movie exists as a file, so its original size is set by hand.
            r.VideoOW = 64;
            r.VideoOH = 48;
        }
        main->btnNextClick();
        EXPECT_EQ(page(), "pgePictures");
        return *main->pgePictures->medias;
    }
};

TEST_F(PropertyTabsTest, EveryPageOfTheSelectionIsOneClickAwayAndNoHiddenOneOpens) {
    TMediaPanel& m = mediasWithEachKind();
    QTabWidget* tabs = m.tabPicProperty;
    auto* rows = m.findChild<TTabRows*>(QStringLiteral("tabPicPropertyRows"));
    ASSERT_NE(rows, nullptr);
    const std::vector<std::string> pictures{"Caption", "Size", "Position", "Mask", "Effects", "Misc."};
    const std::vector<std::string> movies{"Caption", "Size", "Position", "Shape", "Video/Flash"};
    // A mixed selection shows the pages of both kinds, not just those they share. The titles stand
    // in the order of the tabs, so Shape comes after Misc. and not after Position as in the
    // movies' list.
    const std::vector<std::string> all{"Caption", "Size",  "Position", "Mask",
                                       "Effects", "Misc.", "Shape",    "Video/Flash"};
    struct Case {
        const char* name;
        std::vector<int> rows;
        std::vector<std::string> pages;
    };
    const Case cases[] = {
        {"picture", {0}, pictures},
        {"clip", {1}, movies},
        {"Flash", {2}, movies},
        {"clip and Flash", {1, 2}, movies},
        {"picture and clip", {0, 1}, all},
        {"one of each", {0, 1, 2}, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // setSelected() adds to what is selected, so the rows of the case before have to be
        // cleared first.
        m.lstPicture->clearSelection();
        for (int r : c.rows) m.lstPicture->topLevelItem(r)->setSelected(true);
        QApplication::processEvents();
        // The steps below rely on the right pages being shown, so a mismatch ends the test here.
        ASSERT_EQ(visiblePages(tabs), c.pages);
        EXPECT_FALSE(tabs->tabBar()->isVisible());  // the one-row bar that scrolled pages away
        ASSERT_TRUE(rows->isVisible());
        // Inside the window, and every page's tab inside the rows.
        const QRect rowsInWindow(rows->mapTo(main.get(), QPoint(0, 0)), rows->size());
        EXPECT_TRUE(main->rect().contains(rowsInWindow)) << rowsInWindow.x() << "," << rowsInWindow.y() << " "
                                                         << rowsInWindow.width() << "x" << rowsInWindow.height();
        // Index i has to mean the same page in both widgets: button i of the rows belongs to tab i
        // of the page control. Hidden pages keep their button, which must be hidden too.
        for (int i = 0; i < tabs->count(); ++i) {
            QAbstractButton* b = rows->button(i);
            ASSERT_NE(b, nullptr);
            const std::string name = tabs->tabText(i).toStdString();
            EXPECT_EQ(b->text().toStdString(), name);
            EXPECT_EQ(b->isVisible(), tabs->isTabVisible(i)) << name;
            if (!tabs->isTabVisible(i)) continue;
            EXPECT_TRUE(rows->rect().contains(b->geometry())) << name;
            // A button can count as visible and still be covered or clipped. An empty visible
            // region reveals that.
            EXPECT_FALSE(b->visibleRegion().isEmpty()) << name;
            // One click opens it.
            QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
            EXPECT_EQ(tabs->currentIndex(), i) << name;
            EXPECT_TRUE(b->isChecked()) << name;
        }
        // The wheel over the rows, the pages and the hidden bar, and the page
        // control's keys, step only onto shown pages.
        for (QWidget* w : std::initializer_list<QWidget*>{rows, tabs, tabs->tabBar(), rows->button(0)}) {
            // Eight pages at most are shown, so eight notches one way are enough to reach the end
            // from wherever the last click left off, and eight the other way to come back. The two
            // larger turns try to jump over hidden pages.
            for (int step : {1, 1, 1, 1, 1, 1, 1, 1, -1, -1, -1, -1, -1, -1, -1, -1, 3, -3}) {
                // The page is checked after each turn, since a hidden page opened in passing would
                // be missed by a check at the end.
                wheel(w, step);
                ASSERT_TRUE(tabs->isTabVisible(tabs->currentIndex()))
                    << w->objectName().toStdString() << " opened "
                    << tabs->tabText(tabs->currentIndex()).toStdString();
            }
        }
        for (int i = 0; i < 2 * tabs->count(); ++i) {
            // Every third round, beginning with i = 0, goes backwards with Ctrl+Shift+Tab, the
            // others forwards with Ctrl+Tab. The steps therefore meet hidden pages from both
            // sides.
            key(tabs, Qt::Key_Tab, i % 3 ? Qt::ControlModifier : (Qt::ControlModifier | Qt::ShiftModifier));
            key(tabs, Qt::Key_PageDown, Qt::ControlModifier);
            ASSERT_TRUE(tabs->isTabVisible(tabs->currentIndex()))
                << tabs->tabText(tabs->currentIndex()).toStdString();
        }
    }
}

TEST_F(PropertyTabsTest, TheRowsComeAndGoWithThePagesInRunMode) {
    TMediaPanel& m = mediasWithEachKind();
    auto* rows = m.findChild<TTabRows*>(QStringLiteral("tabPicPropertyRows"));
    ASSERT_NE(rows, nullptr);
    m.lstPicture->topLevelItem(0)->setSelected(true);
    ASSERT_TRUE(rows->isVisible());
    m.btnRunOrEditPicClick();
    ASSERT_TRUE(m.RunMode);
    // isHidden() tells that the widget itself was hidden. isVisible() would also be false if just
    // a parent were.
    EXPECT_TRUE(m.tabPicProperty->isHidden());
    EXPECT_FALSE(rows->isVisible());
    m.btnRunOrEditPicClick();
    ASSERT_FALSE(m.RunMode);
    // Selected once more, so that the last check does not depend on the selection having outlived
    // the run mode.
    m.lstPicture->topLevelItem(0)->setSelected(true);
    EXPECT_TRUE(rows->isVisible());
}

}  // namespace
}  // namespace qv::designer::testing
