#pragma once
// The background page's colour pickers: a grid of colour cells, and a
// drop-down button that opens the same grid with a "More colours..." entry.
// Both report the chosen colour as a TColor (0x00BBGGRR).
#include <QToolButton>
#include <QWidget>

#include "gfx/Color.h"

namespace qv::designer {

QColor toQColor(TColor c);
TColor fromQColor(const QColor& c);

class TColorGrid : public QWidget {
    Q_OBJECT
public:
    explicit TColorGrid(QWidget* parent = nullptr);
    // The colours of the cells, row by row.
    static const std::vector<TColor>& palette();

signals:
    void colorChosen(TColor color);
};

class TColorDropDown : public QToolButton {
    Q_OBJECT
public:
    explicit TColorDropDown(QWidget* parent = nullptr);
    // Shows a colour on the button without reporting it.
    void showColor(TColor c);

signals:
    void colorChosen(TColor color);
};

}  // namespace qv::designer
