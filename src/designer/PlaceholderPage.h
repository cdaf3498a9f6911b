#pragma once
// A wizard page whose content comes later: it holds its place in the
// wizard, keeps the wizard's rules and says what the page will hold.
#include "designer/WizardPage.h"

namespace qv::designer {

class TPlaceholderPage : public TWizardPage {
    Q_OBJECT
public:
    TPlaceholderPage(DesignerContext& ctx, const QString& pageName, const QString& text, QWidget* parent = nullptr);
};

}  // namespace qv::designer
