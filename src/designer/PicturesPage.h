#pragma once
// The "Medias" page (pgePictures): for now the list of the project's media
// and the media preview trpWinPreview, which the background page's "&Apply"
// updates. Adding and editing media come with the page's editors.
#include "designer/WizardPage.h"

class QTreeWidget;

namespace qv::engine::qt {
class TTrPicWidget;
}

namespace qv::designer {

class TPicturesPage : public TWizardPage {
    Q_OBJECT
public:
    explicit TPicturesPage(DesignerContext& ctx, QWidget* parent = nullptr);
    ~TPicturesPage() override;

    void loadFromProject() override;
    void enterPage() override;
    void leavePage() override;

    engine::qt::TTrPicWidget* trpWinPreview = nullptr;
    QTreeWidget* lstPicture = nullptr;
};

}  // namespace qv::designer
