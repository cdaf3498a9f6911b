/*
 * Builds a floating tool window around one media panel set up with the full-screen policy, and
 * leaves all editing to that panel.
 */
#include "designer/FullEditCtrlFrm.h"

#include <QFont>
#include <QVBoxLayout>

#include "designer/MediaPanel.h"

namespace qv::designer {

// The window stays on top because the full-screen preview covers the whole screen and would
// otherwise hide it.
TFullEditCtrlFrm::TFullEditCtrlFrm(DesignerContext& ctx, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("TFullEditCtrlFrm"));
    setWindowTitle(QStringLiteral("Full Screen Mode"));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(13);
    setFont(f);
    resize(280, 461);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);
    medias = new TMediaPanel(ctx, nullptr, TMediaPanelPolicy::fullScreenPanel(), this);
    v->addWidget(medias);
    // Until its first selection the panel shows empty editors.
    medias->ClearMediaEditors();
}

TFullEditCtrlFrm::~TFullEditCtrlFrm() = default;

}  // namespace qv::designer
