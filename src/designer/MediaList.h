#pragma once
// TMediaList: the media list lstPicture of the "Medias" page and its tool
// bar tbrMedias. The project's media list (TProjectDocument::Medias) owns
// every TPicData; the list view only shows it, row i being Medias[i].
// Adding, deleting and moving change rows and records together, so that no
// record is ever shown twice or left behind.
//
// The selection is walked in list order; the editors write into the
// selected records through forSelected (only a change made with the mouse
// in the preview goes straight to the first selected record).
// The tool bar also carries the buttons of the other parts (run mode,
// outlines, full screen); the panel connects those.
#include <QObject>
#include <QStyle>

#include <initializer_list>
#include <vector>

#include "designer/MediaPage.h"
#include "project/Project.h"

class QAction;
class QComboBox;
class QMenu;
class QToolBar;
class QToolButton;
class QTreeWidget;

namespace qv::designer {

class TVetoSelectionModel;

// The controls, named as the form names them.
struct TMediaListControls {
    QToolBar* tbrMedias = nullptr;
    QToolButton* btnRunOrEditPic = nullptr;
    QToolButton* btnWinOrScrPic = nullptr;
    QToolButton* btnAddPic = nullptr;
    QToolButton* btnDeletePic = nullptr;
    QToolButton* btnMovePicUp = nullptr;
    QToolButton* btnMovePicDown = nullptr;
    QToolButton* btnSelectAllPic = nullptr;
    QMenu* pmSelectAllPic = nullptr;
    QAction* Selectallpictures1 = nullptr;
    QAction* Selectallvideoflash1 = nullptr;
    QToolButton* btnAddPicToBg = nullptr;
    QToolButton* btnClearBg = nullptr;
    QToolButton* btnRandomPic = nullptr;
    QTreeWidget* lstPicture = nullptr;
};

class TMediaList : public QObject {
    Q_OBJECT
public:
    // progress: the preview's progress panel, which stands on the tool bar
    // after btnRunOrEditPic.
    TMediaList(TMediaPage& page, TMediaListControls& ui, QWidget* progress);
    ~TMediaList() override;

    // tbrMedias, and its second row if the policy wants one.
    const std::vector<QToolBar*>& bars() const { return bars_; }

    // ---- the selection ----------------------------------------------------
    std::vector<int> selectedRows() const;
    std::vector<project::TPicData*> selectedRecords() const;
    project::TPicData& record(int row) const;
    bool empty() const { return page_.ctx.doc.Medias.empty(); }
    bool oneSelected() const { return selectedRows().size() == 1; }
    // The common first steps of an editor: false when the list is empty
    // (resetting the combo boxes given) or nothing is selected.
    bool mayWrite(std::initializer_list<QComboBox*> resetOnEmpty, bool asksForSelection = false);
    // Writes into every selected record; true when some value changed.
    template <typename F>
    bool forSelected(F&& write) {
        bool changed = false;
        for (project::TPicData* r : selectedRecords()) {
            const project::TPicData before = *r;
            write(*r);
            changed |= !(before == *r);
        }
        return changed;
    }

    // While one lives the list's selection changes run no handler: the
    // code that makes them keeps rows, records and preview in step itself.
    class Quiet {
    public:
        explicit Quiet(TMediaList& list) : depth_(list.quiet_) { ++depth_; }
        ~Quiet() { --depth_; }
        Quiet(const Quiet&) = delete;
        Quiet& operator=(const Quiet&) = delete;

    private:
        int& depth_;
    };
    void clearSelectionQuietly();
    // Single selection (run mode) or several (edit mode), keeping the row
    // given (-1: none) selected, without running the selection handler.
    void setSingleSelection(bool single, int keepRow);

    // ---- the rows ---------------------------------------------------------
    // The list shows the project's records again (order included).
    void fillList();
    // The list shows nothing (the records stay).
    void emptyList();
    void btnAddPicClick();
    void btnDeletePicClick();
    void moveSelected(int delta);
    void selectByKind(int mediaStyle);
    void btnRandomPicClick();

    // ---- the tool bar -----------------------------------------------------
    // A widget on a tool bar is shown and hidden through its action.
    void showTool(QWidget* tool, bool on);
    // Run mode keeps only btnRunOrEditPic and the progress panel.
    void showModeTools(bool run, QWidget* progress);

signals:
    // The selection changed, by the user or by code that is not quiet.
    void selectionChanged();
    // btnDeletePicClick took rows and their records away.
    void entriesDeleted();

protected:
    // The Delete key in the list deletes as btnDeletePic does.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolBar(QWidget* progress);
    QToolButton* addTool(const char* name, const char* hint, QStyle::StandardPixmap icon);
    void buildSelectMenu();
    void buildList();
    void connectCommands();
    // The one place where a row is made for a record.
    void appendRow(const project::TMediaItem& m);

    TMediaPage& page_;
    TMediaListControls& ui_;
    std::vector<QToolBar*> bars_;
    TVetoSelectionModel* veto_ = nullptr;
    int quiet_ = 0;
};

}  // namespace qv::designer
