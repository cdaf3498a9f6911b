#include "designer/MediaPanel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <filesystem>

#include "designer/CapFontDialog.h"
#include "designer/EditBoxConv.h"
#include "designer/MediaEditing.h"
#include "engine/qt/TrPicWidget.h"
#include "gfx/Resample.h"
#include "media/PictureLoader.h"
#include "media/qt/QtMediaPlayer.h"
#include "media/qt/QtTextService.h"
#include "project/Project.h"

namespace qv::designer {

namespace fs = std::filesystem;
using namespace engine;
using project::TPicData;
namespace me = media_editing;

namespace {

constexpr const char* kSelectMedia = "You must select a media file.";
constexpr const char* kDeleteSeveral = "Are you sure you want to delete all selected medias?";
constexpr const char* kPictureMissing = "Current picture file does not exist.";
constexpr const char* kPictureBad = "Unknown picture file type or corrupted picture file.";
constexpr const char* kLayoutFailed = "Set current picture properties errors.";
constexpr const char* kUserFileBad = "Unknown file type or corrupted file.";
constexpr const char* kShowInFailed = "Showing in or floating current picture file errors.";
constexpr const char* kShowOutFailed = "Showing out current picture errors.";
// There is no Flash player on this system: the movie is named unplayable in
// place of the progress bar, where it stops nobody.
constexpr const char* kFlashUnavailable = "Flash movies cannot be played here.";

const char* const kPresetItems[] = {"None",           "User Define",     "Default Style 1", "Default Style 2",
                                    "Default Style 3", "Default Style 4", "Default Style 5", "Default Style 6",
                                    "Default Style 7", "Default Style 8", "Default Style 9"};

// The list refuses a change of selection while the preview runs a show-in
// or show-out, so that no other record is loaded under a transition.
class TVetoSelectionModel : public QItemSelectionModel {
public:
    TVetoSelectionModel(QAbstractItemModel* model, std::function<bool()> veto, QObject* parent)
        : QItemSelectionModel(model, parent), veto_(std::move(veto)) {}
    void select(const QModelIndex& index, SelectionFlags command) override {
        if (!veto_()) QItemSelectionModel::select(index, command);
    }
    void select(const QItemSelection& selection, SelectionFlags command) override {
        if (!veto_()) QItemSelectionModel::select(selection, command);
    }
    // The list outlives the one who asked for the veto: the panel's QWidget
    // base deletes the tree after the panel itself is gone, and the tree
    // clears its selection on the way out. Nothing may be asked by then.
    void disarm() {
        veto_ = [] { return false; };
    }

private:
    std::function<bool()> veto_;
};

// A track bar that reports the mouse going down on it and, once it has
// taken the position the release leaves, coming up again.
class TMousebar : public QSlider {
public:
    using QSlider::QSlider;
    std::function<void()> onMouseDown, onMouseUp;

protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (onMouseDown) onMouseDown();
        QSlider::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        QSlider::mouseReleaseEvent(e);
        if (onMouseUp) onMouseUp();
    }
};

std::vector<std::string> captionLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

std::string memoText(const QPlainTextEdit* memo) {
    return memo->toPlainText().split(QLatin1Char('\n')).join(QStringLiteral("\r\n")).toStdString();
}

QComboBox* combo(const char* name, std::initializer_list<const char*> items) {
    auto* c = new QComboBox;
    c->setObjectName(QString::fromLatin1(name));
    for (const char* i : items) c->addItem(QString::fromLatin1(i));
    return c;
}

QLabel* label(const char* name, const char* text) {
    auto* l = new QLabel(QString::fromLatin1(text));
    if (name) l->setObjectName(QString::fromLatin1(name));
    return l;
}

QSlider* track(const char* name, int min, int max) {
    auto* t = new QSlider(Qt::Horizontal);
    t->setObjectName(QString::fromLatin1(name));
    t->setRange(min, max);
    return t;
}

QCheckBox* check(const char* name, const std::string& text) {
    auto* c = new QCheckBox(QString::fromStdString(text));
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// A page of tabPicProperty with its controls from the top.
QWidget* page(const char* name, QLayout* content) {
    auto* w = new QWidget;
    w->setObjectName(QString::fromLatin1(name));
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(6, 6, 6, 6);
    v->addLayout(content);
    v->addStretch();
    return w;
}

}  // namespace

TMediaPanelPolicy TMediaPanelPolicy::fullScreenPanel() {
    TMediaPanelPolicy p;
    p.hourglass = false;
    p.editorsAskForSelection = true;
    p.noSelectionPreviewMessage = "You must select a picture file.";
    p.moveFirstOfSeveral = true;
    p.outlineWithAnySelection = true;
    p.flashMouseCaption = "Flash movie can be controled by mouse.";
    p.rewindAtMovieEnd = false;
    p.editorsInPanel = true;
    p.twoRowToolBar = true;
    return p;
}

// ============================================================ construction

TMediaPanel::TMediaPanel(DesignerContext& ctx, engine::qt::TTrPicWidget* preview, TMediaPanelPolicy policy,
                         QWidget* parent)
    : QWidget(parent), ctx_(ctx), policy_(std::move(policy)) {
    setObjectName(QStringLiteral("panMedias"));
    dlgFont = project::defaultCaptionFont();
    textService_ = std::make_unique<media::qt::QtTextService>();
    mediaService_ = std::make_unique<media::qt::QtMediaService>();

    clipMeter = [this](const std::string& file, gfx::Size& size) {
        if (!mdaPlay) mdaPlay = std::make_unique<media::qt::QtMediaPlayer>();
        (void)mdaPlay->Close();
        mdaPlay->SetFileName(file);
        bool ok = false;
        if (mdaPlay->Open()) {
            const gfx::Rect r = mdaPlay->DisplayRect();
            size = {r.right - r.left, r.bottom - r.top};
            ok = true;
        }
        (void)mdaPlay->Close();
        return ok;
    };
    fontChooser = [this](const gfx::Font& f) { return TCapFontDialog::choose(f, this); };

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    buildToolBar();
    for (QToolBar* bar : bars_) v->addWidget(bar);

    lstPicture = new QTreeWidget;
    lstPicture->setObjectName(QStringLiteral("lstPicture"));
    lstPicture->setColumnCount(2);
    lstPicture->setHeaderLabels({QStringLiteral("FileName"), QStringLiteral("FilePath")});
    lstPicture->setRootIsDecorated(false);
    lstPicture->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstPicture->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstPicture->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstPicture->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    vetoModel_ = new TVetoSelectionModel(
        lstPicture->model(), [this] { return preview_ && preview_->trPic().Showing(); }, lstPicture);
    lstPicture->setSelectionModel(vetoModel_);
    lstPicture->installEventFilter(this);
    v->addWidget(lstPicture, 1);

    tabPicProperty = new QTabWidget;
    tabPicProperty->setObjectName(QStringLiteral("tabPicProperty"));
    tabPicProperty->setUsesScrollButtons(true);
    tabPicProperty->setElideMode(Qt::ElideNone);
    const std::pair<QWidget* (TMediaPanel::*)(), const char*> pages[] = {
        {&TMediaPanel::buildCaptionPage, "Caption"}, {&TMediaPanel::buildSizePage, "Size"},
        {&TMediaPanel::buildPositionPage, "Position"}, {&TMediaPanel::buildMaskPage, "Mask"},
        {&TMediaPanel::buildEffectsPage, "Effects"},   {&TMediaPanel::buildMiscPage, "Misc."},
        {&TMediaPanel::buildShapePage, "Shape"},       {&TMediaPanel::buildVideoPage, "Video/Flash"},
    };
    for (const auto& [build, caption] : pages) tabPicProperty->addTab((this->*build)(), QString::fromLatin1(caption));
    panPicProperty = new QWidget;
    panPicProperty->setObjectName(QStringLiteral("panPicProperty"));
    auto* box = new QVBoxLayout(panPicProperty);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(tabPicProperty);
    v->addWidget(panPicProperty);
    connectEditors();
    if (preview) attachPreview(preview);
}

TMediaPanel::~TMediaPanel() {
    detachPreview();
    static_cast<TVetoSelectionModel*>(vetoModel_)->disarm();
}

void TMediaPanel::attachPreview(engine::qt::TTrPicWidget* preview) {
    detachPreview();
    preview_ = preview;
    TTrPic& pic = preview_->trPic();
    pic.SetTextService(textService_.get());
    pic.SetMediaService(mediaService_.get());
    pic.SetAsScreen(true);
    pic.SetCanShow(true);
    pic.SetCanFloat(true);
    pic.SetPicOpacity(255);
    pic.OnAdjustPicComplete = [this](TSender, int src) { trpWinPreviewAdjustPicComplete(src); };
    pic.OnShowInBegin = [this](TSender) { trpWinPreviewShowInBegin(); };
    pic.OnShowOutComplete = [this](TSender) { trpWinPreviewShowOutComplete(); };
    pic.OnPlayVideoProgress = [this](TSender, int, bool complete, int percent) {
        trpWinPreviewPlayVideoProgress(complete, percent);
    };
    preview_->pictureLoader = [](const std::string& file) { return media::loadPicture(file); };
    preview_->messageHandler = [this](const QString& text) {
        ctx_.prompt->message(MessageKind::Warning, text.toStdString());
    };
}

void TMediaPanel::detachPreview() {
    if (!preview_) return;
    // The preview may outlive the panel, or the panel the preview: neither
    // keeps anything that points into the other.
    TTrPic& pic = preview_->trPic();
    pic.StopShow();
    pic.StopFloat();
    pic.StopMedia();
    pic.OnAdjustPicComplete = nullptr;
    pic.OnShowInBegin = nullptr;
    pic.OnShowOutComplete = nullptr;
    pic.OnPlayVideoProgress = nullptr;
    pic.SetTextService(nullptr);
    pic.SetMediaService(nullptr);
    preview_->messageHandler = nullptr;
    preview_ = nullptr;
}

QWidget* TMediaPanel::editorsBox() const { return policy_.editorsInPanel ? panPicProperty : tabPicProperty; }

TCustomTrPic& TMediaPanel::preview() { return preview_->trPic(); }

void TMediaPanel::buildToolBar() {
    tbrMedias = new QToolBar;
    tbrMedias->setObjectName(QStringLiteral("tbrMedias"));
    tbrMedias->setIconSize(QSize(16, 16));
    auto tool = [this](QToolButton*& b, const char* name, const char* hint, QStyle::StandardPixmap icon) {
        b = new QToolButton;
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromLatin1(hint));
        b->setIcon(style()->standardIcon(icon));
        b->setAutoRaise(true);
        bars_.back()->addWidget(b);
    };
    bars_.push_back(tbrMedias);
    tool(btnRunOrEditPic, "btnRunOrEditPic", "Switch to run mode.", QStyle::SP_MediaPlay);
    panPlayVideoProgress = new QWidget;
    panPlayVideoProgress->setObjectName(QStringLiteral("panPlayVideoProgress"));
    auto* progress = new QHBoxLayout(panPlayVideoProgress);
    progress->setContentsMargins(2, 0, 2, 0);
    auto* bar = new TMousebar(Qt::Horizontal);
    bar->setObjectName(QStringLiteral("trkPlayVideoProgress"));
    bar->setRange(0, 100);
    bar->setPageStep(10);
    bar->setValue(0);
    bar->setMinimumWidth(100);
    bar->setEnabled(false);
    bar->onMouseDown = [this] { trkPlayVideoProgressMouseDown(); };
    bar->onMouseUp = [this] { trkPlayVideoProgressMouseUp(); };
    trkPlayVideoProgress = bar;
    labMovieUnavailable = label("labMovieUnavailable", kFlashUnavailable);
    showMovieUnavailable(false);
    progress->addWidget(trkPlayVideoProgress, 1);
    progress->addWidget(labMovieUnavailable);
    tbrMedias->addWidget(panPlayVideoProgress);
    tool(btnWinOrScrPic, "btnWinOrScrPic", "Switch to full screen edit mode.", QStyle::SP_TitleBarMaxButton);
    showTool(panPlayVideoProgress, false);
    if (policy_.twoRowToolBar) {
        // The narrow floating panel carries the list's commands on a second row.
        auto* second = new QToolBar;
        second->setObjectName(QStringLiteral("tbrMedias2"));
        second->setIconSize(tbrMedias->iconSize());
        bars_.push_back(second);
    } else {
        tbrMedias->addSeparator();
    }
    tool(btnAddPic, "btnAddPic", "Add media files.", QStyle::SP_DialogOpenButton);
    tool(btnDeletePic, "btnDeletePic", "Delete selected media file.", QStyle::SP_TrashIcon);
    tool(btnMovePicUp, "btnMovePicUp", "Move a media file up.", QStyle::SP_ArrowUp);
    tool(btnMovePicDown, "btnMovePicDown", "Move a media file down.", QStyle::SP_ArrowDown);
    tool(btnSelectAllPic, "btnSelectAllPic", "", QStyle::SP_DialogApplyButton);
    pmSelectAllPic = new QMenu(btnSelectAllPic);
    pmSelectAllPic->setObjectName(QStringLiteral("pmSelectAllPic"));
    Selectallpictures1 = pmSelectAllPic->addAction(QStringLiteral("Select all pictures."));
    Selectallpictures1->setObjectName(QStringLiteral("Selectallpictures1"));
    Selectallvideoflash1 = pmSelectAllPic->addAction(QStringLiteral("Select all video/flash."));
    Selectallvideoflash1->setObjectName(QStringLiteral("Selectallvideoflash1"));
    btnSelectAllPic->setMenu(pmSelectAllPic);
    // Pressing the face of the button does nothing; the arrow opens the menu.
    btnSelectAllPic->setPopupMode(QToolButton::MenuButtonPopup);
    bars_.back()->addSeparator();
    tool(btnAddPicToBg, "btnAddPicToBg", "Draw current media's outline.", QStyle::SP_FileDialogDetailedView);
    tool(btnClearBg, "btnClearBg", "Clear all medias' outline.", QStyle::SP_DialogResetButton);
    tool(btnRandomPic, "btnRandomPic", "Show media files randomly.", QStyle::SP_BrowserReload);
    btnRandomPic->setCheckable(true);
}

QWidget* TMediaPanel::buildCaptionPage() {
    auto* g = new QGridLayout;
    cbxCapPos = combo("cbxCapPos", {"Random", "Center", "Top Left", "Top Center", "Top Right", "Bottom Left",
                                    "Bottom Center", "Bottom Right", "User Define"});
    g->addWidget(label(nullptr, "Show caption at:"), 0, 0);
    g->addWidget(cbxCapPos, 0, 1);
    memCaption = new QPlainTextEdit;
    memCaption->setObjectName(QStringLiteral("memCaption"));
    memCaption->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont memoFont(QStringLiteral("Arial"));
    memoFont.setPixelSize(14);
    memCaption->setFont(memoFont);
    memCaption->setFixedHeight(52);
    memCaption->installEventFilter(this);
    g->addWidget(memCaption, 1, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    btnCapFont = new QPushButton(QStringLiteral("&Font"));
    btnCapFont->setObjectName(QStringLiteral("btnCapFont"));
    btnApplyCap = new QPushButton(QStringLiteral("&Apply"));
    btnApplyCap->setObjectName(QStringLiteral("btnApplyCap"));
    btnApplyCap->setEnabled(false);
    buttons->addStretch();
    buttons->addWidget(btnCapFont);
    buttons->addWidget(btnApplyCap);
    g->addLayout(buttons, 2, 0, 1, 3);
    return pgePicCap = page("pgePicCap", g);
}

QWidget* TMediaPanel::buildSizePage() {
    auto* g = new QGridLayout;
    cbxPicSize = combo("cbxPicSize", {"Original Size", "Full Screen Size", "User Define"});
    g->addWidget(label(nullptr, "The media size is:"), 0, 0);
    g->addWidget(cbxPicSize, 0, 1, 1, 2);
    edtPicSizeHor = new TEditBoxConv(QStringLiteral("edtPicSizeHor"), 500);
    edtPicSizeVer = new TEditBoxConv(QStringLiteral("edtPicSizeVer"), 500);
    labPicSizeHor1 = label("labPicSizeHor1", "Width is");
    labPicSizeHor2 = label("labPicSizeHor2", "% of                     width.");
    labPicSizeVer1 = label("labPicSizeVer1", "Height is");
    labPicSizeVer2 = label("labPicSizeVer2", "% of                     height.");
    g->addWidget(labPicSizeHor1, 1, 0);
    g->addWidget(edtPicSizeHor, 1, 1);
    g->addWidget(labPicSizeHor2, 1, 2);
    g->addWidget(labPicSizeVer1, 3, 0);
    g->addWidget(edtPicSizeVer, 3, 1);
    g->addWidget(labPicSizeVer2, 3, 2);
    // The one reference combo stands between the two rows, over the gaps
    // of both labels.
    cbxPicSizeRef = combo("cbxPicSizeRef", {"Screen", "Original"});
    auto* ref = new QHBoxLayout;
    ref->setContentsMargins(24, 0, 0, 0);
    ref->addWidget(cbxPicSizeRef);
    ref->addStretch();
    g->addLayout(ref, 2, 2);
    return pgePicSize = page("pgePicSize", g);
}

QWidget* TMediaPanel::buildPositionPage() {
    auto* g = new QGridLayout;
    cbxPicPos = combo("cbxPicPos", {"Prepicture Stop", "Random", "Center", "Top Left", "Top Center", "Top Right",
                                    "Bottom Left", "Bottom Center", "Bottom Right", "User Define"});
    g->addWidget(label(nullptr, "Show the media at:"), 0, 0);
    g->addWidget(cbxPicPos, 0, 1, 1, 2);
    edtPicPosHor = new TEditBoxConv(QStringLiteral("edtPicPosHor"), 100);
    edtPicPosVer = new TEditBoxConv(QStringLiteral("edtPicPosVer"), 100);
    labPicPosHor1 = label("labPicPosHor1", "Horizon at:");
    labPicPosHor2 = label("labPicPosHor2", "% of screen width.");
    labPicPosVer1 = label("labPicPosVer1", "Vertical at:");
    labPicPosVer2 = label("labPicPosVer2", "% of screen height.");
    g->addWidget(labPicPosHor1, 1, 0);
    g->addWidget(edtPicPosHor, 1, 1);
    g->addWidget(labPicPosHor2, 1, 2);
    g->addWidget(labPicPosVer1, 2, 0);
    g->addWidget(edtPicPosVer, 2, 1);
    g->addWidget(labPicPosVer2, 2, 2);
    return pgePicPos = page("pgePicPos", g);
}

QWidget* TMediaPanel::buildMaskPage() {
    auto* g = new QGridLayout;
    cbxPresetMask = new QComboBox;
    cbxPresetMask->setObjectName(QStringLiteral("cbxPresetMask"));
    for (const char* i : kPresetItems) cbxPresetMask->addItem(QString::fromLatin1(i));
    g->addWidget(label(nullptr, "Mask Style:"), 0, 0);
    g->addWidget(cbxPresetMask, 0, 1, 1, 3);
    labUserMask = label("labUserMask", "User Mask:");
    edtUserMask = new QLineEdit;
    edtUserMask->setObjectName(QStringLiteral("edtUserMask"));
    edtUserMask->setReadOnly(true);
    btnOpenUserMask = new QToolButton;
    btnOpenUserMask->setObjectName(QStringLiteral("btnOpenUserMask"));
    btnOpenUserMask->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    btnOpenUserMask->setToolTip(QStringLiteral("Open a mask picture."));
    g->addWidget(labUserMask, 1, 0);
    g->addWidget(edtUserMask, 1, 1, 1, 2);
    g->addWidget(btnOpenUserMask, 1, 3);
    labOpacityMask1 = label("labOpacityMask1", "Transparent");
    trkOpacityMask = track("trkOpacityMask", 0, 255);
    trkOpacityMask->setPageStep(20);
    trkOpacityMask->setTickInterval(20);
    trkOpacityMask->setTickPosition(QSlider::TicksBelow);
    trkOpacityMask->setValue(255);
    labOpacityMask2 = label("labOpacityMask2", "Opacity");
    g->addWidget(labOpacityMask1, 2, 0);
    g->addWidget(trkOpacityMask, 2, 1, 1, 2);
    g->addWidget(labOpacityMask2, 2, 3);
    return pgePicMask = page("pgePicMask", g);
}

QWidget* TMediaPanel::buildEffectsPage() {
    auto* g = new QGridLayout;
    cbxShowInStyle = combo("cbxShowInStyle", {"Random", "None"});
    cbxShowOutStyle = combo("cbxShowOutStyle", {"Random", "None"});
    for (int i = 1; i <= kMaxTransitionStyle; ++i) {
        cbxShowInStyle->addItem(QString::number(i));
        cbxShowOutStyle->addItem(QString::number(i));
    }
    trkShowSpeed = track("trkShowSpeed", 1, 50);
    trkShowSpeed->setPageStep(5);
    g->addWidget(label(nullptr, "Transition In:"), 0, 0);
    g->addWidget(cbxShowInStyle, 0, 1, 1, 3);
    g->addWidget(label(nullptr, "Transition Out:"), 1, 0);
    g->addWidget(cbxShowOutStyle, 1, 1, 1, 3);
    g->addWidget(label(nullptr, "Transition speed:"), 2, 0);
    g->addWidget(label(nullptr, "Fast"), 2, 1);
    g->addWidget(trkShowSpeed, 2, 2);
    g->addWidget(label(nullptr, "Slow"), 2, 3);
    return pgePicEffects = page("pgePicEffects", g);
}

QWidget* TMediaPanel::buildMiscPage() {
    auto* g = new QGridLayout;
    chkClsBeforeNext = check("chkClsBeforeNext", "Clear screen before display the picture.");
    g->addWidget(chkClsBeforeNext, 0, 0, 1, 4);
    chkPicFloat = check("chkPicFloat", "Float picture:");
    labPicFloatFast = label("labPicFloatFast", "Fast");
    trkFloatSpeed = track("trkFloatSpeed", 1, 50);
    labPicFloatSlow = label("labPicFloatSlow", "Slow");
    g->addWidget(chkPicFloat, 1, 0);
    g->addWidget(labPicFloatFast, 1, 1);
    g->addWidget(trkFloatSpeed, 1, 2);
    g->addWidget(labPicFloatSlow, 1, 3);
    spePicInterval = new QSpinBox;
    spePicInterval->setObjectName(QStringLiteral("spePicInterval"));
    spePicInterval->setRange(0, 999);
    auto* wait = new QHBoxLayout;
    wait->addWidget(label(nullptr, "Wait"));
    wait->addWidget(spePicInterval);
    wait->addWidget(label(nullptr, "seconds show next media."));
    wait->addStretch();
    g->addLayout(wait, 2, 0, 1, 4);
    return pgePicMisc = page("pgePicMisc", g);
}

QWidget* TMediaPanel::buildShapePage() {
    auto* g = new QGridLayout;
    cbxPresetShape = new QComboBox;
    cbxPresetShape->setObjectName(QStringLiteral("cbxPresetShape"));
    for (const char* i : kPresetItems) cbxPresetShape->addItem(QString::fromLatin1(i));
    g->addWidget(label(nullptr, "Shape Style:"), 0, 0);
    g->addWidget(cbxPresetShape, 0, 1, 1, 2);
    labUserShape = label("labUserShape", "User Shape:");
    edtUserShape = new QLineEdit;
    edtUserShape->setObjectName(QStringLiteral("edtUserShape"));
    edtUserShape->setReadOnly(true);
    btnOpenUserShape = new QToolButton;
    btnOpenUserShape->setObjectName(QStringLiteral("btnOpenUserShape"));
    btnOpenUserShape->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    btnOpenUserShape->setToolTip(QStringLiteral("Open a shape picture."));
    g->addWidget(labUserShape, 1, 0);
    g->addWidget(edtUserShape, 1, 1);
    g->addWidget(btnOpenUserShape, 1, 2);
    return pgePicShape = page("pgePicShape", g);
}

QWidget* TMediaPanel::buildVideoPage() {
    auto* v = new QVBoxLayout;
    chkClsBeforeNext1 = check("chkClsBeforeNext1", "Clear screen before display the media.");
    chkSuspendBgMusic = check("chkSuspendBgMusic", "Suspend background sound when play it.");
    chkFlashMouse = check("chkFlashMouse", policy_.flashMouseCaption);
    v->addWidget(chkClsBeforeNext1);
    v->addWidget(chkSuspendBgMusic);
    v->addWidget(chkFlashMouse);
    speRepeatTimes = new QSpinBox;
    speRepeatTimes->setObjectName(QStringLiteral("speRepeatTimes"));
    speRepeatTimes->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    auto* repeat = new QHBoxLayout;
    repeat->addWidget(label(nullptr, "Repeat to play the media for "));
    repeat->addWidget(speRepeatTimes);
    repeat->addWidget(label(nullptr, "times."));
    repeat->addStretch();
    v->addLayout(repeat);
    return pgePicVideo = page("pgePicVideo", v);
}

void TMediaPanel::connectEditors() {
    auto click = [this](QAbstractButton* b, void (TMediaPanel::*f)()) {
        connect(b, &QAbstractButton::clicked, this, [this, f] { (this->*f)(); });
    };
    click(btnAddPic, &TMediaPanel::btnAddPicClick);
    click(btnRunOrEditPic, &TMediaPanel::btnRunOrEditPicClick);
    connect(btnWinOrScrPic, &QToolButton::clicked, this, [this] {
        if (onWinOrScrPic) onWinOrScrPic();
    });
    click(btnDeletePic, &TMediaPanel::btnDeletePicClick);
    click(btnMovePicUp, &TMediaPanel::btnMovePicUpClick);
    click(btnMovePicDown, &TMediaPanel::btnMovePicDownClick);
    click(btnRandomPic, &TMediaPanel::btnRandomPicClick);
    click(btnAddPicToBg, &TMediaPanel::btnAddPicToBgClick);
    click(btnClearBg, &TMediaPanel::btnClearBgClick);
    click(btnApplyCap, &TMediaPanel::btnApplyCapClick);
    click(btnCapFont, &TMediaPanel::btnCapFontClick);
    click(chkPicFloat, &TMediaPanel::chkPicFloatClick);
    click(chkSuspendBgMusic, &TMediaPanel::chkSuspendBgMusicClick);
    click(chkFlashMouse, &TMediaPanel::chkFlashMouseClick);
    click(btnOpenUserMask, &TMediaPanel::btnOpenUserMaskClick);
    click(btnOpenUserShape, &TMediaPanel::btnOpenUserShapeClick);
    connect(chkClsBeforeNext, &QCheckBox::clicked, this, [this] { chkClsBeforeNextClick(chkClsBeforeNext); });
    connect(chkClsBeforeNext1, &QCheckBox::clicked, this, [this] { chkClsBeforeNextClick(chkClsBeforeNext1); });
    connect(Selectallpictures1, &QAction::triggered, this, [this] { Selectallpictures1Click(); });
    connect(Selectallvideoflash1, &QAction::triggered, this, [this] { Selectallvideoflash1Click(); });
    // The selection model, not the tree's itemSelectionChanged: the tree
    // reports only for the model it was made with.
    connect(lstPicture->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!listQuiet_) lstPictureSelectItem();
    });

    // Combo boxes act on the user's choice only (activated), never on a
    // value the editors are filled with.
    auto activated = [this](QComboBox* c, void (TMediaPanel::*f)()) {
        connect(c, &QComboBox::activated, this, [this, f] { (this->*f)(); });
    };
    activated(cbxCapPos, &TMediaPanel::cbxCapPosClick);
    activated(cbxPicSize, &TMediaPanel::cbxPicSizeClick);
    activated(cbxPicSizeRef, &TMediaPanel::cbxPicSizeRefClick);
    activated(cbxPicPos, &TMediaPanel::cbxPicPosClick);
    activated(cbxPresetMask, &TMediaPanel::cbxPresetMaskClick);
    activated(cbxPresetShape, &TMediaPanel::cbxPresetShapeClick);
    connect(cbxShowInStyle, &QComboBox::activated, this, [this] { cbxShowStyleClick(cbxShowInStyle); });
    connect(cbxShowOutStyle, &QComboBox::activated, this, [this] { cbxShowStyleClick(cbxShowOutStyle); });

    for (TEditBoxConv* box : {edtPicSizeHor, edtPicSizeVer, edtPicPosHor, edtPicPosVer}) {
        box->onRangeError = [this](const std::string& title, const std::string& text) {
            ctx_.prompt->titledMessage(title, MessageKind::Error, text);
        };
    }
    connect(edtPicSizeHor, &TEditBoxConv::applied, this, [this] { edtPicSizeApply(edtPicSizeHor); });
    connect(edtPicSizeVer, &TEditBoxConv::applied, this, [this] { edtPicSizeApply(edtPicSizeVer); });
    connect(edtPicPosHor, &TEditBoxConv::applied, this, [this] { edtPicPosApply(edtPicPosHor); });
    connect(edtPicPosVer, &TEditBoxConv::applied, this, [this] { edtPicPosApply(edtPicPosVer); });

    // Track bars and spin edits report every change; values put in by code
    // are told apart by loading_.
    connect(trkShowSpeed, &QSlider::valueChanged, this, [this] { trkShowSpeedChange(); });
    connect(trkFloatSpeed, &QSlider::valueChanged, this, [this] { trkFloatSpeedChange(); });
    connect(spePicInterval, &QSpinBox::valueChanged, this, [this] { spePicIntervalChange(); });
    connect(speRepeatTimes, &QSpinBox::valueChanged, this, [this] { speRepeatTimesChange(); });
    // The opacity is taken when the mouse lets the bar go; keys move it
    // without effect.
    connect(trkOpacityMask, &QSlider::sliderReleased, this, [this] { trkOpacityMaskRelease(); });
    connect(memCaption, &QPlainTextEdit::textChanged, this, [this] {
        // The memo holds at most 255 characters.
        const QString t = memCaption->toPlainText();
        if (t.size() > 255) {
            QSignalBlocker block(memCaption);
            memCaption->setPlainText(t.left(255));
            memCaption->moveCursor(QTextCursor::End);
        }
    });
}

bool TMediaPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lstPicture && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        btnDeletePicClick();
        return true;
    }
    if (watched == memCaption) {
        if (event->type() == QEvent::KeyPress) memCaptionKeyDown();
        if (event->type() == QEvent::FocusOut) memCaptionExit();
    }
    return QWidget::eventFilter(watched, event);
}

// ============================================================ helpers

// The list changes under code that keeps rows and records in step itself:
// its selection changes run no handler meanwhile.
struct TMediaPanel::QuietList {
    int& depth;
    explicit QuietList(int& d) : depth(d) { ++depth; }
    ~QuietList() { --depth; }
};

template <typename F>
void TMediaPanel::quietly(F&& set) {
    ++loading_;
    set();
    --loading_;
}

TPicData& TMediaPanel::record(int row) const { return *ctx_.doc.Medias.at(static_cast<std::size_t>(row)).Data; }

std::vector<int> TMediaPanel::selectedRows() const {
    // The selection model, not the items: an item learns that it is
    // selected only after the model has reported the change.
    std::vector<int> rows;
    const QItemSelectionModel* model = lstPicture->selectionModel();
    const int n = std::min(lstPicture->topLevelItemCount(), static_cast<int>(ctx_.doc.Medias.size()));
    for (int i = 0; i < n; ++i)
        if (model->isRowSelected(i, QModelIndex())) rows.push_back(i);
    return rows;
}

std::vector<TPicData*> TMediaPanel::selectedRecords() const {
    std::vector<TPicData*> out;
    for (int row : selectedRows()) out.push_back(&record(row));
    return out;
}

bool TMediaPanel::oneSelected() const { return selectedRows().size() == 1; }

bool TMediaPanel::pageShown(QWidget* p) const { return tabPicProperty->isTabVisible(tabPicProperty->indexOf(p)); }

bool TMediaPanel::editorMayWrite(std::initializer_list<QComboBox*> resetOnEmpty, bool asksForSelection) {
    if (ctx_.doc.Medias.empty()) {
        quietly([&] {
            for (QComboBox* c : resetOnEmpty) c->setCurrentIndex(-1);
        });
        return false;
    }
    if (selectedRows().empty()) {
        if (asksForSelection) ctx_.prompt->message(MessageKind::Information, kSelectMedia);
        return false;
    }
    return true;
}

template <typename F>
bool TMediaPanel::forSelected(F&& write) {
    bool changed = false;
    for (TPicData* r : selectedRecords()) {
        const TPicData before = *r;
        write(*r);
        changed |= !(before == *r);
    }
    return changed;
}

void TMediaPanel::setWidgetsEnabled(std::initializer_list<QWidget*> widgets, bool on) {
    for (QWidget* w : widgets) w->setEnabled(on);
}

void TMediaPanel::enableSizeEditors(bool on) {
    setWidgetsEnabled({edtPicSizeHor, edtPicSizeVer, cbxPicSizeRef, labPicSizeHor1, labPicSizeHor2, labPicSizeVer1,
                       labPicSizeVer2},
                      on);
}

void TMediaPanel::enablePositionEditors(bool on) {
    setWidgetsEnabled({edtPicPosHor, edtPicPosVer, labPicPosHor1, labPicPosHor2, labPicPosVer1, labPicPosVer2}, on);
}

void TMediaPanel::enableOpacityBar(bool on) { setWidgetsEnabled({trkOpacityMask, labOpacityMask1, labOpacityMask2}, on); }

void TMediaPanel::enableFloatSpeed(bool on) { setWidgetsEnabled({trkFloatSpeed, labPicFloatFast, labPicFloatSlow}, on); }

void TMediaPanel::repaintPreview() { preview().Repaint(); }

// ============================================================ page state

void TMediaPanel::fillList() {
    QuietList quiet(listQuiet_);
    lstPicture->clear();
    bool current = false;
    for (const auto& m : ctx_.doc.Medias) {
        new QTreeWidgetItem(lstPicture, {QString::fromStdString(m.Name), QString::fromStdString(m.Folder)});
        current |= m.Data.get() == CurrentMedia;
    }
    // Another panel may have deleted the record this one showed last.
    if (!current) CurrentMedia = nullptr;
}

void TMediaPanel::emptyList() {
    QuietList quiet(listQuiet_);
    lstPicture->clear();
    CurrentMedia = nullptr;
}

void TMediaPanel::resetPage() {
    CurrentMedia = nullptr;
    RunMode = false;
    VideoAwaitsShowOut = false;
    TTrPic& pic = preview_->trPic();
    pic.StopShow();
    pic.StopFloat();
    pic.StopMedia();
    showModeControls(false);
    lstPicture->setSelectionMode(QAbstractItemView::ExtendedSelection);
    pic.SetCaptionEditMode(true);
    pic.SetMediaEditMode(true);
    for (QWidget* b : {btnAddPicToBg, btnClearBg, btnRandomPic}) b->setEnabled(true);
    btnRandomPic->setChecked(ctx_.doc.Config.IsPicRamOrder);
    editorsBox()->show();
    tabPicProperty->setCurrentWidget(pgePicCap);
    fillList();
    ClearMediaEditors();
}

void TMediaPanel::leaveRunMode() {
    if (RunMode) toEditMode(true);
}

void TMediaPanel::leavePage() {
    leaveRunMode();
    TTrPic& pic = preview_->trPic();
    pic.StopShow();
    pic.StopFloat();
    pic.StopMedia();
    pic.Clear(true, true);
    pic.SetCapVisible(false);
    QuietList quiet(listQuiet_);
    lstPicture->clearSelection();
}

// ============================================================ list and tool bar

void TMediaPanel::btnAddPicClick() {
    FileDialogRequest request;
    request.title = "Open";
    request.filter = me::mediaFilter();
    request.filterIndex = 1;
    request.mustExist = true;
    request.multiSelect = true;
    const std::vector<std::string> files = ctx_.prompt->chooseFiles(request);
    me::MediaMeasures measures;
    measures.measureClip = clipMeter;
    measures.flashSize = [this](const std::string& file) {
        int w = 0, h = 0;
        preview().GetFlashSize(file, w, h);
        return gfx::Size{w, h};
    };
    for (const std::string& file : files) {
        ctx_.doc.appendMedia(file, me::newMediaRecord(file, dlgFont, measures));
        const auto& m = ctx_.doc.Medias.back();
        QuietList quiet(listQuiet_);
        new QTreeWidgetItem(lstPicture, {QString::fromStdString(m.Name), QString::fromStdString(m.Folder)});
    }
}

void TMediaPanel::btnDeletePicClick() {
    const std::vector<int> rows = selectedRows();
    if (rows.empty()) return;
    if (rows.size() > 1 && !ctx_.prompt->ask(kDeleteSeveral)) return;
    {
        // The rows and the records go together, from the last, so that the
        // list never shows a record that is gone.
        QuietList quiet(listQuiet_);
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
            auto& medias = ctx_.doc.Medias;
            if (medias[static_cast<std::size_t>(*it)].Data.get() == CurrentMedia) CurrentMedia = nullptr;
            delete lstPicture->takeTopLevelItem(*it);
            medias.erase(medias.begin() + *it);
        }
    }
    ctx_.doc.Modified = true;
    TTrPic& pic = preview_->trPic();
    pic.SetCapVisible(false);
    if (ctx_.doc.Medias.empty()) {
        editorsBox()->hide();
        pic.Clear(true, true);
    } else {
        pic.Clear(true, false);
        QuietList quiet(listQuiet_);
        lstPicture->clearSelection();
    }
    ClearMediaEditors();
}

void TMediaPanel::moveSelected(int delta) {
    if (ctx_.doc.Medias.empty()) return;
    const std::vector<int> rows = selectedRows();
    if (rows.size() > 1 && !policy_.moveFirstOfSeveral) return;
    if (rows.empty()) {
        ctx_.prompt->message(MessageKind::Information, kSelectMedia);
        return;
    }
    const int from = rows.front();
    const int to = from + delta;
    if (to < 0 || to >= static_cast<int>(ctx_.doc.Medias.size())) return;
    std::swap(ctx_.doc.Medias[static_cast<std::size_t>(from)], ctx_.doc.Medias[static_cast<std::size_t>(to)]);
    {
        QuietList quiet(listQuiet_);
        for (int col = 0; col < 2; ++col) {
            QTreeWidgetItem* a = lstPicture->topLevelItem(from);
            QTreeWidgetItem* b = lstPicture->topLevelItem(to);
            const QString t = a->text(col);
            a->setText(col, b->text(col));
            b->setText(col, t);
        }
        lstPicture->clearSelection();
    }
    // Selecting the entry at its new place shows it and loads the editors.
    lstPicture->topLevelItem(to)->setSelected(true);
    ctx_.doc.Modified = true;
}

void TMediaPanel::btnMovePicUpClick() { moveSelected(-1); }
void TMediaPanel::btnMovePicDownClick() { moveSelected(+1); }

void TMediaPanel::selectByKind(int mediaStyle) {
    if (ctx_.doc.Medias.empty()) return;
    lstPicture->setFocus();
    // One entry at a time, each change running the selection handler.
    for (int i = 0; i < lstPicture->topLevelItemCount() && i < static_cast<int>(ctx_.doc.Medias.size()); ++i)
        lstPicture->topLevelItem(i)->setSelected(record(i).MediaStyle == mediaStyle);
}

void TMediaPanel::Selectallpictures1Click() { selectByKind(project::kMediaPicture); }
void TMediaPanel::Selectallvideoflash1Click() { selectByKind(project::kMediaVideo); }

void TMediaPanel::btnRandomPicClick() {
    ctx_.doc.Config.IsPicRamOrder = btnRandomPic->isChecked();
    ctx_.doc.Modified = true;
}

void TMediaPanel::btnAddPicToBgClick() {
    if (ctx_.doc.Medias.empty()) return;
    const std::size_t n = selectedRows().size();
    if (policy_.outlineWithAnySelection ? n == 0 : n != 1) {
        if (policy_.outlineWithAnySelection) ctx_.prompt->message(MessageKind::Information, kSelectMedia);
        return;
    }
    preview().AddOutlineToBackground();
}

void TMediaPanel::btnClearBgClick() {
    if (ctx_.doc.Medias.empty()) return;
    const std::size_t n = selectedRows().size();
    if (policy_.outlineWithAnySelection ? n == 0 : n != 1) {
        if (policy_.outlineWithAnySelection) ctx_.prompt->message(MessageKind::Information, kSelectMedia);
        return;
    }
    preview().Clear(false, true);
}

void TMediaPanel::lstPictureSelectItem() {
    if (policy_.hourglass) QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        bool on;
        ~Restore() {
            if (on) QApplication::restoreOverrideCursor();
        }
    } restore{policy_.hourglass};
    lstPicture->viewport()->update();

    const std::vector<int> rows = selectedRows();
    if (rows.empty()) return;
    TTrPic& pic = preview_->trPic();
    if (rows.size() == 1) {
        if (!RunMode && editorsBox()->isHidden()) editorsBox()->show();
        quietly([&] { trkPlayVideoProgress->setValue(0); });
        pic.SetCapVisible(true);
        TPicData& r = record(rows.front());
        if (PreviewMedia(r)) {
            CurrentMedia = &r;
            LoadMediaEditors(r);
            if (!RunMode) repaintPreview();
        } else {
            CurrentMedia = nullptr;
            ClearMediaEditors();
            pic.SetCapVisible(false);
            pic.Clear(true, false);
        }
        return;
    }
    CurrentMedia = nullptr;
    if (!RunMode) {
        bool pictures = false, movies = false;
        for (const TPicData* r : selectedRecords()) (r->MediaStyle == project::kMediaPicture ? pictures : movies) = true;
        SetPagesForKinds(pictures, movies);
        if (editorsBox()->isHidden()) editorsBox()->show();
    }
    pic.SetCapVisible(false);
    pic.Clear(true, false);
}

// ============================================================ editors: load and clear

void TMediaPanel::SetPagesForKinds(bool pictures, bool movies) {
    auto show = [this](QWidget* p, bool on) {
        const int i = tabPicProperty->indexOf(p);
        if (tabPicProperty->isTabVisible(i) != on) tabPicProperty->setTabVisible(i, on);
    };
    for (QWidget* p : {pgePicMask, pgePicEffects, pgePicMisc}) show(p, pictures);
    for (QWidget* p : {pgePicShape, pgePicVideo}) show(p, movies);
}

void TMediaPanel::LoadMediaEditors(const TPicData& r) {
    if (RunMode) return;
    quietly([&] {
        const bool movie = r.MediaStyle == project::kMediaVideo;
        SetPagesForKinds(!movie, movie);
        // Size.
        enableSizeEditors(false);
        edtPicSizeHor->setText(me::formatPercent(r.PicSizeHor));
        edtPicSizeVer->setText(me::formatPercent(r.PicSizeVer));
        cbxPicSize->setCurrentIndex(me::picSizeIndex(r.PicSize));
        if (r.PicSize == psUser) enableSizeEditors(true);
        cbxPicSizeRef->setCurrentIndex(me::picSizeRefIndex(r.PicSizeRef));
        // Position.
        enablePositionEditors(false);
        edtPicPosHor->setText(me::formatPercent(r.PicPosHor));
        edtPicPosVer->setText(me::formatPercent(r.PicPosVer));
        cbxPicPos->setCurrentIndex(me::picPosIndex(r.PicPos));
        if (r.PicPos == poUser) enablePositionEditors(true);
        // Mask and opacity.
        enableOpacityBar(false);
        if (!r.Masked) {
            cbxPresetMask->setCurrentIndex(0);
            edtUserMask->clear();
        } else {
            cbxPresetMask->setCurrentIndex(r.MaskedIndex >= 0 && r.MaskedIndex <= 10 ? r.MaskedIndex : -1);
            if (r.MaskedIndex > 0) {
                enableOpacityBar(true);
                edtUserMask->setText(r.MaskedIndex == 1 ? QString::fromStdString(r.MaskedFileName) : QString());
            }
        }
        trkOpacityMask->setValue(r.Opacity);
        // Effects.
        cbxShowInStyle->setCurrentIndex(me::styleIndex(r.ShowInStyle));
        cbxShowOutStyle->setCurrentIndex(me::styleIndex(r.ShowOutStyle));
        trkShowSpeed->setValue(r.ShowSpeed);
        // Misc.
        chkClsBeforeNext->setChecked(r.IsClsBeforeNext);
        spePicInterval->setValue(r.PicInterval);
        chkPicFloat->setChecked(r.IsPicFloat);
        trkFloatSpeed->setValue(r.FloatSpeed);
        enableFloatSpeed(r.IsPicFloat);
        // Shape.
        if (!r.Shaped) {
            cbxPresetShape->setCurrentIndex(0);
            edtUserShape->clear();
        } else {
            cbxPresetShape->setCurrentIndex(r.ShapedIndex >= 0 && r.ShapedIndex <= 10 ? r.ShapedIndex : -1);
            if (r.ShapedIndex > 0)
                edtUserShape->setText(r.ShapedIndex == 1 ? QString::fromStdString(r.ShapedFileName) : QString());
        }
        // Video/Flash.
        chkClsBeforeNext1->setChecked(r.IsClsBeforeNext);
        speRepeatTimes->setValue(r.RepeatTimes);
        chkSuspendBgMusic->setChecked(r.IsSuspendBgMusic);
        chkFlashMouse->setChecked(r.IsFlashMouse);
        // Caption: the next font dialog, and the next added media, start
        // from this record's font.
        memCaption->setPlainText(QString::fromStdString(r.Caption).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        btnApplyCap->setEnabled(false);
        dlgFont = r.CapFont;
        cbxCapPos->setCurrentIndex(me::capPosIndex(r.CapPos));
    });
}

void TMediaPanel::ClearMediaEditors() {
    if (RunMode) return;
    quietly([&] {
        memCaption->clear();
        btnApplyCap->setEnabled(false);
        for (QComboBox* c : {cbxCapPos, cbxPicSize, cbxPicSizeRef, cbxPicPos}) c->setCurrentIndex(-1);
        for (QLineEdit* e : {static_cast<QLineEdit*>(edtPicSizeHor), static_cast<QLineEdit*>(edtPicSizeVer),
                             static_cast<QLineEdit*>(edtPicPosHor), static_cast<QLineEdit*>(edtPicPosVer)})
            e->clear();
        enableSizeEditors(false);
        enablePositionEditors(false);
        cbxPresetMask->setCurrentIndex(-1);
        edtUserMask->clear();
        trkOpacityMask->setValue(255);
        enableOpacityBar(false);
        cbxShowInStyle->setCurrentIndex(-1);
        cbxShowOutStyle->setCurrentIndex(-1);
        trkShowSpeed->setValue(1);
        trkFloatSpeed->setValue(1);
        enableFloatSpeed(true);
        spePicInterval->setValue(0);
        cbxPresetShape->setCurrentIndex(-1);
        edtUserShape->clear();
        speRepeatTimes->setValue(1);
        chkSuspendBgMusic->setChecked(true);
        chkFlashMouse->setChecked(false);
    });
    if (!preview_) return;
    TTrPic& pic = preview_->trPic();
    pic.SetCapVisible(false);
    pic.Clear(true, true);
    pic.SetPicture(nullptr);
}

// ============================================================ editors: caption

void TMediaPanel::memCaptionKeyDown() {
    btnApplyCap->setEnabled(true);
    ctx_.doc.Modified = true;
}

void TMediaPanel::memCaptionExit() {
    if (btnApplyCap->isEnabled()) btnApplyCapClick();
}

void TMediaPanel::btnApplyCapClick() {
    if (ctx_.doc.Medias.empty()) {
        quietly([&] { cbxCapPos->setCurrentIndex(-1); });
        memCaption->clear();
        btnApplyCap->setEnabled(false);
        return;
    }
    if (selectedRows().empty()) {
        ctx_.prompt->message(MessageKind::Information, kSelectMedia);
        return;
    }
    const std::string text = memoText(memCaption);
    forSelected([&](TPicData& r) { r.Caption = text; });
    btnApplyCap->setEnabled(false);
    if (oneSelected()) {
        preview().SetCaption(captionLines(text));
        preview().Adjust(true, true, false, false);
    }
}

void TMediaPanel::btnCapFontClick() {
    if (ctx_.doc.Medias.empty()) return;
    if (selectedRows().empty()) {
        ctx_.prompt->message(MessageKind::Information, kSelectMedia);
        return;
    }
    const std::optional<gfx::Font> chosen = fontChooser ? fontChooser(dlgFont) : std::nullopt;
    if (!chosen) return;
    dlgFont = *chosen;
    forSelected([&](TPicData& r) { r.CapFont = *chosen; });
    ctx_.doc.Modified = true;
    if (oneSelected()) {
        preview().SetCapFont(*chosen);
        preview().Adjust(true, true, false, false);
    }
}

void TMediaPanel::cbxCapPosClick() {
    if (!editorMayWrite({cbxCapPos}, policy_.editorsAskForSelection)) return;
    const TCapPos v = me::capPosOfIndex(cbxCapPos->currentIndex());
    forSelected([&](TPicData& r) { r.CapPos = v; });
    if (oneSelected()) {
        preview().SetCapPos(v);
        preview().Adjust(true, false, false, false);
    }
    ctx_.doc.Modified = true;
}

// ============================================================ editors: size and position

void TMediaPanel::cbxPicSizeClick() {
    if (!editorMayWrite({cbxPicSize}, policy_.editorsAskForSelection)) return;
    const TPicSize v = me::picSizeOfIndex(cbxPicSize->currentIndex());
    forSelected([&](TPicData& r) { r.PicSize = v; });
    enableSizeEditors(v == psUser);
    if (oneSelected()) {
        preview().SetPicSize(v);
        preview().Adjust(false, false, false, true);
        repaintPreview();
    }
    ctx_.doc.Modified = true;
}

void TMediaPanel::edtPicSizeApply(TEditBoxConv* box) {
    if (loading_) return;
    if (!editorMayWrite({cbxPicSize}, policy_.editorsAskForSelection)) return;
    float v = 0;
    if (!me::numberOfText(box->text(), v)) {
        ctx_.prompt->message(MessageKind::Error, "'" + box->text().toStdString() + "' is not a valid floating point value");
        return;
    }
    const bool hor = box == edtPicSizeHor;
    forSelected([&](TPicData& r) { (hor ? r.PicSizeHor : r.PicSizeVer) = v; });
    if (oneSelected()) {
        if (hor)
            preview().SetPicSizeHor(v);
        else
            preview().SetPicSizeVer(v);
        preview().Adjust(false, false, false, true);
        repaintPreview();
    }
    ctx_.doc.Modified = true;
}

void TMediaPanel::cbxPicSizeRefClick() {
    if (!editorMayWrite({cbxPicSizeRef}, policy_.editorsAskForSelection)) return;
    const TPicSizeRef v = me::picSizeRefOfIndex(cbxPicSizeRef->currentIndex());
    forSelected([&](TPicData& r) { r.PicSizeRef = v; });
    if (oneSelected()) {
        preview().SetPicSizeRef(v);
        preview().Adjust(false, false, false, true);
        repaintPreview();
    }
    ctx_.doc.Modified = true;
}

void TMediaPanel::cbxPicPosClick() {
    if (!editorMayWrite({cbxPicPos}, policy_.editorsAskForSelection)) return;
    const int index = cbxPicPos->currentIndex();
    const TPicPos v = me::picPosOfIndex(index);
    forSelected([&](TPicData& r) { r.PicPos = v; });
    enablePositionEditors(v == poUser || v == poCurrent);
    if (oneSelected()) {
        preview().SetPicPos(v);
        preview().Adjust(false, false, true, false);
        repaintPreview();
    }
    ctx_.doc.Modified = true;
}

void TMediaPanel::edtPicPosApply(TEditBoxConv* box) {
    if (loading_) return;
    if (!editorMayWrite({cbxPicPos}, policy_.editorsAskForSelection)) return;
    // A number above 100 set other than by typing is taken as 100.
    float v = 0;
    if (me::numberOfText(box->text(), v) && v > 100) {
        QSignalBlocker block(box);
        box->setText(QStringLiteral("100.00"));
    }
    if (!me::numberOfText(box->text(), v)) {
        ctx_.prompt->message(MessageKind::Error, "'" + box->text().toStdString() + "' is not a valid floating point value");
        return;
    }
    const bool hor = box == edtPicPosHor;
    // The records keep their kind of position ("Prepicture Stop" stays).
    forSelected([&](TPicData& r) { (hor ? r.PicPosHor : r.PicPosVer) = v; });
    if (oneSelected()) {
        preview().SetPicPos(poUser);
        if (hor)
            preview().SetPicPosHor(v);
        else
            preview().SetPicPosVer(v);
        preview().Adjust(false, false, true, false);
        repaintPreview();
    }
    ctx_.doc.Modified = true;
}

// ============================================================ editors: effects, misc., video

void TMediaPanel::cbxShowStyleClick(QComboBox* box) {
    if (!editorMayWrite({box}, policy_.editorsAskForSelection)) return;
    const int v = me::styleOfIndex(box->currentIndex());
    const bool in = box == cbxShowInStyle;
    forSelected([&](TPicData& r) { (in ? r.ShowInStyle : r.ShowOutStyle) = v; });
    ctx_.doc.Modified = true;
}

void TMediaPanel::trkShowSpeedChange() {
    if (loading_ || !editorMayWrite({})) return;
    const int v = trkShowSpeed->value();
    if (forSelected([&](TPicData& r) { r.ShowSpeed = v; })) ctx_.doc.Modified = true;
}

void TMediaPanel::chkClsBeforeNextClick(QCheckBox* box) {
    if (!editorMayWrite({}, policy_.editorsAskForSelection && box == chkClsBeforeNext)) return;
    const bool v = box->isChecked();
    if (forSelected([&](TPicData& r) { r.IsClsBeforeNext = v; })) ctx_.doc.Modified = true;
}

void TMediaPanel::chkPicFloatClick() {
    const bool on = chkPicFloat->isChecked();
    enableFloatSpeed(on);
    if (!editorMayWrite({})) return;
    if (forSelected([&](TPicData& r) { r.IsPicFloat = on; })) ctx_.doc.Modified = true;
    // A floating picture carries no mask.
    if (on && cbxPresetMask->currentIndex() != 0) {
        quietly([&] { cbxPresetMask->setCurrentIndex(0); });
        cbxPresetMaskClick();
    }
}

void TMediaPanel::trkFloatSpeedChange() {
    if (loading_ || !editorMayWrite({})) return;
    const int v = trkFloatSpeed->value();
    if (forSelected([&](TPicData& r) { r.FloatSpeed = v; })) ctx_.doc.Modified = true;
}

void TMediaPanel::spePicIntervalChange() {
    if (loading_ || !editorMayWrite({})) return;
    const int v = spePicInterval->value();
    if (forSelected([&](TPicData& r) { r.PicInterval = v; })) ctx_.doc.Modified = true;
}

void TMediaPanel::chkSuspendBgMusicClick() {
    if (!editorMayWrite({})) return;
    const bool v = chkSuspendBgMusic->isChecked();
    if (forSelected([&](TPicData& r) { r.IsSuspendBgMusic = v; })) ctx_.doc.Modified = true;
}

void TMediaPanel::chkFlashMouseClick() {
    if (!editorMayWrite({})) return;
    const bool on = chkFlashMouse->isChecked();
    if (forSelected([&](TPicData& r) { r.IsFlashMouse = on; })) ctx_.doc.Modified = true;
    // A movie the user controls with the mouse keeps its whole window.
    if (on && cbxPresetShape->currentIndex() != 0) {
        quietly([&] { cbxPresetShape->setCurrentIndex(0); });
        cbxPresetShapeClick();
    }
}

void TMediaPanel::speRepeatTimesChange() {
    if (loading_ || !editorMayWrite({})) return;
    const int v = speRepeatTimes->value();
    if (forSelected([&](TPicData& r) { r.RepeatTimes = v; })) ctx_.doc.Modified = true;
}

// ============================================================ mask and shape

bool TMediaPanel::presetFile(bool mask, int index, std::string& path) {
    const fs::path file = mask ? me::presetMaskFile(ctx_.paths.resDir, index) : me::presetShapeFile(ctx_.paths.resDir, index);
    path = file.string();
    std::error_code ec;
    if (fs::exists(file, ec)) return true;
    ctx_.prompt->message(MessageKind::Warning,
                         std::string(mask ? "The mask file ''" : "The shape file ''") + path + "'' had lost, please check it.");
    return false;
}

void TMediaPanel::cbxPresetMaskClick() {
    if (!editorMayWrite({cbxPresetMask})) return;
    const int index = cbxPresetMask->currentIndex();
    if (index == 1) {
        btnOpenUserMaskClick();
        return;
    }
    std::string path;
    if (index >= 2 && !presetFile(true, index, path)) return;
    const bool none = index <= 0;
    forSelected([&](TPicData& r) {
        if (none) {
            r.Masked = false;
            r.Opacity = 255;
        } else {
            r.Masked = true;
            r.MaskedIndex = index;
            r.MaskedFileName = path;
            r.IsPicFloat = false;
        }
    });
    quietly([&] {
        edtUserMask->clear();
        if (none) trkOpacityMask->setValue(255);
        if (!none) chkPicFloat->setChecked(false);
    });
    enableOpacityBar(!none);
    if (!none) enableFloatSpeed(false);
    if (oneSelected()) {
        const TPicData& r = *selectedRecords().front();
        if (r.Masked && r.MaskedIndex >= 2) preview().LoadMaskFromFile(r.MaskedFileName);
        preview().SetPicOpacity(r.Opacity);
        preview().SetPicMasked(r.Masked);
        repaintPreview();
    }
    ctx_.doc.Modified = true;
}

void TMediaPanel::cbxPresetShapeClick() {
    if (!editorMayWrite({cbxPresetShape})) return;
    const int index = cbxPresetShape->currentIndex();
    if (index == 1) {
        btnOpenUserShapeClick();
        return;
    }
    std::string path;
    if (index >= 2 && !presetFile(false, index, path)) return;
    const bool none = index <= 0;
    forSelected([&](TPicData& r) {
        if (none) {
            r.Shaped = false;
        } else {
            r.Shaped = true;
            r.ShapedIndex = index;
            r.ShapedFileName = path;
            r.IsFlashMouse = false;
        }
    });
    quietly([&] {
        edtUserShape->clear();
        if (!none) chkFlashMouse->setChecked(false);
    });
    if (oneSelected()) {
        const TPicData& r = *selectedRecords().front();
        if (r.ShapedIndex > 0) preview().LoadMaskFromFile(r.ShapedFileName);
        preview().SetPicOpacity(255);
        preview().SetPicMasked(r.Shaped);
        repaintPreview();
    }
    ctx_.doc.Modified = true;
}

void TMediaPanel::userFileChosen(bool mask) {
    if (ctx_.doc.Medias.empty() || selectedRows().empty()) return;
    FileDialogRequest request;
    request.title = "Open";
    request.folder = (ctx_.paths.resDir / (mask ? "mask" : "shape")).string();
    request.mustExist = true;
    request.filter = me::pictureFilter();
    const std::optional<std::string> file = ctx_.prompt->chooseFile(request);
    if (!file) return;

    QLineEdit* edit = mask ? edtUserMask : edtUserShape;
    QComboBox* preset = mask ? cbxPresetMask : cbxPresetShape;
    QCheckBox* exclusive = mask ? chkPicFloat : chkFlashMouse;
    forSelected([&](TPicData& r) {
        if (mask) {
            r.Masked = true;
            r.MaskedIndex = 1;
            r.MaskedFileName = *file;
        } else {
            r.Shaped = true;
            r.ShapedIndex = 1;
            r.ShapedFileName = *file;
        }
    });
    quietly([&] {
        edit->setText(QString::fromStdString(*file));
        if (preset->currentIndex() != 1) preset->setCurrentIndex(1);
    });
    // A mask stops floating, a shape stops mouse control, in the records too.
    if (exclusive->isChecked()) {
        exclusive->setChecked(false);
        if (mask)
            chkPicFloatClick();
        else
            chkFlashMouseClick();
    }
    if (oneSelected()) {
        const TPicData& r = *selectedRecords().front();
        TCustomTrPic& pic = preview();
        pic.LoadMaskFromFile(*file);
        pic.SetPicOpacity(mask ? r.Opacity : 255);
        pic.SetPicMasked(hasGraphic(pic.PicMaskedPicture()));
        repaintPreview();
        if (mask) enableOpacityBar(true);
        if (!hasGraphic(pic.PicMaskedPicture())) {
            quietly([&] {
                edit->clear();
                preset->setCurrentIndex(0);
            });
            if (mask) enableOpacityBar(false);
            pic.SetPicMaskedPicture(nullptr);
            repaintPreview();
            ctx_.prompt->message(MessageKind::Warning, kUserFileBad);
        }
    }
    ctx_.doc.Modified = true;
}

void TMediaPanel::btnOpenUserMaskClick() { userFileChosen(true); }
void TMediaPanel::btnOpenUserShapeClick() { userFileChosen(false); }

void TMediaPanel::trkOpacityMaskRelease() {
    if (ctx_.doc.Medias.empty() || selectedRows().empty()) return;
    const int v = trkOpacityMask->value();
    if (forSelected([&](TPicData& r) { r.Opacity = v; })) ctx_.doc.Modified = true;
    if (oneSelected() && selectedRecords().front()->Masked) {
        preview().SetPicOpacity(v);
        preview().SetPicMasked(true);
        repaintPreview();
    }
}

// ============================================================ preview

void TMediaPanel::captionFromRecord(const TPicData& r) {
    TCustomTrPic& pic = preview();
    if (r.Caption.empty()) {
        pic.SetCapVisible(false);
        return;
    }
    pic.SetCapFont(r.CapFont);
    pic.SetCapPos(r.CapPos);
    pic.SetCapPosHor(r.CapPosHor);
    pic.SetCapPosVer(r.CapPosVer);
    pic.SetCaption(captionLines(r.Caption));
    if (!pic.CapVisible()) pic.SetCapVisible(true);
}

void TMediaPanel::layoutFromRecord(const TPicData& r) {
    TCustomTrPic& pic = preview();
    pic.SetPicSize(r.PicSize);
    pic.SetPicSizeHor(r.PicSizeHor);
    pic.SetPicSizeVer(r.PicSizeVer);
    pic.SetPicSizeRef(r.PicSizeRef);
    pic.SetPicPos(r.PicPos);
    pic.SetPicPosHor(r.PicPosHor);
    pic.SetPicPosVer(r.PicPosVer);
}

TPicture TMediaPanel::movieStandIn(int width, int height) const {
    // A still stand-in of the movie's size: the placeholder picture
    // stretched, or a framed white box when it is missing.
    const int w = std::max(0, width), h = std::max(0, height);
    if (w == 0 || h == 0) return nullptr;
    gfx::Bitmap still(w, h);
    if (auto placeholder = media::loadPicture(ctx_.paths.resDir / "video.bmp")) {
        gfx::stretchBitmap(*placeholder, still);
    } else {
        still.fill(kOpaque);  // black: the frame
        still.fillRect({2, 2, w - 2, h - 2}, kOpaque | 0xFFFFFFu);
    }
    return makePicture(std::move(still));
}

bool TMediaPanel::PreviewMedia(TPicData& r) {
    const bool movie = r.MediaStyle == project::kMediaVideo;
    if (RunMode && movie) return previewMovieRunning(r);
    TCustomTrPic& pic = preview();
    pic.StopMedia();
    trkPlayVideoProgress->setEnabled(false);
    showMovieUnavailable(false);
    if (RunMode) makeWay(r.IsClsBeforeNext);
    captionFromRecord(r);
    layoutFromRecord(r);
    if (!movie) {
        if (r.Masked) {
            pic.SetPicOpacity(r.Opacity);
            if (r.MaskedIndex > 0) pic.LoadMaskFromFile(r.MaskedFileName);
        }
        pic.SetPicMasked(r.Masked);
    } else {
        // In edit mode the shape is seen cut out of the placeholder.
        pic.SetPicOpacity(r.Opacity);
        if (r.Shaped && r.ShapedIndex > 0) pic.LoadMaskFromFile(r.ShapedFileName);
        pic.SetPicMasked(r.Shaped);
    }

    if (!movie) {
        std::error_code ec;
        if (!fs::exists(r.PicFileName, ec)) {
            ctx_.prompt->message(MessageKind::Warning, kPictureMissing);
            return false;
        }
    }
    // Sizes come from the project file: a stand-in too large to allocate
    // fails like a picture that cannot be read, never ends the program.
    try {
        if (!movie) {
            auto loaded = media::loadPicture(r.PicFileName);
            if (!loaded) {
                ctx_.prompt->message(MessageKind::Warning, kPictureBad);
                return false;
            }
            pic.SetPicture(makePicture(std::move(loaded).value()));
        } else {
            pic.SetPicture(movieStandIn(r.VideoOW, r.VideoOH));
        }
    } catch (const std::exception&) {
        ctx_.prompt->message(MessageKind::Warning, kPictureBad);
        return false;
    }
    if (RunMode) {
        // A show-out still running queues this show-in behind it.
        try {
            pic.Show(1);
            if (r.IsPicFloat) pic.StartFloat();
        } catch (...) {
            ctx_.prompt->message(MessageKind::Warning, kShowInFailed);
            return false;
        }
        return true;
    }
    try {
        pic.Adjust(true, true, true, true);
    } catch (const std::exception&) {
        ctx_.prompt->message(MessageKind::Warning, kLayoutFailed);
        return false;
    }
    return true;
}

void TMediaPanel::makeWay(bool clearScreen) {
    TCustomTrPic& pic = preview();
    if (!clearScreen) {
        pic.AddOutlineToBackground();
        pic.Clear(true, false);
        return;
    }
    if (pic.OutlineAdded()) pic.Clear(false, true);
    try {
        pic.Show(2);
    } catch (...) {
        ctx_.prompt->message(MessageKind::Warning, kShowOutFailed);
    }
}

bool TMediaPanel::previewMovieRunning(TPicData& r) {
    TCustomTrPic& pic = preview();
    showMovieUnavailable(false);
    const TPicData* previous = CurrentMedia;
    if (previous && previous->MediaStyle == project::kMediaVideo) {
        pic.StopMedia();
        captionFromRecord(r);
        pic.Adjust(true, true, false, false);
    } else if (previous && r.IsClsBeforeNext) {
        VideoAwaitsShowOut = true;
        makeWay(true);
        // With nothing on screen there is no show-out, and so no end of one
        // to start the movie: it starts now, or it would never start.
        if (!pic.Showing()) {
            VideoAwaitsShowOut = false;
            captionFromRecord(r);
            pic.Adjust(true, true, false, false);
        }
    } else if (previous) {
        makeWay(false);
        captionFromRecord(r);
        pic.Adjust(true, true, false, false);
    }
    const bool flash = project::isFlashFile(r.PicFileName);
    // The movie's mouse goes to the preview unless the user may control it.
    pic.PrepareMedia(flash ? 1 : 0, !r.IsFlashMouse);
    if (!VideoAwaitsShowOut) movieStart(r);
    return true;
}

void TMediaPanel::movieStart(const TPicData& r) {
    TCustomTrPic& pic = preview();
    const bool loaded = pic.LoadMedia(r.PicFileName, r.PicSize, r.PicSizeHor, r.PicSizeVer, r.PicSizeRef, r.PicPos,
                                      r.PicPosHor, r.PicPosVer, r.Shaped ? r.ShapedFileName : std::string());
    if (!loaded) {
        // Nothing plays: the bar stays idle, and a Flash movie says why.
        if (project::isFlashFile(r.PicFileName)) showMovieUnavailable(true);
        return;
    }
    trkPlayVideoProgress->setEnabled(true);
    pic.PlayMedia(0);
}

void TMediaPanel::trpWinPreviewShowInBegin() {
    if (ctx_.doc.Medias.empty()) return;
    const std::vector<TPicData*> records = selectedRecords();
    if (records.empty()) {
        ctx_.prompt->message(MessageKind::Information, policy_.noSelectionPreviewMessage);
        return;
    }
    // The coming show-in, the float and the later show-out use the
    // record's own effects and speeds.
    const TPicData& r = *records.front();
    TCustomTrPic& pic = preview();
    pic.Adjust(true, true, false, false);
    pic.SetShowInStyle(r.ShowInStyle);
    pic.SetShowOutStyle(r.ShowOutStyle);
    pic.SetShowSpeed(r.ShowSpeed);
    pic.SetFloatSpeed(r.FloatSpeed);
}

void TMediaPanel::trpWinPreviewShowOutComplete() {
    if (!VideoAwaitsShowOut) return;
    VideoAwaitsShowOut = false;
    if (!CurrentMedia) return;
    captionFromRecord(*CurrentMedia);
    preview().Adjust(true, true, false, false);
    movieStart(*CurrentMedia);
}

void TMediaPanel::trpWinPreviewPlayVideoProgress(bool complete, int percent) {
    if (!ProgressDragging) quietly([&] { trkPlayVideoProgress->setValue(percent); });
    if (!complete) return;
    // The preview plays a movie again and again.
    if (policy_.rewindAtMovieEnd) preview().RewindMedia();
    preview().PlayMedia(0);
}

void TMediaPanel::showMovieUnavailable(bool on) {
    labMovieUnavailable->setVisible(on);
    trkPlayVideoProgress->setVisible(!on);
}

void TMediaPanel::trkPlayVideoProgressMouseDown() { ProgressDragging = true; }

void TMediaPanel::trkPlayVideoProgressMouseUp() {
    preview().SeekMedia(trkPlayVideoProgress->value());
    ProgressDragging = false;
}

// ============================================================ run mode

void TMediaPanel::showTool(QWidget* tool, bool on) {
    // A widget on a tool bar is shown and hidden through its action.
    for (QToolBar* bar : bars_)
        for (QAction* a : bar->actions())
            if (bar->widgetForAction(a) == tool) a->setVisible(on);
}

void TMediaPanel::showModeControls(bool run) {
    editorsBox()->setVisible(!run);
    btnRunOrEditPic->setToolTip(run ? QStringLiteral("Switch to edit mode.") : QStringLiteral("Switch to run mode."));
    btnRunOrEditPic->setIcon(style()->standardIcon(run ? QStyle::SP_MediaStop : QStyle::SP_MediaPlay));
    for (QWidget* b : {static_cast<QWidget*>(btnAddPic), static_cast<QWidget*>(btnMovePicUp),
                       static_cast<QWidget*>(btnMovePicDown), static_cast<QWidget*>(btnDeletePic),
                       static_cast<QWidget*>(btnAddPicToBg), static_cast<QWidget*>(btnClearBg),
                       static_cast<QWidget*>(btnWinOrScrPic), static_cast<QWidget*>(btnSelectAllPic),
                       static_cast<QWidget*>(btnRandomPic)})
        showTool(b, !run);
    showTool(panPlayVideoProgress, run);
    // The list's own row of commands is all hidden in run mode: no empty bar.
    for (std::size_t i = 1; i < bars_.size(); ++i) bars_[i]->setVisible(!run);
    if (!run) showMovieUnavailable(false);
}

void TMediaPanel::btnRunOrEditPicClick() {
    if (ctx_.doc.Medias.empty()) return;
    if (RunMode)
        toEditMode(true);
    else
        toRunMode();
}

void TMediaPanel::toRunMode() {
    const std::vector<int> rows = selectedRows();
    {
        QuietList quiet(listQuiet_);
        lstPicture->clearSelection();
        lstPicture->setSelectionMode(QAbstractItemView::SingleSelection);
        if (rows.size() == 1) lstPicture->topLevelItem(rows.front())->setSelected(true);
    }
    RunMode = true;
    ProgressDragging = false;
    VideoAwaitsShowOut = false;
    showModeControls(true);
    TCustomTrPic& pic = preview();
    pic.SetCaptionEditMode(false);
    pic.SetMediaEditMode(false);
    pic.Clear(true, false);
    if (rows.size() != 1) return;
    pic.SetCapVisible(true);
    if (PreviewMedia(record(rows.front()))) {
        pic.Repaint();
    } else {
        pic.SetCapVisible(false);
        pic.StopMedia();
        pic.Clear(true, false);
    }
}

void TMediaPanel::toEditMode(bool keepSelection) {
    RunMode = false;
    VideoAwaitsShowOut = false;
    showModeControls(false);
    TCustomTrPic& pic = preview();
    // A transition or float still running ends here, without its events.
    pic.StopShow();
    pic.StopFloat();
    pic.SetPicture(nullptr);
    pic.SetCapVisible(false);
    pic.StopMedia();
    pic.Clear(true, true);
    pic.SetCaptionEditMode(true);
    pic.SetMediaEditMode(true);
    pic.Repaint();
    std::vector<int> rows = selectedRows();
    if (!keepSelection) rows.clear();
    {
        QuietList quiet(listQuiet_);
        lstPicture->clearSelection();
        lstPicture->setSelectionMode(QAbstractItemView::ExtendedSelection);
        if (rows.size() == 1) lstPicture->topLevelItem(rows.front())->setSelected(true);
    }
    if (rows.size() == 1)
        lstPictureSelectItem();  // shows it still and loads the editors
    else
        ClearMediaEditors();
}

void TMediaPanel::trpWinPreviewAdjustPicComplete(int src) {
    if (ctx_.doc.Medias.empty()) {
        quietly([&] { cbxCapPos->setCurrentIndex(-1); });
        return;
    }
    const std::vector<TPicData*> records = selectedRecords();
    if (records.empty()) {
        ctx_.prompt->message(MessageKind::Information, policy_.noSelectionPreviewMessage);
        return;
    }
    TPicData& r = *records.front();
    const TCustomTrPic& pic = preview();
    quietly([&] {
        if (src >= 0 && src <= 7) {
            r.PicSize = psUser;
            r.PicSizeHor = pic.PicSizeHor();
            r.PicSizeVer = pic.PicSizeVer();
            cbxPicSize->setCurrentIndex(me::picSizeIndex(psUser));
            edtPicSizeHor->setText(me::formatPercent(r.PicSizeHor));
            edtPicSizeVer->setText(me::formatPercent(r.PicSizeVer));
            enableSizeEditors(true);
        }
        if (src >= 0 && src <= 8) {
            if (r.PicPos != poUser && r.PicPos != poCurrent) {
                r.PicPos = poUser;
                cbxPicPos->setCurrentIndex(me::picPosIndex(poUser));
            }
            r.PicPosHor = pic.PicPosHor();
            r.PicPosVer = pic.PicPosVer();
            edtPicPosHor->setText(me::formatPercent(r.PicPosHor));
            edtPicPosVer->setText(me::formatPercent(r.PicPosVer));
            enablePositionEditors(true);
        }
        if (src == 9) {
            r.CapPos = cpUser;
            r.CapPosHor = pic.CapPosHor();
            r.CapPosVer = pic.CapPosVer();
            cbxCapPos->setCurrentIndex(me::capPosIndex(cpUser));
        }
    });
    ctx_.doc.Modified = true;
}

}  // namespace qv::designer
