#pragma once
// The last page of the create and change tasks (pgeFinish): preview the
// project full screen, save it and return to the front cover, or save it
// and go on to distribute it.
#include <QPointer>

#include "designer/WizardPage.h"

class QPushButton;
class QVBoxLayout;

namespace qv::designer {

class TPreviewFrm;

class TFinishPage : public TWizardPage {
    Q_OBJECT
public:
    TFinishPage(DesignerContext& ctx, TWizardHost& host);

    void btnFinishClick();
    void btnPreviewClick();
    void btnOutputClick();

    QPushButton* btnFinish = nullptr;
    QPushButton* btnPreview = nullptr;
    QPushButton* btnOutput = nullptr;

    // The project preview while it runs; it frees itself when it closes.
    TPreviewFrm* preview() const;

private:
    void buildTexts(QVBoxLayout* v);
    QPushButton* addButtonRow(QVBoxLayout* v, const char* text, const char* caption, const char* name);

    TWizardHost& host_;
    QPointer<TPreviewFrm> preview_;
};

}  // namespace qv::designer
