#pragma once
// TFullEditCtrlFrm: the small floating "Full Screen Mode" window of
// full-screen edit mode. It carries a second media panel (tool bar, list and
// property pages) that works on the project's records and on the
// full-screen window's preview while that mode lasts. Made once with the
// Medias page and kept; the mode shows and hides it.
#include <QWidget>

#include "designer/WizardPage.h"

namespace qv::designer {

class TMediaPanel;

class TFullEditCtrlFrm : public QWidget {
    Q_OBJECT
public:
    explicit TFullEditCtrlFrm(DesignerContext& ctx, QWidget* parent = nullptr);
    ~TFullEditCtrlFrm() override;

    TMediaPanel* medias = nullptr;
};

}  // namespace qv::designer
