#pragma once
// The "Medias" page (pgePictures): the preview trpWinPreview on the left,
// which the background page's "&Apply" also updates, and the media editing
// column (TMediaPanel) on the right.
//
// The page also runs full-screen edit mode: a borderless window over the
// whole screen with its own preview, and the floating "Full Screen Mode"
// panel, a second TMediaPanel over the same records. Entering hands the
// list to the panel, leaving hands it back; Esc, F4 and F11 drive the mode
// through an application-wide key hook while it lasts.
#include <QPointer>

#include "designer/WizardPage.h"

class QTreeWidget;

namespace qv::engine::qt {
class TTrPicWidget;
}

namespace qv::designer {

class TMediaPanel;
class TFullEditFrm;
class TFullEditCtrlFrm;

class TPicturesPage : public TWizardPage {
    Q_OBJECT
public:
    explicit TPicturesPage(DesignerContext& ctx, QWidget* parent = nullptr);
    ~TPicturesPage() override;

    void loadFromProject() override;
    void enterPage() override;
    void leavePage() override;
    // Next and Previous end run mode first, also when the page stays.
    void beforeMove() override;

    // Full-screen edit mode. Enter from the page's btnWinOrScrPic (edit
    // mode); leave by the panel's btnWinOrScrPic or, with byKey, by Esc.
    void enterFullScreen();
    void leaveFullScreen(bool byKey);
    bool inFullScreen() const { return !fullEdit.isNull(); }

    engine::qt::TTrPicWidget* trpWinPreview = nullptr;
    TMediaPanel* medias = nullptr;
    QTreeWidget* lstPicture = nullptr;
    TFullEditCtrlFrm* fullEditCtrl = nullptr;
    QPointer<TFullEditFrm> fullEdit;
    // Set by the key hook to leave the mode.
    bool LeaveFullScreen = false;

protected:
    // The key hook of full-screen edit mode.
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace qv::designer
