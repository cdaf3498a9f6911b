/*
 * Keeps the tree of media files and the document's Medias in step, so that row i always stands for
 * entry i. The tool bar's commands and the Delete key change both sides together, mostly under a
 * Quiet guard that holds back selectionChanged until they match again. A selection that does get
 * through is reported to the page, unless the veto model has refused it during a transition.
 * CurrentMedia points straight at a record of the document, so it is reset when that record goes.
 */
#include "designer/MediaList.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <functional>

#include "designer/MediaEditing.h"
#include "designer/MediaPreview.h"
#include "engine/TrPic.h"

namespace qv::designer {

using project::TPicData;
namespace me = media_editing;

namespace {
constexpr const char* kDeleteSeveral = "Are you sure you want to delete all selected medias?";
}  // namespace

// The list refuses a change of selection while the preview runs a show-in
// or show-out, so that no other record is loaded under a transition.
class TVetoSelectionModel : public QItemSelectionModel {
public:
    TVetoSelectionModel(QAbstractItemModel* model, std::function<bool()> veto, QObject* parent)
        : QItemSelectionModel(model, parent), veto_(std::move(veto)) {}
    // Both overloads are overridden so that a selection is refused whichever way it arrives. Code
    // that selects through the model, such as setSelected on an item, is stopped just like a
    // click.
    void select(const QModelIndex& index, SelectionFlags command) override {
        if (!veto_()) QItemSelectionModel::select(index, command);
    }
    void select(const QItemSelection& selection, SelectionFlags command) override {
        if (!veto_()) QItemSelectionModel::select(selection, command);
    }
    // The tree outlives the one who asked for the veto: the panel's QWidget
    // base deletes it after the panel and its parts are gone, and the tree
    // clears its selection on the way out. Nothing may be asked by then.
    void disarm() {
        // select calls the function without testing it, and an empty std::function throws, so it
        // is replaced by one that answers no.
        veto_ = [] { return false; };
    }

private:
    std::function<bool()> veto_;
};

// connectCommands comes last: it needs the buttons of the tool bar and the selection model that
// buildList installs.
TMediaList::TMediaList(TMediaPage& page, TMediaListControls& ui, QWidget* progress) : page_(page), ui_(ui) {
    buildToolBar(progress);
    buildList();
    connectCommands();
}

// The veto model is a child of the tree, so the tree must still exist when this object goes.
TMediaList::~TMediaList() { veto_->disarm(); }

// ============================================================ construction

QToolButton* TMediaList::addTool(const char* name, const char* hint, QStyle::StandardPixmap icon) {
    auto* b = new QToolButton;
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(QString::fromLatin1(hint));
    b->setIcon(page_.panel.style()->standardIcon(icon));
    b->setAutoRaise(true);
    // The tool lands on the newest bar, so the moment a bar is pushed decides where the following
    // tools go. The bar takes ownership of the button.
    bars_.back()->addWidget(b);
    return b;
}

void TMediaList::buildToolBar(QWidget* progress) {
    ui_.tbrMedias = new QToolBar;
    ui_.tbrMedias->setObjectName(QStringLiteral("tbrMedias"));
    ui_.tbrMedias->setIconSize(QSize(16, 16));
    bars_.push_back(ui_.tbrMedias);
    ui_.btnRunOrEditPic = addTool("btnRunOrEditPic", "Switch to run mode.", QStyle::SP_MediaPlay);
    ui_.tbrMedias->addWidget(progress);
    ui_.btnWinOrScrPic = addTool("btnWinOrScrPic", "Switch to full screen edit mode.", QStyle::SP_TitleBarMaxButton);
    showTool(progress, false);
    if (page_.policy.twoRowToolBar) {
        // The narrow floating panel carries the list's commands on a second row.
        auto* second = new QToolBar;
        second->setObjectName(QStringLiteral("tbrMedias2"));
        second->setIconSize(ui_.tbrMedias->iconSize());
        bars_.push_back(second);
    } else {
        ui_.tbrMedias->addSeparator();
    }
    ui_.btnAddPic = addTool("btnAddPic", "Add media files.", QStyle::SP_DialogOpenButton);
    ui_.btnDeletePic = addTool("btnDeletePic", "Delete selected media file.", QStyle::SP_TrashIcon);
    ui_.btnMovePicUp = addTool("btnMovePicUp", "Move a media file up.", QStyle::SP_ArrowUp);
    ui_.btnMovePicDown = addTool("btnMovePicDown", "Move a media file down.", QStyle::SP_ArrowDown);
    ui_.btnSelectAllPic = addTool("btnSelectAllPic", "", QStyle::SP_DialogApplyButton);
    buildSelectMenu();
    bars_.back()->addSeparator();
    ui_.btnAddPicToBg = addTool("btnAddPicToBg", "Draw current media's outline.", QStyle::SP_FileDialogDetailedView);
    ui_.btnClearBg = addTool("btnClearBg", "Clear all medias' outline.", QStyle::SP_DialogResetButton);
    ui_.btnRandomPic = addTool("btnRandomPic", "Show media files randomly.", QStyle::SP_BrowserReload);
    ui_.btnRandomPic->setCheckable(true);
}

void TMediaList::buildSelectMenu() {
    ui_.pmSelectAllPic = new QMenu(ui_.btnSelectAllPic);
    ui_.pmSelectAllPic->setObjectName(QStringLiteral("pmSelectAllPic"));
    ui_.Selectallpictures1 = ui_.pmSelectAllPic->addAction(QStringLiteral("Select all pictures."));
    ui_.Selectallpictures1->setObjectName(QStringLiteral("Selectallpictures1"));
    ui_.Selectallvideoflash1 = ui_.pmSelectAllPic->addAction(QStringLiteral("Select all video/flash."));
    ui_.Selectallvideoflash1->setObjectName(QStringLiteral("Selectallvideoflash1"));
    ui_.btnSelectAllPic->setMenu(ui_.pmSelectAllPic);
    // Pressing the face of the button does nothing; the arrow opens the menu.
    ui_.btnSelectAllPic->setPopupMode(QToolButton::MenuButtonPopup);
}

void TMediaList::buildList() {
    QTreeWidget* list = ui_.lstPicture = new QTreeWidget;
    list->setObjectName(QStringLiteral("lstPicture"));
    list->setColumnCount(2);
    list->setHeaderLabels({QStringLiteral("FileName"), QStringLiteral("FilePath")});
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The preview is looked up at each selection, not now, and while there is none nothing is
    // refused.
    veto_ = new TVetoSelectionModel(
        list->model(), [this] { return page_.preview && page_.preview->transitionRunning(); }, list);
    // Has to happen before connectCommands, which would otherwise listen to the model the tree
    // came with.
    list->setSelectionModel(veto_);
    list->installEventFilter(this);
}

void TMediaList::connectCommands() {
    auto click = [this](QAbstractButton* b, void (TMediaList::*f)()) {
        connect(b, &QAbstractButton::clicked, this, [this, f] { (this->*f)(); });
    };
    click(ui_.btnAddPic, &TMediaList::btnAddPicClick);
    click(ui_.btnDeletePic, &TMediaList::btnDeletePicClick);
    connect(ui_.btnMovePicUp, &QToolButton::clicked, this, [this] { moveSelected(-1); });
    connect(ui_.btnMovePicDown, &QToolButton::clicked, this, [this] { moveSelected(+1); });
    click(ui_.btnRandomPic, &TMediaList::btnRandomPicClick);
    connect(ui_.Selectallpictures1, &QAction::triggered, this, [this] { selectByKind(project::kMediaPicture); });
    connect(ui_.Selectallvideoflash1, &QAction::triggered, this, [this] { selectByKind(project::kMediaVideo); });
    // The selection model, not the tree's itemSelectionChanged: the tree
    // reports only for the model it was made with.
    connect(ui_.lstPicture->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // Under a Quiet guard the change stays inside: halfway through a deletion, rows and
        // records do not match and a listener could read the wrong entry.
        if (!quiet_) emit selectionChanged();
    });
}

bool TMediaList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_.lstPicture && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        btnDeletePicClick();
        // Returning true ends the key here, so the tree does not handle it as well.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// ============================================================ the selection

TPicData& TMediaList::record(int row) const { return *page_.ctx.doc.Medias.at(static_cast<std::size_t>(row)).Data; }

std::vector<int> TMediaList::selectedRows() const {
    // The selection model, not the items: an item learns that it is
    // selected only after the model has reported the change.
    std::vector<int> rows;
    const QItemSelectionModel* model = ui_.lstPicture->selectionModel();
    // The two counts differ for a moment while entries are added or deleted; the smaller one keeps
    // each row within both. Rows come out in ascending order, which btnDeletePicClick and
    // moveSelected count on.
    const int n = std::min(ui_.lstPicture->topLevelItemCount(), static_cast<int>(page_.ctx.doc.Medias.size()));
    for (int i = 0; i < n; ++i)
        if (model->isRowSelected(i, QModelIndex())) rows.push_back(i);
    return rows;
}

// The pointers lead to records the document owns and hold until those entries are deleted; moving
// an entry does not disturb them.
std::vector<TPicData*> TMediaList::selectedRecords() const {
    std::vector<TPicData*> out;
    for (int row : selectedRows()) out.push_back(&record(row));
    return out;
}

// Gate for the editors before they write to the selected records. An empty list answers no without
// a message and sets the given boxes back to no selection; the message appears only when there are
// entries, none is selected and the caller wants it.
bool TMediaList::mayWrite(std::initializer_list<QComboBox*> resetOnEmpty, bool asksForSelection) {
    if (empty()) {
        page_.quietly([&] {
            for (QComboBox* c : resetOnEmpty) c->setCurrentIndex(-1);
        });
        return false;
    }
    if (selectedRows().empty()) {
        if (asksForSelection) page_.ctx.prompt->message(MessageKind::Information, kSelectMedia);
        return false;
    }
    return true;
}

void TMediaList::clearSelectionQuietly() {
    Quiet quiet(*this);
    ui_.lstPicture->clearSelection();
}

// The selection is emptied before the mode changes, since the mode alone would leave several rows
// selected. No selectionChanged goes out, so the caller has to load the kept record itself. A
// negative keepRow keeps none; any other must be an existing row.
void TMediaList::setSingleSelection(bool single, int keepRow) {
    Quiet quiet(*this);
    ui_.lstPicture->clearSelection();
    ui_.lstPicture->setSelectionMode(single ? QAbstractItemView::SingleSelection
                                            : QAbstractItemView::ExtendedSelection);
    if (keepRow >= 0) ui_.lstPicture->topLevelItem(keepRow)->setSelected(true);
}

// ============================================================ the rows

void TMediaList::appendRow(const project::TMediaItem& m) {
    new QTreeWidgetItem(ui_.lstPicture, {QString::fromStdString(m.Name), QString::fromStdString(m.Folder)});
}

void TMediaList::fillList() {
    Quiet quiet(*this);
    ui_.lstPicture->clear();
    bool current = false;
    for (const auto& m : page_.ctx.doc.Medias) {
        appendRow(m);
        // Compares addresses and never reads through CurrentMedia, which may point to a record
        // already deleted.
        current |= m.Data.get() == page_.state.CurrentMedia;
    }
    // Another panel may have deleted the record this one showed last.
    if (!current) page_.state.CurrentMedia = nullptr;
}

void TMediaList::emptyList() {
    Quiet quiet(*this);
    ui_.lstPicture->clear();
    page_.state.CurrentMedia = nullptr;
}

void TMediaList::btnAddPicClick() {
    FileDialogRequest request;
    request.title = "Open";
    request.filter = me::mediaFilter();
    request.filterIndex = 1;
    request.mustExist = true;
    request.multiSelect = true;
    const std::vector<std::string> files = page_.ctx.prompt->chooseFiles(request);
    me::MediaMeasures measures;
    measures.measureClip = page_.state.clipMeter;
    measures.flashSize = [this](const std::string& file) {
        int w = 0, h = 0;
        page_.preview->pic().GetFlashSize(file, w, h);
        return gfx::Size{w, h};
    };
    // Every file of a known kind is added; the others are named together
    // afterwards, so that a mixed choice never loses files without a word.
    std::vector<std::string> notAdded;
    for (const std::string& file : files) {
        if (!me::addedMediaStyle(file)) {
            notAdded.push_back(file);
            continue;
        }
        // The record comes first, because appendRow takes name and folder from the entry just
        // appended.
        page_.ctx.doc.appendMedia(file, me::newMediaRecord(file, page_.state.dlgFont, measures));
        Quiet quiet(*this);
        appendRow(page_.ctx.doc.Medias.back());
    }
    if (!notAdded.empty()) page_.ctx.prompt->message(MessageKind::Warning, me::notAddedMessage(notAdded));
}

void TMediaList::btnDeletePicClick() {
    const std::vector<int> rows = selectedRows();
    if (rows.empty()) return;
    if (rows.size() > 1 && !page_.ctx.prompt->ask(kDeleteSeveral, DefaultButton::No)) return;
    {
        // The rows and the records go together, from the last, so that the
        // list never shows a record that is gone.
        Quiet quiet(*this);
        auto& medias = page_.ctx.doc.Medias;
        // With rows 1 and 3 selected, row 3 goes first; the other way round, erasing 1 would turn
        // row 3 into row 2.
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
            // Erasing the entry drops its record, so the pointer to it is let go beforehand.
            if (medias[static_cast<std::size_t>(*it)].Data.get() == page_.state.CurrentMedia)
                page_.state.CurrentMedia = nullptr;
            // takeTopLevelItem hands the item over to the caller, so it must be deleted here.
            delete ui_.lstPicture->takeTopLevelItem(*it);
            medias.erase(medias.begin() + *it);
        }
    }
    // Reported once for the whole batch, after the guard has ended and the rows match the records
    // again.
    page_.setModified();
    emit entriesDeleted();
}

void TMediaList::moveSelected(int delta) {
    auto& medias = page_.ctx.doc.Medias;
    if (medias.empty()) return;
    const std::vector<int> rows = selectedRows();
    // With several entries selected the page's policy decides: either nothing moves, or just the
    // topmost one does.
    if (rows.size() > 1 && !page_.policy.moveFirstOfSeveral) return;
    if (rows.empty()) {
        page_.ctx.prompt->message(MessageKind::Information, kSelectMedia);
        return;
    }
    const int from = rows.front();
    const int to = from + delta;
    // The first entry moved up would get -1 and stays where it is, as does the last one moved
    // down.
    if (to < 0 || to >= static_cast<int>(medias.size())) return;
    // The entries trade places while their records stay at the same address, so CurrentMedia
    // remains right.
    std::swap(medias[static_cast<std::size_t>(from)], medias[static_cast<std::size_t>(to)]);
    {
        Quiet quiet(*this);
        QTreeWidgetItem* a = ui_.lstPicture->topLevelItem(from);
        QTreeWidgetItem* b = ui_.lstPicture->topLevelItem(to);
        for (int col = 0; col < 2; ++col) {
            const QString t = a->text(col);
            a->setText(col, b->text(col));
            b->setText(col, t);
        }
        // Cleared silently, so the page hears of the new selection alone.
        ui_.lstPicture->clearSelection();
    }
    // Selecting the entry at its new place shows it and loads the editors.
    ui_.lstPicture->topLevelItem(to)->setSelected(true);
    page_.setModified();
}

void TMediaList::selectByKind(int mediaStyle) {
    if (empty()) return;
    // With the focus here, the Delete key acts on the entries now being selected.
    ui_.lstPicture->setFocus();
    // One entry at a time, each change running the selection handler.
    const int n = std::min(ui_.lstPicture->topLevelItemCount(), static_cast<int>(page_.ctx.doc.Medias.size()));
    // Entries of the other kind are deselected in the same pass, so an earlier selection is
    // replaced, not extended.
    for (int i = 0; i < n; ++i) ui_.lstPicture->topLevelItem(i)->setSelected(record(i).MediaStyle == mediaStyle);
}

void TMediaList::btnRandomPicClick() {
    // A checkable button has already changed over when clicked arrives, so isChecked is the new
    // state.
    page_.ctx.doc.Config.IsPicRamOrder = ui_.btnRandomPic->isChecked();
    page_.setModified();
}

// ============================================================ the tool bar

void TMediaList::showTool(QWidget* tool, bool on) {
    // A tool bar shows a widget through the action it made for it, so the action is hidden, not
    // the widget. Each bar is searched, as the policy decides which one holds the tool.
    for (QToolBar* bar : bars_)
        for (QAction* a : bar->actions())
            if (bar->widgetForAction(a) == tool) a->setVisible(on);
}

// Run mode leaves the run button and the progress widget in view; edit mode brings the other tools
// back and hides the progress. The tooltip and icon tell what the next press does, not the present
// mode.
void TMediaList::showModeTools(bool run, QWidget* progress) {
    ui_.btnRunOrEditPic->setToolTip(run ? QStringLiteral("Switch to edit mode.")
                                        : QStringLiteral("Switch to run mode."));
    ui_.btnRunOrEditPic->setIcon(
        page_.panel.style()->standardIcon(run ? QStyle::SP_MediaStop : QStyle::SP_MediaPlay));
    for (QWidget* b : std::initializer_list<QWidget*>{ui_.btnAddPic, ui_.btnMovePicUp, ui_.btnMovePicDown,
                                                      ui_.btnDeletePic, ui_.btnAddPicToBg, ui_.btnClearBg,
                                                      ui_.btnWinOrScrPic, ui_.btnSelectAllPic, ui_.btnRandomPic})
        showTool(b, !run);
    showTool(progress, run);
    // The list's own row of commands is all hidden in run mode: no empty bar.
    for (std::size_t i = 1; i < bars_.size(); ++i) bars_[i]->setVisible(!run);
}

}  // namespace qv::designer
