#include "designer/PicturesPage.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>
#include <QTreeWidget>

#include "designer/FullEditCtrlFrm.h"
#include "designer/FullEditFrm.h"
#include "designer/MediaPanel.h"
#include "engine/qt/TrPicWidget.h"

namespace qv::designer {

TPicturesPage::TPicturesPage(DesignerContext& ctx, QWidget* parent)
    : TWizardPage(ctx, QStringLiteral("pgePictures"), parent) {
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(4, 4, 4, 4);
    trpWinPreview = new engine::qt::TTrPicWidget(this);
    trpWinPreview->setObjectName(QStringLiteral("trpWinPreview"));
    trpWinPreview->setFixedSize(320, 240);
    h->addWidget(trpWinPreview, 0, Qt::AlignTop);
    medias = new TMediaPanel(ctx, trpWinPreview, TMediaPanelPolicy::mainWindow(), this);
    h->addWidget(medias, 1);
    lstPicture = medias->lstPicture;
    medias->onWinOrScrPic = [this] { enterFullScreen(); };

    fullEditCtrl = new TFullEditCtrlFrm(ctx);
    TMediaPanel& panel = *fullEditCtrl->medias;
    panel.onWinOrScrPic = [this] { leaveFullScreen(false); };
    // Clips added on the panel are measured as the page measures them.
    panel.clipMeter = [this](const std::string& file, gfx::Size& size) { return medias->clipMeter(file, size); };
}

TPicturesPage::~TPicturesPage() {
    leaveFullScreen(false);
    delete fullEditCtrl;
    // The panel lets go of the preview before the preview goes.
    delete medias;
}

void TPicturesPage::loadFromProject() { medias->resetPage(); }

void TPicturesPage::enterPage() {
    lstPicture->setHeaderLabels({QStringLiteral("FileName"), QStringLiteral("FilePath")});
    medias->fillList();
}

void TPicturesPage::leavePage() {
    leaveFullScreen(false);
    medias->leavePage();
}

void TPicturesPage::beforeMove() { medias->leaveRunMode(); }

void TPicturesPage::enterFullScreen() {
    if (fullEdit) return;
    engine::TCustomTrPic& main = trpWinPreview->trPic();
    main.StopMedia();
    main.Clear(true, true);
    main.SetCapVisible(false);

    fullEdit = new TFullEditFrm;
    fullEdit->showOverScreen();
    TMediaPanel& panel = *fullEditCtrl->medias;
    panel.attachPreview(fullEdit->trpWinPreview);
    fullEdit->trpWinPreview->trPic().SetPicOpacity(150);
    fullEdit->takeBackground(main);
    LeaveFullScreen = false;
    qApp->installEventFilter(this);

    // The panel's list takes the entries; its editors keep what they showed.
    // Showing the same entries in another list changes nothing of the
    // project: only the panel's edits set Modified.
    panel.fillList();
    panel.btnRandomPic->setChecked(ctx_.doc.Config.IsPicRamOrder);
    panel.CurrentMedia = nullptr;
    fullEditCtrl->show();
    fullEditCtrl->raise();
}

void TPicturesPage::leaveFullScreen(bool byKey) {
    if (!fullEdit) return;
    TMediaPanel& panel = *fullEditCtrl->medias;
    if (byKey && panel.RunMode) {
        panel.toEditMode(false);
        medias->ClearMediaEditors();
    }
    panel.RunMode = false;

    // The main list takes the entries back, in the panel's order.
    medias->fillList();
    panel.emptyList();
    medias->btnRandomPic->setChecked(ctx_.doc.Config.IsPicRamOrder);
    medias->CurrentMedia = nullptr;

    fullEditCtrl->hide();
    panel.detachPreview();
    qApp->removeEventFilter(this);
    TFullEditFrm* frame = fullEdit;
    fullEdit.clear();
    frame->hide();
    // The key that left may still be on its way to the window.
    if (byKey)
        frame->deleteLater();
    else
        delete frame;
}

bool TPicturesPage::eventFilter(QObject* watched, QEvent* event) {
    // A key reaches the application once through its window, whichever
    // widget has the focus. A modal dialog keeps its own Esc.
    if (fullEdit && event->type() == QEvent::KeyPress && watched->isWindowType() &&
        !QApplication::activeModalWidget()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            if (fullEditCtrl->isVisible())
                fullEditCtrl->hide();
            else
                LeaveFullScreen = true;
        } else if (key == Qt::Key_F4 || key == Qt::Key_F11) {
            fullEditCtrl->show();
            fullEditCtrl->raise();
        }
        if (LeaveFullScreen) leaveFullScreen(true);
    }
    return TWizardPage::eventFilter(watched, event);
}

}  // namespace qv::designer
