#include "designer/PicturesPage.h"

#include <QHBoxLayout>
#include <QTreeWidget>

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
}

TPicturesPage::~TPicturesPage() {
    // The panel lets go of the preview before the preview goes.
    delete medias;
}

void TPicturesPage::loadFromProject() { medias->resetPage(); }

void TPicturesPage::enterPage() {
    lstPicture->setHeaderLabels({QStringLiteral("FileName"), QStringLiteral("FilePath")});
    medias->fillList();
}

void TPicturesPage::leavePage() { medias->leavePage(); }

}  // namespace qv::designer
