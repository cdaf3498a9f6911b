#pragma once
// TMediaPanel: the media editing column of the "Medias" page, the tool bar
// tbrMedias, the list lstPicture and the property pages tabPicProperty,
// working on the project's media records and on a preview TTrPic it is
// given. The main window's page is one instance; the full-screen edit
// mode's floating panel is another, so the few points where the two differ
// are a TMediaPanelPolicy rather than code of their own.
//
// The panel is made of four parts (MediaPage.h): the list and its tool bar,
// the property editors, the mask and shape editors, and the preview with
// its run mode. Each builds and connects its own controls; the panel lays
// them out and does what concerns them all: the selection handler, the
// aftermath of a deletion, the switch between edit and run mode, and the
// page's reset. Its controls keep the names the form gives them, as
// members of the panel (the parts' control sets are its bases).
#include <memory>
#include <vector>

#include "designer/MaskShapeEditors.h"
#include "designer/MediaList.h"
#include "designer/MediaPage.h"
#include "designer/MediaPreview.h"
#include "designer/MediaPropertyEditors.h"

namespace qv::media {
class MediaPlayer;
}
namespace qv::engine {
class TCustomTrPic;
}
namespace qv::engine::qt {
class TTrPicWidget;
}

namespace qv::designer {

class TMediaPanel : public QWidget,
                    public TMediaPageState,
                    public TMediaListControls,
                    public TMediaEditorControls,
                    public TMaskShapeControls,
                    public TMediaPreviewControls {
    Q_OBJECT
public:
    TMediaPanel(DesignerContext& ctx, engine::qt::TTrPicWidget* preview, TMediaPanelPolicy policy,
                QWidget* parent = nullptr);
    ~TMediaPanel() override;

    const TMediaPanelPolicy& policy() const { return policy_; }
    engine::qt::TTrPicWidget* previewWidget() const { return preview_->widget(); }
    engine::TCustomTrPic& preview() { return preview_->pic(); }
    // The panel works on this preview from now on (none before the first).
    // A detached preview keeps nothing of the panel: the full-screen
    // panel outlives each full-screen window it serves.
    void attachPreview(engine::qt::TTrPicWidget* preview) { preview_->attach(preview); }
    void detachPreview() { preview_->detach(); }

    // The parts.
    TMediaList& list() { return *list_; }
    TMediaPreview& previewArea() { return *preview_; }
    TMediaPropertyEditors& editors() { return *editors_; }
    TMaskShapeEditors& masks() { return *masks_; }

    // The records were replaced as a whole (project reset or load): empty
    // state, editors cleared, the list showing the records.
    void resetPage();
    // The list shows the project's records again (order included).
    void fillList() { list_->fillList(); }
    // The list shows nothing (the records stay).
    void emptyList() { list_->emptyList(); }
    // The page is left: run mode ends, the preview's media goes, nothing
    // stays selected.
    void leavePage();
    // Back to edit mode if the panel is in run mode.
    void leaveRunMode();
    // Edit mode again; with keepSelection false nothing stays selected and
    // the editors are cleared.
    void toEditMode(bool keepSelection);

    // What btnWinOrScrPic does: the page enters full-screen edit mode with
    // it, the full-screen panel leaves that mode.
    std::function<void()> onWinOrScrPic;

    // A change of selection, by the user or by code: the preview shows the
    // one record selected and the editors load it, or the pages fit the
    // kinds of several.
    void lstPictureSelectItem();
    // Edit mode <-> run mode; with an empty list nothing happens.
    void btnRunOrEditPicClick();

    // The commands of the parts, as the tool bar and the editors run them.
    void btnAddPicClick() { list_->btnAddPicClick(); }
    void btnDeletePicClick() { list_->btnDeletePicClick(); }
    void btnMovePicUpClick() { list_->moveSelected(-1); }
    void btnMovePicDownClick() { list_->moveSelected(+1); }
    void Selectallpictures1Click() { list_->selectByKind(project::kMediaPicture); }
    void Selectallvideoflash1Click() { list_->selectByKind(project::kMediaVideo); }
    void btnAddPicToBgClick() { preview_->btnAddPicToBgClick(); }
    void btnClearBgClick() { preview_->btnClearBgClick(); }
    void memCaptionKeyDown() { editors_->memCaptionKeyDown(); }
    void btnApplyCapClick() { editors_->btnApplyCapClick(); }
    void btnCapFontClick() { editors_->btnCapFontClick(); }
    void trkOpacityMaskRelease() { masks_->trkOpacityMaskRelease(); }
    void LoadMediaEditors(const project::TPicData& r) { editors_->LoadMediaEditors(r); }
    void ClearMediaEditors() { editors_->ClearMediaEditors(); }
    bool PreviewMedia(project::TPicData& r) { return preview_->PreviewMedia(r); }

    // The selected rows, in list order, and their records.
    std::vector<int> selectedRows() const { return list_->selectedRows(); }
    std::vector<project::TPicData*> selectedRecords() const { return list_->selectedRecords(); }
    project::TPicData& record(int row) const { return list_->record(row); }
    // Whether a page of tabPicProperty is shown.
    bool pageShown(QWidget* page) const { return editors_->pageShown(page); }

private:
    void buildParts();
    void layOut();
    void connectParts();
    // The default clipMeter: the panel's own hidden player (mdaPlay).
    bool measureClip(const std::string& file, gfx::Size& size);
    void showSelected(project::TPicData& r);
    void showSeveralSelected();
    // btnDeletePicClick took rows away: the preview and the editors follow.
    void afterDelete();
    // The tool bar's edit-mode buttons, the property pages and the progress
    // panel as the mode wants them.
    void showModeControls(bool run);
    void toRunMode();

    TMediaPanelPolicy policy_;
    TMediaPage page_;
    // Made in this order: each part may use those before it while it is made.
    std::unique_ptr<TMediaPreview> preview_;
    std::unique_ptr<TMediaList> list_;
    std::unique_ptr<TMaskShapeEditors> masks_;
    std::unique_ptr<TMediaPropertyEditors> editors_;
    std::unique_ptr<media::MediaPlayer> mdaPlay;
};

}  // namespace qv::designer
