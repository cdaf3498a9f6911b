#pragma once
// What the parts of the "Medias" page share. The page is four parts, each
// with its own controls: the list and its tool bar (TMediaList), the
// property editors (TMediaPropertyEditors), the mask and shape editors
// (TMaskShapeEditors) and the preview with its run mode (TMediaPreview).
// TMediaPanel makes them and hands each the same TMediaPage: the project
// and the prompt, where this instance of the page differs from the other
// (TMediaPanelPolicy), the page's state, and the other parts.
#include <functional>
#include <optional>
#include <string>

#include "designer/WizardPage.h"
#include "gfx/Font.h"
#include "gfx/Geometry.h"

namespace qv::project {
struct TPicData;
}

namespace qv::designer {

class TMediaList;
class TMediaPreview;
class TMediaPropertyEditors;
class TMaskShapeEditors;

inline constexpr const char* kSelectMedia = "You must select a media file.";

// Where the main window's panel and the full-screen panel differ.
struct TMediaPanelPolicy {
    // The selection handler shows the hourglass.
    bool hourglass = true;
    // With nothing selected, the combo boxes, numeric boxes and
    // chkClsBeforeNext say "You must select a media file." too (the main
    // window says it only for Apply, Font and the moves).
    bool editorsAskForSelection = false;
    // What the preview's OnShowInBegin and OnAdjustPicComplete say when
    // nothing is selected.
    std::string noSelectionPreviewMessage = kSelectMedia;
    // Move up/down with several entries selected moves the first of them.
    bool moveFirstOfSeveral = false;
    // The outline buttons act with any selection (and ask for one when there
    // is none) instead of with exactly one entry.
    bool outlineWithAnySelection = false;
    std::string flashMouseCaption = "Flash movie can be controled by user.";
    // A movie that reached its end is rewound before it plays again.
    bool rewindAtMovieEnd = true;
    // The editors come and go with panPicProperty (holding tabPicProperty)
    // rather than with tabPicProperty itself.
    bool editorsInPanel = false;
    // The tool bar is two rows: the modes, then the list's commands.
    bool twoRowToolBar = false;

    static TMediaPanelPolicy mainWindow() { return {}; }
    static TMediaPanelPolicy fullScreenPanel();
};

// The page's state, and how it measures clips and chooses fonts.
struct TMediaPageState {
    bool RunMode = false;
    // The record last shown successfully in the preview.
    project::TPicData* CurrentMedia = nullptr;
    // Run mode: a movie waits for the show-out of the picture before it.
    bool VideoAwaitsShowOut = false;
    // The user holds the video progress bar.
    bool ProgressDragging = false;
    // The font the caption font dialog holds (dlgFont).
    gfx::Font dlgFont;

    // How a clip's display size is measured: true and the size when the
    // player could open it.
    std::function<bool(const std::string& file, gfx::Size& size)> clipMeter;
    // The caption font dialog; nullopt when cancelled.
    std::function<std::optional<gfx::Font>(const gfx::Font& current)> fontChooser;
};

struct TMediaPage {
    DesignerContext& ctx;
    const TMediaPanelPolicy& policy;
    TMediaPageState& state;
    // The panel: the parent of dialogs, the style of the glyphs.
    QWidget& panel;
    TMediaList* list = nullptr;
    TMediaPreview* preview = nullptr;
    TMaskShapeEditors* masks = nullptr;
    TMediaPropertyEditors* editors = nullptr;

    // Above zero while code fills the editors: their change handlers,
    // which act on the user's changes only, do nothing meanwhile.
    int filling = 0;
    template <typename F>
    void quietly(F&& set) {
        ++filling;
        set();
        --filling;
    }
    void setModified() { ctx.doc.Modified = true; }
};

}  // namespace qv::designer
