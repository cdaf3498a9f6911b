/*
 * Replaces the single tab bar of a QTabWidget with checkable buttons that wrap onto several rows.
 * TFlowLayout does the wrapping, with one routine that both measures and places, so the height it
 * promises is the height it uses. TTabRows makes one button per page, with the page index as its
 * id in an exclusive group; a click changes the current page, and a page change from elsewhere
 * checks the matching button.
 */
#include "designer/TabRows.h"

#include <QButtonGroup>
#include <QEvent>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace qv::designer {

// ============================================================ TFlowLayout

TFlowLayout::TFlowLayout(QWidget* parent) : QLayout(parent) {}

// A layout owns its items, so they are deleted here; takeAt returns null once the list is empty,
// which ends the loop.
TFlowLayout::~TFlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void TFlowLayout::addItem(QLayoutItem* item) { items_.append(item); }
int TFlowLayout::count() const { return static_cast<int>(items_.size()); }
QLayoutItem* TFlowLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? items_.at(index) : nullptr;
}
QLayoutItem* TFlowLayout::takeAt(int index) { return index >= 0 && index < count() ? items_.takeAt(index) : nullptr; }

// Only the width counts in this trial run; nothing is moved.
int TFlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize TFlowLayout::minimumSize() const {
    // The widest item alone on its row.
    QSize size;
    for (const QLayoutItem* item : items_)
        if (!item->isEmpty()) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize TFlowLayout::sizeHint() const {
    // Everything on one row, when there is room for it.
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        // The gap is added only from the second visible item on: widths 40 and 30 with a spacing
        // of 5 make 75.
        width += item->sizeHint().width() + (width ? spacing() : 0);
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void TFlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int TFlowLayout::arrange(const QRect& rect, bool place) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int gap = std::max(spacing(), 0);
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        const QSize hint = item->sizeHint();
        // QRect::right() is the last column inside, hence the + 1. With an area 100 wide from x =
        // 0, a gap of 5 and items 40 by 20, the third would span 90 to 130, so it starts a row at
        // y = 25 and the height without margins is 45. An item wider than the area stays on the
        // row it starts, as x is then still at the left edge.
        if (x > area.x() && x + hint.width() > area.right() + 1) {
            x = area.x();
            y += rowHeight + gap;
            rowHeight = 0;
        }
        if (place) item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + gap;
        rowHeight = std::max(rowHeight, hint.height());
    }
    const QMargins m = contentsMargins();
    // The top margin is already in y, so only the bottom one is added.
    return y + rowHeight - rect.y() + m.bottom();
}

// ============================================================ TTabRows

TTabRows::TTabRows(QTabWidget* tabs, QWidget* parent) : QWidget(parent), tabs_(tabs), group_(new QButtonGroup(this)) {
    setObjectName(tabs->objectName() + QStringLiteral("Rows"));
    auto* flow = new TFlowLayout(this);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setSpacing(style()->pixelMetric(QStyle::PM_ToolBarItemSpacing) + 1);
    group_->setExclusive(true);
    for (int i = 0; i < tabs->count(); ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(tabs->widget(i)->objectName() + QStringLiteral("Tab"));
        b->setText(tabs->tabText(i));
        b->setCheckable(true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setFocusPolicy(Qt::TabFocus);
        // The id equals the page index, which button(), follow() and the idClicked connection rely
        // on. Pages inserted, removed or reordered later would break that match.
        group_->addButton(b, i);
        flow->addWidget(b);
    }
    // The page control's own bar would scroll pages out of reach: it goes,
    // and the page control keeps only its pages.
    tabs->tabBar()->hide();
    tabs->installEventFilter(this);
    // A widget that has not been shown yet also counts as hidden, so the attribute is tested too:
    // only an explicit hide made before the filter was installed is copied.
    if (tabs->testAttribute(Qt::WA_WState_ExplicitShowHide) && tabs->isHidden()) hide();
    connect(group_, &QButtonGroup::idClicked, tabs, &QTabWidget::setCurrentIndex);
    // This does not loop back, since setChecked in follow does not emit idClicked.
    connect(tabs, &QTabWidget::currentChanged, this, &TTabRows::follow);
    follow(tabs->currentIndex());
}

QAbstractButton* TTabRows::button(int index) const { return group_->button(index); }

void TTabRows::setPageVisible(int index, bool visible) {
    // A disabled tab is one the page control's Ctrl+Tab passes over; the
    // page's own widgets keep their state.
    tabs_->tabBar()->setTabEnabled(index, visible);
    tabs_->setTabVisible(index, visible);
    if (QAbstractButton* b = button(index)) b->setVisible(visible);
    // Hiding the current page can make the tab widget switch to another, so the checked button is
    // brought in line again.
    follow(tabs_->currentIndex());
}

void TTabRows::follow(int current) {
    // With no current page the index is -1, no button has that id, and nothing changes.
    if (QAbstractButton* b = button(current)) b->setChecked(true);
}

bool TTabRows::eventFilter(QObject* watched, QEvent* event) {
    // The rows come and go with the page control (run mode hides it).
    if (watched == tabs_ && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        setVisible(event->type() == QEvent::ShowToParent);
    return QWidget::eventFilter(watched, event);
}

}  // namespace qv::designer
