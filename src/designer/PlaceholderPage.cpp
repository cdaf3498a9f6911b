/*
 * Fills the page with one centred, word-wrapped label that shows the given text; the page name
 * goes straight to the base class.
 */
#include "designer/PlaceholderPage.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qv::designer {

TPlaceholderPage::TPlaceholderPage(DesignerContext& ctx, const QString& pageName, const QString& text,
                                   QWidget* parent)
    : TWizardPage(ctx, pageName, parent) {
    auto* v = new QVBoxLayout(this);
    auto* l = new QLabel(text, this);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignCenter);
    v->addWidget(l);
}

}  // namespace qv::designer
