#include "designer/PicturesPage.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTreeWidget>

#include "engine/qt/TrPicWidget.h"

namespace qv::designer {

TPicturesPage::TPicturesPage(DesignerContext& ctx, QWidget* parent)
    : TWizardPage(ctx, QStringLiteral("pgePictures"), parent) {
    auto* h = new QHBoxLayout(this);
    trpWinPreview = new engine::qt::TTrPicWidget(this);
    trpWinPreview->setObjectName(QStringLiteral("trpWinPreview"));
    trpWinPreview->trPic().SetAsScreen(true);
    trpWinPreview->setFixedSize(360, 270);
    h->addWidget(trpWinPreview, 0, Qt::AlignTop);
    lstPicture = new QTreeWidget(this);
    lstPicture->setObjectName(QStringLiteral("lstPicture"));
    lstPicture->setColumnCount(2);
    lstPicture->setRootIsDecorated(false);
    lstPicture->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstPicture->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    h->addWidget(lstPicture, 1);
}

TPicturesPage::~TPicturesPage() = default;

void TPicturesPage::loadFromProject() {
    lstPicture->clear();
    for (const auto& m : ctx_.doc.Medias)
        new QTreeWidgetItem(lstPicture, {QString::fromStdString(m.Name), QString::fromStdString(m.Folder)});
}

void TPicturesPage::enterPage() {
    lstPicture->setHeaderLabels({QStringLiteral("FileName"), QStringLiteral("FilePath")});
    loadFromProject();
}

void TPicturesPage::leavePage() {
    // The preview's media stops and goes; its caption hides; nothing stays
    // selected.
    auto& pic = trpWinPreview->trPic();
    pic.StopShow();
    pic.StopFloat();
    pic.StopMedia();
    pic.Clear(true, true);
    pic.SetCapVisible(false);
    lstPicture->clearSelection();
}

}  // namespace qv::designer
