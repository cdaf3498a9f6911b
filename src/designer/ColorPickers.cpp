/*
 * Converts between TColor and QColor and builds both pickers on one shared palette. A click on a
 * grid cell emits colorChosen; the drop-down holds a grid in its menu, paints the picked colour on
 * its own icon and then emits its own colorChosen. showColor only changes the icon, so a page can
 * display a stored colour without setting off an edit.
 */
#include "designer/ColorPickers.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace qv::designer {

// Red is the low byte: 0x00FF8000 gives red 0, green 128, blue 255. The top byte is ignored.
QColor toQColor(TColor c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// Alpha is dropped, so the top byte of the result is zero.
TColor fromQColor(const QColor& c) { return TColor(c.red()) | (TColor(c.green()) << 8) | (TColor(c.blue()) << 16); }

const std::vector<TColor>& TColorGrid::palette() {
    // Eight hues in five shades, then greys.
    static const std::vector<TColor> colors = [] {
        std::vector<TColor> out;
        const int hues[] = {0, 30, 60, 120, 180, 210, 270, 320};
        const std::pair<int, int> shades[] = {{255, 90}, {255, 170}, {230, 255}, {200, 255}, {255, 120}};
        // Shades run outside and hues inside, so that each shade fills one grid row of eight;
        // changing the number of hues would break the rows.
        for (auto [s, v] : shades)
            for (int h : hues) out.push_back(fromQColor(QColor::fromHsv(h, s, v)));
        // Multiplying before dividing keeps the ends exact: g = 0 gives 0, g = 3 gives 109, g = 7
        // gives 255.
        for (int g = 0; g < 8; ++g) out.push_back(fromQColor(QColor(g * 255 / 7, g * 255 / 7, g * 255 / 7)));
        return out;
    }();
    return colors;
}

TColorGrid::TColorGrid(QWidget* parent) : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->setSpacing(2);
    grid->setContentsMargins(2, 2, 2, 2);
    const auto& colors = palette();
    for (std::size_t i = 0; i < colors.size(); ++i) {
        auto* cell = new QToolButton(this);
        cell->setObjectName(QStringLiteral("clCell%1").arg(i));
        cell->setFixedSize(20, 18);
        const QColor q = toQColor(colors[i]);
        cell->setStyleSheet(QStringLiteral("QToolButton{background:%1;border:1px solid #555;}"
                                           "QToolButton:hover{border:2px solid #fff;}")
                                .arg(q.name()));
        cell->setToolTip(q.name());
        const TColor c = colors[i];
        connect(cell, &QToolButton::clicked, this, [this, c] { emit colorChosen(c); });
        // Eight cells to a row: cell 10 goes to row 1, column 2.
        grid->addWidget(cell, int(i / 8), int(i % 8));
    }
}

TColorDropDown::TColorDropDown(QWidget* parent) : QToolButton(parent) {
    setPopupMode(QToolButton::InstantPopup);
    setToolTip(QStringLiteral("Frequently used-color"));
    setMinimumWidth(60);
    auto* menu = new QMenu(this);
    auto* action = new QWidgetAction(menu);
    auto* grid = new TColorGrid(menu);
    action->setDefaultWidget(grid);
    menu->addAction(action);
    connect(grid, &TColorGrid::colorChosen, this, [this, menu](TColor c) {
        // A click inside the embedded grid does not trigger the menu action, so the menu has to be
        // closed by hand.
        menu->close();
        showColor(c);
        emit colorChosen(c);
    });
    menu->addAction(QStringLiteral("More colours..."), this, [this] {
        const QColor q = QColorDialog::getColor(Qt::white, this);
        // A cancelled dialog returns an invalid colour; the icon then stays and nothing is
        // emitted.
        if (!q.isValid()) return;
        const TColor c = fromQColor(q);
        showColor(c);
        emit colorChosen(c);
    });
    setMenu(menu);
}

void TColorDropDown::showColor(TColor c) {
    QPixmap pm(28, 12);
    pm.fill(toQColor(c));
    setIcon(QIcon(pm));
    setIconSize(pm.size());
}

}  // namespace qv::designer
