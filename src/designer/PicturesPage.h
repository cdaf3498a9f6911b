#pragma once
// The "Medias" page (pgePictures): the preview trpWinPreview on the left,
// which the background page's "&Apply" also updates, and the media editing
// column (TMediaPanel) on the right.
#include "designer/WizardPage.h"

class QTreeWidget;

namespace qv::engine::qt {
class TTrPicWidget;
}

namespace qv::designer {

class TMediaPanel;

class TPicturesPage : public TWizardPage {
    Q_OBJECT
public:
    explicit TPicturesPage(DesignerContext& ctx, QWidget* parent = nullptr);
    ~TPicturesPage() override;

    void loadFromProject() override;
    void enterPage() override;
    void leavePage() override;

    engine::qt::TTrPicWidget* trpWinPreview = nullptr;
    TMediaPanel* medias = nullptr;
    QTreeWidget* lstPicture = nullptr;
};

}  // namespace qv::designer
