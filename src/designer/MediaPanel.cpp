/*
 * Assembles the media column from its four parts and runs the work that crosses them. A selection
 * change reported by the list goes to the preview first, and the outcome decides whether the
 * editors load the record or are cleared. The page state lives in a base of the panel and the
 * parts read it through page_, so the order in which it is set around calls to the preview
 * matters. Going back to edit mode and resetting the page both set the state flags before they
 * touch the preview.
 */
#include "designer/MediaPanel.h"

#include <QApplication>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "designer/CapFontDialog.h"
#include "engine/qt/TrPicWidget.h"
#include "media/qt/QtMediaPlayer.h"
#include "project/Project.h"

namespace qv::designer {

using engine::TCustomTrPic;
using project::TPicData;

// Gives every field of the policy a value. A field added to the struct later keeps the main
// window's default in the full-screen panel too, until it is set here.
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
    : QWidget(parent), policy_(std::move(policy)), page_{ctx, policy_, *this, *this} {
    // page_ refers to the policy_ member and to this panel's own TMediaPageState base, so the
    // parts see changes of state at once. The parts are made further down, when the font and both
    // hooks are already in place.
    setObjectName(QStringLiteral("panMedias"));
    dlgFont = project::defaultCaptionFont();
    clipMeter = [this](const std::string& file, gfx::Size& size) { return measureClip(file, size); };
    fontChooser = [this](const gfx::Font& f) { return TCapFontDialog::choose(f, this); };
    buildParts();
    layOut();
    connectParts();
    // Comes last because the preview's events reach the list and the page state. With a null
    // preview the panel is complete but preview() must wait for attachPreview, as it dereferences
    // the attached widget.
    if (preview) attachPreview(preview);
}

TMediaPanel::~TMediaPanel() {
    // Stopping the preview's transitions, float and movie may still run its
    // events, which reach every part: the preview lets go while all are here.
    detachPreview();
}

void TMediaPanel::buildParts() {
    // The preview part has to come first: its constructor makes panPlayVideoProgress, which the
    // list's constructor receives two lines further down.
    preview_ = std::make_unique<TMediaPreview>(page_, *this);
    page_.preview = preview_.get();
    list_ = std::make_unique<TMediaList>(page_, *this, panPlayVideoProgress);
    page_.list = list_.get();
    masks_ = std::make_unique<TMaskShapeEditors>(page_, *this);
    page_.masks = masks_.get();
    editors_ = std::make_unique<TMediaPropertyEditors>(page_, *this, *this);
    page_.editors = editors_.get();
}

void TMediaPanel::layOut() {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    for (QToolBar* bar : list_->bars()) v->addWidget(bar);
    v->addWidget(lstPicture, 1);
    v->addWidget(panPicProperty);
}

void TMediaPanel::connectParts() {
    connect(list_.get(), &TMediaList::selectionChanged, this, &TMediaPanel::lstPictureSelectItem);
    connect(list_.get(), &TMediaList::entriesDeleted, this, &TMediaPanel::afterDelete);
    connect(btnRunOrEditPic, &QToolButton::clicked, this, [this] { btnRunOrEditPicClick(); });
    connect(btnWinOrScrPic, &QToolButton::clicked, this, [this] {
        if (onWinOrScrPic) onWinOrScrPic();
    });
    connect(btnAddPicToBg, &QToolButton::clicked, this, [this] { btnAddPicToBgClick(); });
    connect(btnClearBg, &QToolButton::clicked, this, [this] { btnClearBgClick(); });
}

bool TMediaPanel::measureClip(const std::string& file, gfx::Size& size) {
    // The player is made on first use and kept for later clips. size is written only when Open
    // succeeds, so after false the caller's value is unchanged. A display rectangle from x 10 to
    // 330 and y 0 to 240 gives 320 by 240.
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
}

// ============================================================ page state

void TMediaPanel::resetPage() {
    // The records have been replaced, so this pointer must go before anything follows it. The
    // waiting flag is cleared ahead of stopAll: should stopping report the end of a show-out,
    // trpWinPreviewShowOutComplete finds nothing waiting and starts no movie.
    CurrentMedia = nullptr;
    RunMode = false;
    VideoAwaitsShowOut = false;
    preview_->stopAll();
    showModeControls(false);
    lstPicture->setSelectionMode(QAbstractItemView::ExtendedSelection);
    preview().SetCaptionEditMode(true);
    preview().SetMediaEditMode(true);
    for (QWidget* b : std::initializer_list<QWidget*>{btnAddPicToBg, btnClearBg, btnRandomPic}) b->setEnabled(true);
    btnRandomPic->setChecked(page_.ctx.doc.Config.IsPicRamOrder);
    editors_->editorsBox()->show();
    tabPicProperty->setCurrentWidget(pgePicCap);
    list_->fillList();
    editors_->ClearMediaEditors();
}

void TMediaPanel::leaveRunMode() {
    if (RunMode) toEditMode(true);
}

void TMediaPanel::leavePage() {
    leaveRunMode();
    preview_->stopAll();
    preview().Clear(true, true);
    preview().SetCapVisible(false);
    list_->clearSelectionQuietly();
}

// ============================================================ the selection

void TMediaPanel::lstPictureSelectItem() {
    if (policy_.hourglass) QApplication::setOverrideCursor(Qt::WaitCursor);
    // Qt keeps override cursors on a stack, so each one set needs one restore. The destructor does
    // it on every way out, an exception included.
    struct Restore {
        bool on;
        ~Restore() {
            if (on) QApplication::restoreOverrideCursor();
        }
    } restore{policy_.hourglass};
    lstPicture->viewport()->update();

    const std::vector<int> rows = list_->selectedRows();
    // With no row selected neither branch runs, and the preview and editors stay as they are.
    if (rows.size() == 1)
        showSelected(list_->record(rows.front()));
    else if (rows.size() > 1)
        showSeveralSelected();
}

void TMediaPanel::showSelected(TPicData& r) {
    QWidget* box = editors_->editorsBox();
    if (!RunMode && box->isHidden()) box->show();
    preview_->rewindProgressBar();
    TCustomTrPic& pic = preview();
    pic.SetCapVisible(true);
    // CurrentMedia still names the previous record while PreviewMedia runs, because run mode
    // chooses the transition to a movie by it. It has to change as soon as the call succeeds: a
    // movie waiting for a show-out is later started from CurrentMedia.
    if (preview_->PreviewMedia(r)) {
        CurrentMedia = &r;
        editors_->LoadMediaEditors(r);
        if (!RunMode) preview_->repaint();
    } else {
        CurrentMedia = nullptr;
        editors_->ClearMediaEditors();
        pic.SetCapVisible(false);
        pic.Clear(true, false);
    }
}

void TMediaPanel::showSeveralSelected() {
    CurrentMedia = nullptr;
    if (!RunMode) {
        // One picture and two movies selected set both flags; three movies set only the second.
        bool pictures = false, movies = false;
        for (const TPicData* r : list_->selectedRecords())
            (r->MediaStyle == project::kMediaPicture ? pictures : movies) = true;
        editors_->SetPagesForKinds(pictures, movies);
        QWidget* box = editors_->editorsBox();
        if (box->isHidden()) box->show();
    }
    preview().SetCapVisible(false);
    preview().Clear(true, false);
}

void TMediaPanel::afterDelete() {
    TCustomTrPic& pic = preview();
    pic.SetCapVisible(false);
    if (list_->empty()) {
        editors_->editorsBox()->hide();
        pic.Clear(true, true);
    } else {
        pic.Clear(true, false);
        list_->clearSelectionQuietly();
    }
    editors_->ClearMediaEditors();
}

// ============================================================ run mode

void TMediaPanel::showModeControls(bool run) {
    editors_->editorsBox()->setVisible(!run);
    list_->showModeTools(run, panPlayVideoProgress);
    if (!run) preview_->showMovieUnavailable(false);
}

void TMediaPanel::btnRunOrEditPicClick() {
    if (list_->empty()) return;
    if (RunMode)
        toEditMode(true);
    else
        toRunMode();
}

void TMediaPanel::toRunMode() {
    // The rows are read before the selection mode changes. A selection of row 3 alone keeps row 3;
    // rows 1 and 4 pass -1, so nothing stays selected and the preview remains empty until an entry
    // is chosen.
    const std::vector<int> rows = list_->selectedRows();
    list_->setSingleSelection(true, rows.size() == 1 ? rows.front() : -1);
    // Must be set before PreviewMedia below, which chooses between a show-in and a still layout by
    // this flag.
    RunMode = true;
    ProgressDragging = false;
    VideoAwaitsShowOut = false;
    showModeControls(true);
    preview_->enterRunMode();
    if (rows.size() != 1) return;
    TCustomTrPic& pic = preview();
    pic.SetCapVisible(true);
    if (preview_->PreviewMedia(list_->record(rows.front()))) {
        pic.Repaint();
    } else {
        pic.SetCapVisible(false);
        pic.StopMedia();
        pic.Clear(true, false);
    }
}

void TMediaPanel::toEditMode(bool keepSelection) {
    // Cleared first so that lstPictureSelectItem at the end lays the record out as a still instead
    // of starting a show-in or a movie.
    RunMode = false;
    VideoAwaitsShowOut = false;
    showModeControls(false);
    preview_->enterEditMode();
    std::vector<int> rows = list_->selectedRows();
    if (!keepSelection) rows.clear();
    list_->setSingleSelection(false, rows.size() == 1 ? rows.front() : -1);
    if (rows.size() == 1)
        lstPictureSelectItem();  // shows it still and loads the editors
    else
        editors_->ClearMediaEditors();
}

}  // namespace qv::designer
