#pragma once
// TPreviewBoxFrm: how the finished screen saver's settings dialog will look
// with the open project's settings. It is the runtime's own dialog layout
// filled from the project instead of a package, and it stores nothing: OK
// and Cancel only close it.
#include <QImage>

#include "project/Project.h"
#include "template/qt/ConfigDialog.h"

namespace qv::designer {

class TPreviewBoxFrm : public tmpl::qt::TConfigFrmLayout {
public:
    // config is copied: the preview shows the settings as they were when it
    // was opened. defaultBanner is what the settings page shows when no
    // banner file is chosen (or the chosen one is gone).
    TPreviewBoxFrm(const project::TSSConfig& config, QImage defaultBanner, QWidget* parent = nullptr);

    // FormShow: fills the dialog from the project's values.
    void formShow();

    void btnOKClick() override { close(); }
    void btnCancelClick() override { close(); }
    void btnReadmeClick() override;
    void imgBannerClick() override { openAddress(config_.BannerURL); }
    void labWebsiteClick() override { openAddress(config_.YourURL); }

private:
    project::TSSConfig config_;
    QImage defaultBanner_;
};

}  // namespace qv::designer
