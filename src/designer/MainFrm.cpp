#include "designer/MainFrm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>
#include <filesystem>

#include "designer/BackgroundPage.h"
#include "designer/DesignerPaths.h"
#include "designer/ExImage.h"
#include "designer/HelpFrm.h"
#include "designer/MediaPanel.h"
#include "designer/PicturesPage.h"
#include "designer/OutputPage.h"
#include "designer/ProjectPages.h"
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

void openWebAddress(std::string_view address) {
    if (tmpl::isSafeWebAddress(address))
        QDesktopServices::openUrl(QUrl(QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size()))));
}

}  // namespace

TMainFrm::TMainFrm(DesignerContext& ctx, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), ctx_(ctx) {
    setObjectName(QStringLiteral("TMainFrm"));
    setWindowTitle(QStringLiteral("Quorvel Builder"));
    setFixedSize(702, 469);
    buildSkin();
    buildWizard();
    resetProject();
    goToPage(QStringLiteral("pgeBegin"));
}

TMainFrm::~TMainFrm() = default;

void TMainFrm::buildSkin() {
    imgBack = new TSkinBack(this);
    imgBack->setObjectName(QStringLiteral("imgBack"));
    imgBack->setGeometry(1, 1, 700, 467);
    imgBack->setCursor(Qt::SizeAllCursor);
    imgBack->installEventFilter(this);

    const qreal dpr = devicePixelRatioF();
    auto image = [this](const char* name, QPoint at) {
        auto* img = new TExImage(this);
        img->setObjectName(QString::fromLatin1(name));
        img->move(at);
        return img;
    };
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
        {skin::Task::Create, &icoCreatPrj, "icoCreatPrj", {87, 126}, &imgCreatePrj, "imgCreatePrj", {147, 129},
         &TMainFrm::icoCreatPrjClick},
        {skin::Task::Change, &icoChangePrj, "icoChangePrj", {87, 188}, &imgChangePrj, "imgChangePrj", {147, 192},
         &TMainFrm::icoChangePrjClick},
        {skin::Task::Distribute, &icoDistributePrj, "icoDistributePrj", {87, 252}, &imgDistributePrj,
         "imgDistributePrj", {146, 256}, &TMainFrm::icoDistributePrjClick},
        {skin::Task::Delete, &icoDeletePrj, "icoDeletePrj", {87, 316}, &imgDeletePrj, "imgDeletePrj", {146, 321},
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
    pgeCreatePrj = new TCreatePrjPage(ctx_, *this);
    pgeSelectPrj = new TSelectPrjPage(ctx_, *this);
    pgeDeletePrj = new TDeletePrjPage(ctx_, *this);
    pgeBackground = new TBackgroundPage(ctx_);
    pgePictures = new TPicturesPage(ctx_);
    pgeSound = new TSoundPage(ctx_);
    pgeSettings = new TSettingsPage(ctx_);
    pgeFinish = new TFinishPage(ctx_, *this);
    pgeOutput = new TOutputPage(ctx_);
    pgeBackground->setMediaPreview(&pgePictures->trpWinPreview->trPic());

    const std::pair<TWizardPage*, const char*> tabs[] = {
        {pgeCreatePrj, "Create Project"}, {pgeSelectPrj, "Select Project"}, {pgeDeletePrj, "Delete Project"},
        {pgeBackground, "Background"},    {pgePictures, "Medias"},          {pgeSound, "Sounds"},
        {pgeSettings, "Settings"},        {pgeFinish, "Finish"},            {pgeOutput, "Output"},
    };
    for (const auto& [p, caption] : tabs) {
        tabMain->addTab(p, QString::fromLatin1(caption));
        pages_.push_back(p);
    }
    // The wizard alone moves between pages: a tab click is taken back.
    connect(tabMain, &QTabWidget::currentChanged, this, [this](int index) {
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

TWizardPage* TMainFrm::page(const QString& name) const {
    for (auto* p : pages_)
        if (p->objectName() == name) return p;
    return nullptr;
}

void TMainFrm::setTabShown(TWizardPage* p, bool shown) { tabMain->setTabVisible(tabMain->indexOf(p), shown); }

project::ProjectEnv TMainFrm::projectEnv() const {
    project::ProjectEnv env;
    env.programDir = ctx_.paths.programDir.string();
    if (!env.programDir.empty() && env.programDir.back() != project::pathSeparator())
        env.programDir += project::pathSeparator();
    env.settingsFile = ctx_.paths.settingsFile;
    env.processMessages = [] { QCoreApplication::processEvents(); };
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
    if (TWizardPage* old = page(currentPage_); old && currentPage_ != name) old->leavePage();
    currentPage_ = name;
    TWizardPage* p = page(name);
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

void TMainFrm::stopAll() {
    for (auto* p : pages_) p->leavePage();
}

// ---------------------------------------------------------------- tasks

void TMainFrm::icoCreatPrjClick() { startTask("CreatePrj"); }

void TMainFrm::icoChangePrjClick() {
    ensurePages();
    ctx_.doc.Config.ProjectFile.clear();
    pgeSelectPrj->clearFields();
    listProjects();
    startTask("ChangePrj");
}

void TMainFrm::icoDistributePrjClick() {
    ensurePages();
    pgeSelectPrj->clearFields();
    listProjects();
    startTask("DistributePrj");
}

void TMainFrm::icoDeletePrjClick() {
    ensurePages();
    pgeDeletePrj->clearFields();
    listProjects();
    startTask("DeletePrj");
}

void TMainFrm::startTask(const std::string& task) {
    ensurePages();
    ctx_.task = task;
    for (auto* p : pages_) setTabShown(p, true);
    if (task == "CreatePrj") {
        resetProject();
        goToPage(QStringLiteral("pgeCreatePrj"));
        for (auto* p : {static_cast<TWizardPage*>(pgeSelectPrj), static_cast<TWizardPage*>(pgeDeletePrj), pgeOutput})
            setTabShown(p, false);
    } else if (task == "ChangePrj" || task == "DistributePrj") {
        const bool change = task == "ChangePrj";
        goToPage(QStringLiteral("pgeSelectPrj"));
        pgeSelectPrj->setTask(task);
        for (auto* p : pages_) {
            const bool shown = change ? p != pgeCreatePrj && p != pgeDeletePrj && p != pgeOutput
                                      : p == pgeSelectPrj || p == pgeOutput;
            setTabShown(p, shown);
        }
    } else if (task == "DeletePrj") {
        goToPage(QStringLiteral("pgeDeletePrj"));
        for (auto* p : pages_) setTabShown(p, p == pgeDeletePrj);
    }
    ctx_.doc.Modified = false;
    panMain->show();
}

// ---------------------------------------------------------------- project

void TMainFrm::resetProject() {
    ctx_.doc.reset(projectEnv().programDir);
    ctx_.doc.Config.ProjectFile = newProjectFile(ctx_.paths).string();
    for (auto* p : pages_) p->loadFromProject();
}

project::ProjectLoadInfo TMainFrm::loadProject(const std::string& path, project::LoadTask task) {
    const auto env = projectEnv();
    auto loaded = project::loadProject(ctx_.doc, path, task, env, *ctx_.prompt);
    project::ProjectLoadInfo info;
    if (loaded) info = *loaded;
    if (loaded && info.outcome == project::LoadOutcome::Rejected)
        rejectedPath_ = path;
    else if (loaded && rejectedPath_ == path)
        rejectedPath_.clear();
    if (task == project::LoadTask::ChangePrj)
        for (auto* p : pages_) p->loadFromProject();
    ctx_.doc.Modified = false;
    return info;
}

void TMainFrm::listProjects() {
    ensurePages();
    auto listed = project::listProjects(ctx_.paths.settingsFile);
    const std::vector<std::string> names = listed ? *listed : std::vector<std::string>{};
    for (QComboBox* box : {pgeSelectPrj->edtSelSSName, pgeDeletePrj->edtDelSSName}) {
        const QString text = box->currentText();
        QSignalBlocker block(box);
        box->clear();
        for (const auto& n : names) box->addItem(QString::fromStdString(n));
        if (box->isEditable())
            box->setEditText(text);
        else
            box->setCurrentIndex(-1);
    }
}

bool TMainFrm::saveProject() {
    const std::string path = ctx_.doc.Config.ProjectFile;
    std::error_code ec;
    // A file that was refused when it was opened is not ours to replace
    // unless the user says so.
    if (!rejectedPath_.empty() && path == rejectedPath_ && fs::exists(path, ec)) {
        if (!ctx_.prompt->ask(kOverwriteQuestion)) return false;
    }
    ensureProjectsDirFor(ctx_.paths, path);
    auto saved = project::saveProject(ctx_.doc, path, projectEnv(), *ctx_.prompt);
    if (!saved) return false;
    if (path == rejectedPath_) rejectedPath_.clear();
    if (!saved->registerError.empty()) ctx_.prompt->message(MessageKind::Warning, saved->registerError);
    return true;
}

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
    goToPage(QStringLiteral("pgeBegin"));
}

// ---------------------------------------------------------------- navigation

void TMainFrm::btnFirstClick() {
    savePrompt();
    stopAll();
    ctx_.doc.Medias.clear();
    if (pgePictures) pgePictures->loadFromProject();
    ctx_.doc.Modified = false;
    goToPage(QStringLiteral("pgeBegin"));
}

void TMainFrm::btnNextClick() {
    const QString& p = currentPage_;
    const auto& c = ctx_.doc.Config;
    auto go = [this](const char* name) { goToPage(QString::fromLatin1(name)); };
    if (p == QLatin1String("pgeCreatePrj")) {
        std::error_code ec;
        if (c.ProjectFile.empty()) {
            ctx_.prompt->message(MessageKind::Information, "Please input project filename.");
        } else if (!fs::exists(c.ProjectFile, ec)) {
            go("pgeBackground");
        } else if (pgeCreatePrj->overwriteConfirmed) {
            pgeCreatePrj->overwriteConfirmed = false;
            go("pgeBackground");
        } else if (ctx_.prompt->ask(kOverwriteQuestion)) {
            go("pgeBackground");
        }
    } else if (p == QLatin1String("pgeSelectPrj")) {
        if (pgeSelectPrj->edtSelSSName->currentText().isEmpty()) {
            ctx_.prompt->message(MessageKind::Information, "Please select project filename.");
        } else if (ctx_.task == "DistributePrj") {
            go("pgeOutput");
            if (auto* bar = pgeOutput->findChild<QProgressBar*>(QStringLiteral("prgAllFile"))) bar->setValue(0);
            if (auto* l = pgeOutput->findChild<QLabel*>(QStringLiteral("labAllFiles")))
                l->setText(QStringLiteral("Ready..."));
            if (auto* l = pgeOutput->findChild<QLabel*>(QStringLiteral("labAddedFilesInfo"))) l->clear();
        } else {
            go("pgeBackground");
        }
    } else if (p == QLatin1String("pgeDeletePrj") || p == QLatin1String("pgeOutput")) {
        go("pgeBegin");
    } else if (p == QLatin1String("pgeBackground")) {
        go("pgePictures");
    } else if (p == QLatin1String("pgePictures")) {
        // Run mode ends first, also when the page stays.
        pgePictures->medias->leaveRunMode();
        if (ctx_.doc.Medias.empty()) {
            ctx_.prompt->message(MessageKind::Information, "At least one media file need to be loaded to continue.");
        } else {
            go("pgeSound");
        }
    } else if (p == QLatin1String("pgeSound")) {
        go("pgeSettings");
    } else if (p == QLatin1String("pgeSettings")) {
        go("pgeFinish");
    } else if (p == QLatin1String("pgeFinish")) {
        closeProject();
    }
}

void TMainFrm::btnPreviousClick() {
    const QString& p = currentPage_;
    auto go = [this](const char* name) { goToPage(QString::fromLatin1(name)); };
    if (p == QLatin1String("pgeCreatePrj") || p == QLatin1String("pgeSelectPrj")) {
        closeProject();
    } else if (p == QLatin1String("pgeDeletePrj")) {
        go("pgeBegin");
    } else if (p == QLatin1String("pgeBackground")) {
        go(ctx_.task == "CreatePrj" ? "pgeCreatePrj" : "pgeSelectPrj");
    } else if (p == QLatin1String("pgePictures")) {
        pgePictures->medias->leaveRunMode();
        go("pgeBackground");
    } else if (p == QLatin1String("pgeSound")) {
        go("pgePictures");
    } else if (p == QLatin1String("pgeSettings")) {
        go("pgeSound");
    } else if (p == QLatin1String("pgeFinish")) {
        go("pgeSettings");
    } else if (p == QLatin1String("pgeOutput")) {
        go("pgeSelectPrj");
    }
}

QString TMainFrm::helpTopic(const QString& page) {
    static const std::pair<const char*, const char*> topics[] = {
        {"pgeBegin", "TheMainWindow"}, {"pgeCreatePrj", "Step1"},  {"pgeSelectPrj", "Step7"},
        {"pgeDeletePrj", "Step12"},    {"pgeBackground", "Step2"}, {"pgePictures", "ToolsBar"},
        {"pgeSound", "Step4"},         {"pgeSettings", "Step5"},   {"pgeFinish", "Step6"},
        {"pgeOutput", "Step10"},
    };
    for (const auto& [name, topic] : topics)
        if (page == QLatin1String(name)) return QString::fromLatin1(topic);
    return QStringLiteral("Overview");
}

void TMainFrm::btnHelpClick() {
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
    const QPoint at = me->globalPosition().toPoint();
    if (type == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
        // The window manager moves the window when there is one;
        // otherwise the window follows the pointer itself.
        if (windowHandle() && windowHandle()->startSystemMove()) return true;
        dragging_ = true;
        dragOffset_ = at - frameGeometry().topLeft();
        return true;
    }
    if (type == QEvent::MouseMove && dragging_) {
        move(at - dragOffset_);
        return true;
    }
    if (type == QEvent::MouseButtonRelease && dragging_ && me->button() == Qt::LeftButton) {
        dragging_ = false;
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace qv::designer
