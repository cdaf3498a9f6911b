/*
 * Builds the borderless skin and its controls, runs the wizard and carries out the project
 * operations the pages ask for. A front-cover picture ends in startTask, which makes the pages on
 * first use, shows the tabs of that task and enters its first page. From there moveWizard looks up
 * each step in the wizard's table, checks its guard against moveFacts and finishes in goToPage or
 * closeProject. Page names tie this together: currentPage_, the pages' objectNames and the table's
 * names must agree. The open project lives in ctx_.doc, and its Modified flag decides whether
 * savePrompt asks anything.
 */
#include "designer/MainFrm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>
#include <filesystem>

#include "designer/BackgroundPage.h"
#include "designer/CreatePrjPage.h"
#include "designer/DeletePrjPage.h"
#include "designer/DesignerPaths.h"
#include "designer/ExImage.h"
#include "designer/FinishPage.h"
#include "designer/HelpFrm.h"
#include "designer/OutputPage.h"
#include "designer/PicturesPage.h"
#include "designer/SelectPrjPage.h"
#include "designer/SettingsPage.h"
#include "designer/Skin.h"
#include "designer/SoundPage.h"
#include "engine/qt/TrPicWidget.h"
#include "template/ConfigModel.h"

namespace qv::designer {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSaveQuestion = "The project has not been saved, save it?";
constexpr const char* kOverwriteQuestion = "The destination has existed, overwrite it?";

// The length is passed along, so the table's name need not end in a null character. The result has
// to equal the objectName of the page widget, because page() and ensurePages() find pages by
// comparing the two.
QString pageName(wizard::Page page) {
    const auto name = wizard::pageInfo(page).name;
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// The skin itself: drawn on every paint, so it is sharp at any scaling.
class TSkinBack : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        skin::paintBack(p);
    }
};

// An address that the check turns down is dropped silently: no browser opens and no message
// appears.
void openWebAddress(std::string_view address) {
    if (tmpl::isSafeWebAddress(address))
        QDesktopServices::openUrl(QUrl(QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size()))));
}

}  // namespace

// The skin is built before the wizard because later siblings lie on top, so panMain covers
// imgBack. No pages exist yet at this point: showNewProject therefore fills just the document, and
// goToPage finds no widget and stays on the front cover.
TMainFrm::TMainFrm(DesignerContext& ctx, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), ctx_(ctx) {
    setObjectName(QStringLiteral("TMainFrm"));
    setWindowTitle(QStringLiteral("Quorvel Builder"));
    setFixedSize(702, 469);
    buildSkin();
    buildWizard();
    showNewProject();
    goToPage(pageName(wizard::Page::Begin));
}

TMainFrm::~TMainFrm() = default;

void TMainFrm::buildSkin() {
    imgBack = new TSkinBack(this);
    imgBack->setObjectName(QStringLiteral("imgBack"));
    // Leaves a one-pixel edge of the 702 x 469 window free on each side (1 + 700 + 1 and 1 + 467 +
    // 1), which paintEvent fills with black.
    imgBack->setGeometry(1, 1, 700, 467);
    imgBack->setCursor(Qt::SizeAllCursor);
    // The skin receives the mouse wherever no other control lies over it; eventFilter turns those
    // presses into moving the window.
    imgBack->installEventFilter(this);

    // Read once, while building: the icon and hover pictures below are made for this ratio,
    // whereas TSkinBack draws itself anew at each paint.
    const qreal dpr = devicePixelRatioF();
    auto image = [this](const char* name, QPoint at) {
        auto* img = new TExImage(this);
        img->setObjectName(QString::fromLatin1(name));
        img->move(at);
        return img;
    };
    // One row for each task on the front cover. The rows hold addresses of the window's own
    // pointer members, so a single loop can create the pictures, fill those members and connect
    // icon and caption to the same start method.
    struct TaskEntry {
        skin::Task task;
        TExImage** icon;
        const char* iconName;
        QPoint iconAt;
        TExImage** caption;
        const char* captionName;
        QPoint captionAt;
        void (TMainFrm::*start)();
    };
    const TaskEntry tasks[] = {
        {skin::Task::Create,
         &icoCreatPrj,
         "icoCreatPrj",
         {87, 126},
         &imgCreatePrj,
         "imgCreatePrj",
         {147, 129},
         &TMainFrm::icoCreatPrjClick},
        {skin::Task::Change,
         &icoChangePrj,
         "icoChangePrj",
         {87, 188},
         &imgChangePrj,
         "imgChangePrj",
         {147, 192},
         &TMainFrm::icoChangePrjClick},
        {skin::Task::Distribute,
         &icoDistributePrj,
         "icoDistributePrj",
         {87, 252},
         &imgDistributePrj,
         "imgDistributePrj",
         {146, 256},
         &TMainFrm::icoDistributePrjClick},
        {skin::Task::Delete,
         &icoDeletePrj,
         "icoDeletePrj",
         {87, 316},
         &imgDeletePrj,
         "imgDeletePrj",
         {146, 321},
         &TMainFrm::icoDeletePrjClick},
    };
    for (const auto& t : tasks) {
        *t.icon = image(t.iconName, t.iconAt);
        (*t.icon)->setPictureBak(skin::taskIcon(t.task, dpr));
        (*t.icon)->setPicture((*t.icon)->pictureBak());
        *t.caption = image(t.captionName, t.captionAt);
        (*t.caption)->setPictureBak(skin::taskCaptionHover(t.task, dpr));
        (*t.caption)->useAsHover();
        connect(*t.icon, &TExImage::clicked, this, t.start);
        connect(*t.caption, &TExImage::clicked, this, t.start);
    }

    imgMinimized = image("imgMinimized", {673, 7});
    imgMinimized->setPictureBak(skin::minimiseHover(dpr));
    imgMinimized->setToolTip(QStringLiteral("Minimized"));
    imgMinimized->useAsHover();
    connect(imgMinimized, &TExImage::clicked, this, &QWidget::showMinimized);
    imgWelcome = image("imgWelcome", {14, 439});
    imgWelcome->setPictureBak(skin::welcomeHover(dpr));
    imgWelcome->setToolTip(QString::fromUtf8(project::kMakerUrl.data(), project::kMakerUrl.size()));
    imgWelcome->useAsHover();
    connect(imgWelcome, &TExImage::clicked, this, [] { openWebAddress(project::kMakerUrl); });

    // Like TaskEntry, a row carries the address of the member to fill. The buttons differ in x
    // alone; y and size are shared in the loop below.
    struct Nav {
        QToolButton** button;
        const char* name;
        int x;
        skin::Glyph glyph;
        const char* hint;
        void (TMainFrm::*click)();
    };
    const Nav navs[] = {
        {&btnFirst, "btnFirst", 440, skin::Glyph::First, "Go to front cover.", &TMainFrm::btnFirstClick},
        {&btnPrevious, "btnPrevious", 486, skin::Glyph::Previous, "Previous Step", &TMainFrm::btnPreviousClick},
        {&btnNext, "btnNext", 536, skin::Glyph::Next, "Next Step", &TMainFrm::btnNextClick},
        {&btnHelp, "btnHelp", 586, skin::Glyph::Help, "Help", &TMainFrm::btnHelpClick},
        {&btnExit, "btnExit", 634, skin::Glyph::Exit, "Exit", &TMainFrm::btnExitClick},
    };
    for (const auto& n : navs) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(n.name));
        b->setGeometry(n.x, 22, 27, 29);
        b->setIcon(skin::glyph(n.glyph));
        b->setIconSize(QSize(20, 20));
        b->setAutoRaise(true);
        b->setToolTip(QString::fromLatin1(n.hint));
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QToolButton::clicked, this, n.click);
        *n.button = b;
    }
}

// Makes the frame and an empty tab control. The tabs come from ensurePages, and the frame stays
// hidden until startTask has put a page in view.
void TMainFrm::buildWizard() {
    panMain = new QFrame(this);
    panMain->setObjectName(QStringLiteral("panMain"));
    panMain->setGeometry(16, 70, 671, 365);
    panMain->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panMain->setAutoFillBackground(true);
    auto* v = new QVBoxLayout(panMain);
    v->setContentsMargins(2, 2, 2, 2);
    tabMain = new QTabWidget(panMain);
    tabMain->setObjectName(QStringLiteral("tabMain"));
    tabMain->setDocumentMode(true);
    v->addWidget(tabMain);
    panMain->hide();
}

void TMainFrm::ensurePages() {
    // The pages, their previews and their pictures are made when a task
    // first needs them, not before the front cover is painted: most of the
    // start-up time went into them.
    if (!pages_.empty()) return;
    pgeCreatePrj = new TCreatePrjPage(ctx_);
    pgeSelectPrj = new TSelectPrjPage(ctx_, *this);
    pgeDeletePrj = new TDeletePrjPage(ctx_, *this);
    pgeBackground = new TBackgroundPage(ctx_);
    pgePictures = new TPicturesPage(ctx_);
    pgeSound = new TSoundPage(ctx_);
    pgeSettings = new TSettingsPage(ctx_);
    pgeFinish = new TFinishPage(ctx_, *this);
    pgeOutput = new TOutputPage(ctx_);
    // Needs both pages to exist, since the background page is handed the preview that belongs to
    // the pictures page.
    pgeBackground->setMediaPreview(&pgePictures->trpWinPreview->trPic());

    // The tabs in the wizard's order, each with its caption.
    TWizardPage* const made[] = {pgeCreatePrj, pgeSelectPrj, pgeDeletePrj, pgeBackground, pgePictures,
                                 pgeSound,     pgeSettings,  pgeFinish,    pgeOutput};
    // The table gives the tab order, not the array above. A page joins pages_ in the same step as
    // it gets its tab, so one whose objectName matches no table entry would be missing from the
    // tab bar, from page() and from the loops that notify the pages. addTab also makes tabMain the
    // owner of the widget.
    for (const wizard::Page p : wizard::tabPages()) {
        const auto caption = wizard::pageInfo(p).caption;
        for (TWizardPage* m : made) {
            if (m->objectName() != pageName(p)) continue;
            tabMain->addTab(m, QString::fromLatin1(caption.data(), static_cast<qsizetype>(caption.size())));
            pages_.push_back(m);
        }
    }
    // The wizard alone moves between pages: a tab click is taken back.
    connect(tabMain, &QTabWidget::currentChanged, this, [this](int index) {
        // switching_ marks changes made by goToPage or by the correction below, so neither is
        // undone here. The connection is made after the tabs are added, which keeps the signal
        // sent for the first inserted tab from arriving.
        if (switching_) return;
        TWizardPage* wanted = page(currentPage_);
        const int back = wanted ? tabMain->indexOf(wanted) : 0;
        if (index != back) {
            switching_ = true;
            tabMain->setCurrentIndex(back);
            switching_ = false;
        }
    });
    // The pages show the records as they are now.
    for (auto* p : pages_) p->loadFromProject();
}

// Returns null for the front cover, which has no widget, and for any name before ensurePages has
// run. Callers have to test the result.
TWizardPage* TMainFrm::page(const QString& name) const {
    for (auto* p : pages_)
        if (p->objectName() == name) return p;
    return nullptr;
}

void TMainFrm::setTabShown(TWizardPage* p, bool shown) { tabMain->setTabVisible(tabMain->indexOf(p), shown); }

// Gives programDir a trailing separator unless it is empty or has one already: with '/' as
// separator, "/opt/app" becomes "/opt/app/" and "/opt/app/" stays as it is.
project::ProjectEnv TMainFrm::projectEnv() const {
    project::ProjectEnv env;
    env.programDir = ctx_.paths.programDir.string();
    if (!env.programDir.empty() && env.programDir.back() != project::pathSeparator())
        env.programDir += project::pathSeparator();
    env.settingsFile = ctx_.paths.settingsFile;
    // Lets the window repaint during a long operation. Input events are delivered too, so handlers
    // of this window can run in the middle of a load or save that calls it.
    env.processMessages = [] { QCoreApplication::processEvents(); };
    // Qt keeps override cursors on a stack, so each call with true needs a matching call with
    // false, or the wait cursor stays.
    env.setBusy = [](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    return env;
}

// ---------------------------------------------------------------- pages

void TMainFrm::goToPage(const QString& name) {
    // The old page is left while currentPage_ still names it. Going to the page already in view
    // skips leavePage, but enterPage below runs again.
    if (TWizardPage* old = page(currentPage_); old && currentPage_ != name) old->leavePage();
    currentPage_ = name;
    TWizardPage* p = page(name);
    // A name without a widget means the front cover. currentPage_ is set back to "pgeBegin", so it
    // does not keep a name that page() cannot find.
    if (!p) {
        panMain->hide();
        currentPage_ = QStringLiteral("pgeBegin");
        return;
    }
    switching_ = true;
    tabMain->setCurrentWidget(p);
    switching_ = false;
    p->enterPage();
}

// Calls leavePage on pages that are not in view as well, so leavePage has to be harmless on a page
// that was not entered. Before the pages are made this does nothing.
void TMainFrm::stopAll() {
    for (auto* p : pages_) p->leavePage();
}

// ---------------------------------------------------------------- tasks

void TMainFrm::icoCreatPrjClick() { startTask(wizard::Task::CreatePrj); }

void TMainFrm::icoChangePrjClick() {
    // Has to come first: pgeSelectPrj is null until the pages exist.
    ensurePages();
    ctx_.doc.Config.ProjectFile.clear();
    pgeSelectPrj->clearFields();
    listProjects();
    startTask(wizard::Task::ChangePrj);
}

// Unlike the change task, this does not clear Config.ProjectFile before starting.
void TMainFrm::icoDistributePrjClick() {
    ensurePages();
    pgeSelectPrj->clearFields();
    listProjects();
    startTask(wizard::Task::DistributePrj);
}

void TMainFrm::icoDeletePrjClick() {
    ensurePages();
    pgeDeletePrj->clearFields();
    listProjects();
    startTask(wizard::Task::DeletePrj);
}

void TMainFrm::startTask(wizard::Task task) {
    ensurePages();
    // Set before the pages are told and entered, because moveWizard looks up its moves by this
    // task.
    ctx_.task = task;
    const auto& info = wizard::taskInfo(task);
    // Every tab shows while the first page is made current: the tab bar
    // would move away from a hidden one.
    for (auto* p : pages_) setTabShown(p, true);
    // Resetting comes before taskStarted, so the pages adapt to the task with the new project's
    // values already loaded.
    if (info.resetsProject) resetProject();
    for (auto* p : pages_) p->taskStarted(task);
    goToPage(pageName(info.pages.front()));
    // Hides the tabs that do not belong to the task, now that the first page is current. A page
    // whose name the wizard does not recognise is hidden too.
    for (auto* p : pages_) {
        const auto which = wizard::pageFromName(p->objectName().toStdString());
        setTabShown(p, which && wizard::showsPage(task, *which));
    }
    // Comes after the pages were filled and entered, so a change flagged during those steps is not
    // taken for the user's own edit.
    ctx_.doc.Modified = false;
    panMain->show();
}

// ---------------------------------------------------------------- project

void TMainFrm::showNewProject() {
    ctx_.doc.reset(projectEnv().programDir);
    // The suggested path goes in before the pages load, so they read it together with the other
    // new values. While no pages exist, the loop has nothing to do.
    ctx_.doc.Config.ProjectFile = newProjectFile(ctx_.paths).string();
    for (auto* p : pages_) p->loadFromProject();
}

void TMainFrm::resetProject() { showNewProject(); }

// When the load itself fails, the caller gets a default ProjectLoadInfo; the error is not passed
// on through the return value.
project::ProjectLoadInfo TMainFrm::loadProject(const std::string& path, project::LoadTask task) {
    const auto env = projectEnv();
    auto loaded = project::loadProject(ctx_.doc, path, task, env, *ctx_.prompt);
    project::ProjectLoadInfo info;
    if (loaded) info = *loaded;
    // Remembers the latest refused file so that saveProject asks before replacing it. If A is
    // refused and B then loads, A stays remembered; it is forgotten once A itself loads without
    // being refused.
    if (loaded && info.outcome == project::LoadOutcome::Rejected)
        rejectedPath_ = path;
    else if (loaded && rejectedPath_ == path)
        rejectedPath_.clear();
    // For the other load tasks the pages keep what they show, although the document may have
    // changed.
    if (task == project::LoadTask::ChangePrj)
        for (auto* p : pages_) p->loadFromProject();
    ctx_.doc.Modified = false;
    return info;
}

void TMainFrm::listProjects() {
    ensurePages();
    // A settings file that cannot be read counts as an empty list, so the pages are still told and
    // drop old names without an error message.
    auto listed = project::listProjects(ctx_.paths.settingsFile);
    const std::vector<std::string> names = listed ? *listed : std::vector<std::string>{};
    for (auto* p : pages_) p->knownProjectsListed(names);
}

// False covers both a declined overwrite and a failed write, and callers then stay where they are.
// A project that was written but could not be registered counts as saved: the user gets a warning
// and the result is true.
bool TMainFrm::saveProject() {
    const std::string path = ctx_.doc.Config.ProjectFile;
    std::error_code ec;
    // A file that was refused when it was opened is not ours to replace
    // unless the user says so.
    if (!rejectedPath_.empty() && path == rejectedPath_ && fs::exists(path, ec)) {
        if (!ctx_.prompt->ask(kOverwriteQuestion, DefaultButton::No)) return false;
    }
    ensureProjectsDirFor(ctx_.paths, path);
    auto saved = project::saveProject(ctx_.doc, path, projectEnv(), *ctx_.prompt);
    if (!saved) return false;
    // The file now holds this project, so the next save to the same path does not ask again.
    if (path == rejectedPath_) rejectedPath_.clear();
    if (!saved->registerError.empty()) ctx_.prompt->message(MessageKind::Warning, saved->registerError);
    return true;
}

// True means "carry on", not "saved": it is also the result when the user declines to save.
// Modified is not cleared in that case, so callers that drop the work do it themselves.
bool TMainFrm::savePrompt() {
    if (!ctx_.doc.Modified) return true;
    if (!ctx_.prompt->ask(kSaveQuestion)) return true;
    return saveProject();
}

void TMainFrm::closeProject() {
    savePrompt();
    ctx_.doc.Medias.clear();
    if (pgePictures) pgePictures->loadFromProject();
    ctx_.doc.Modified = false;
    goToPage(pageName(wizard::Page::Begin));
}

void TMainFrm::distributeProject(const std::string& file) {
    pgeSelectPrj->clearFields();
    listProjects();
    startTask(wizard::Task::DistributePrj);
    pgeSelectPrj->selectProject(file);
    ctx_.doc.Modified = false;
    // Moves on through the ordinary Next step, so the guard for leaving the task's first page is
    // checked as if the user had pressed the button.
    btnNextClick();
}

// ---------------------------------------------------------------- navigation

void TMainFrm::btnFirstClick() {
    savePrompt();
    // The pages stop before the media records are cleared, so nothing is still playing from them
    // when they go.
    stopAll();
    ctx_.doc.Medias.clear();
    // Null when the button is pressed on the front cover before any task has been started.
    if (pgePictures) pgePictures->loadFromProject();
    ctx_.doc.Modified = false;
    goToPage(pageName(wizard::Page::Begin));
}

void TMainFrm::btnNextClick() { moveWizard(wizard::Direction::Next); }
void TMainFrm::btnPreviousClick() { moveWizard(wizard::Direction::Previous); }

// A missing path makes both file facts false, and an error while looking for the file counts as
// not existing. An overwrite confirmation holds for one exact path: after confirming A, changing
// the project file to B makes overwriteConfirmed false.
wizard::Facts TMainFrm::moveFacts() const {
    wizard::Facts f;
    f.projectFile = ctx_.doc.Config.ProjectFile;
    std::error_code ec;
    f.projectFileExists = !f.projectFile.empty() && fs::exists(f.projectFile, ec);
    f.overwriteConfirmed = !f.projectFile.empty() && ctx_.overwriteConfirmedFile == f.projectFile;
    f.projectChosen = pgeSelectPrj && !pgeSelectPrj->chosenProject().isEmpty();
    f.mediaCount = ctx_.doc.Medias.size();
    return f;
}

void TMainFrm::moveWizard(wizard::Direction direction) {
    const auto from = wizard::pageFromName(currentPage_.toStdString());
    const wizard::Move* m = from ? wizard::findMove(*from, ctx_.task, direction) : nullptr;
    // A page without an entry for this task and direction has nowhere to go, so the button does
    // nothing.
    if (!m) return;
    // Runs before moveFacts is read, so what the page writes into the project here already counts
    // in the check.
    if (TWizardPage* p = page(currentPage_)) p->beforeMove();
    const wizard::Verdict verdict = wizard::check(m->guard, moveFacts());
    switch (verdict.kind) {
        case wizard::Verdict::Kind::Refuse:
            ctx_.prompt->message(MessageKind::Information, std::string(verdict.text));
            return;
        case wizard::Verdict::Kind::Ask:
            if (!ctx_.prompt->ask(std::string(verdict.text), verdict.byDefault)) return;
            break;
        case wizard::Verdict::Kind::Go: break;
    }
    // Reached only if the move goes ahead; a refusal or a "no" keeps the earlier confirmation.
    if (verdict.clearsOverwrite) ctx_.overwriteConfirmedFile.clear();
    if (m->to.closesProject)
        closeProject();
    else
        goToPage(pageName(m->to.page));
}

QString TMainFrm::helpTopic(const QString& page) {
    const auto topic = wizard::helpTopic(page.toStdString());
    return QString::fromLatin1(topic.data(), static_cast<qsizetype>(topic.size()));
}

void TMainFrm::btnHelpClick() {
    // Made on first use and then reused. help_ is a QPointer, so it turns null if the window is
    // destroyed, and a new one is made next time.
    if (!help_) help_ = new THelpFrm(ctx_.paths.resDir / "help", this);
    help_->showTopic(helpTopic(currentPage_));
    help_->show();
    help_->raise();
}

void TMainFrm::btnExitClick() { close(); }

void TMainFrm::paintEvent(QPaintEvent*) {
    // Black around the skin; the pages keep the desktop's colours.
    QPainter(this).fillRect(rect(), Qt::black);
}

THelpFrm* TMainFrm::helpWindow() const { return help_.data(); }

void TMainFrm::closeEvent(QCloseEvent* e) {
    if (!savePrompt()) {
        e->ignore();  // the save failed and was reported: the work stays open
        return;
    }
    // Reached when there was nothing to save, the save succeeded or the user declined it.
    stopAll();
    if (help_) help_->close();
    e->accept();
}

bool TMainFrm::eventFilter(QObject* watched, QEvent* event) {
    if (watched != imgBack) return QWidget::eventFilter(watched, event);
    // Every event of the skin passes here (paints, enters, hovers): only
    // the three mouse events are mouse events.
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    const auto* me = static_cast<const QMouseEvent*>(event);
    // Screen coordinates are needed because the window moves under the pointer, which would shift
    // positions relative to the skin.
    const QPoint at = me->globalPosition().toPoint();
    if (type == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
        // The window manager moves the window when there is one;
        // otherwise the window follows the pointer itself.
        if (windowHandle() && windowHandle()->startSystemMove()) return true;
        // Used when the system move did not start. Pressing at (500, 300) with the window at (400,
        // 250) stores the offset (100, 50); moving to (520, 310) then puts the window at (420,
        // 260).
        dragging_ = true;
        dragOffset_ = at - frameGeometry().topLeft();
        return true;
    }
    if (type == QEvent::MouseMove && dragging_) {
        move(at - dragOffset_);
        return true;
    }
    // Letting go of another button does not end the drag.
    if (type == QEvent::MouseButtonRelease && dragging_ && me->button() == Qt::LeftButton) {
        dragging_ = false;
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace qv::designer
