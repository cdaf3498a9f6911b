/*
 * Fills the inherited dialog layout from a private copy of the project's settings, so later edits
 * to the project do not reach an open preview. The constructor sets the window up and calls
 * formShow(), which picks the banner and copies in the texts.
 */
#include "designer/PreviewBoxFrm.h"

#include <QCheckBox>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <filesystem>

#include "engine/qt/TrPicWidget.h"
#include "media/PictureLoader.h"

namespace qv::designer {

TPreviewBoxFrm::TPreviewBoxFrm(const project::TSSConfig& config, QImage defaultBanner, QWidget* parent)
    : TConfigFrmLayout(parent), config_(config), defaultBanner_(std::move(defaultBanner)) {
    setObjectName(QStringLiteral("PreviewBoxFrm"));
    // The dialog deletes itself when closed, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    for (auto* c : {chkMouseMove, chkMouseClick, chkAnyKey, chkEscKey}) c->setChecked(true);
    formShow();
}

void TPreviewBoxFrm::formShow() {
    if (config_.IsUseBanner) {
        QImage banner;
        // With an error code, exists() reports trouble as false and does not throw.
        std::error_code ec;
        if (!config_.BannerFile.empty() && std::filesystem::exists(config_.BannerFile, ec)) {
            // copy() gives the image its own pixels, since pic is gone after this statement.
            if (auto pic = media::loadPicture(config_.BannerFile)) banner = engine::qt::wrapBitmap(*pic).copy();
        }
        // Covers an unset, a missing and an unreadable banner file alike.
        if (banner.isNull()) banner = defaultBanner_;
        imgBanner->setPixmap(QPixmap::fromImage(banner));
        imgBanner->setToolTip(QString::fromStdString(config_.BannerTips));
        panBanner->setVisible(true);
    } else {
        imgBanner->setToolTip(QString());
        panBanner->setVisible(false);
    }
    chkMouseMove->setChecked(true);
    chkMuteSound->setChecked(config_.IsSndMute);
    // Unlike the finished dialog, the preview always shows these two.
    btnReadme->setVisible(true);
    labWebsite->setVisible(true);
    labAuthor->setText(QString::fromStdString(config_.Author));
    labWebsite->setText(QString::fromStdString(config_.YourURL));
    memDescription->setPlainText(tmpl::qt::plainText(config_.AppDsp));
}

void TPreviewBoxFrm::btnReadmeClick() {
    auto* readme = new tmpl::qt::TReadmeFrm(tmpl::qt::plainText(config_.SettingsReadmeFile));
    readme->show();
}

}  // namespace qv::designer
