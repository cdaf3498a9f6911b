#pragma once
// The main window's skin, its task icons, hover pictures and button glyphs,
// drawn in code so that they stay sharp at any display scaling: pixmaps are
// made at the device pixel ratio they are shown at.
#include <QIcon>
#include <QPixmap>
#include <QString>

class QPainter;

namespace qv::designer::skin {

enum class Task { Create, Change, Distribute, Delete };
enum class Glyph { First, Previous, Next, Help, Exit };

// The task captions as the front cover shows them.
QString taskCaption(Task task);

// The whole skin, 700 x 467 logical pixels, in the coordinates of imgBack.
void paintBack(QPainter& p);
// A 32 x 32 task icon.
QPixmap taskIcon(Task task, qreal dpr);
// The highlighted caption shown while the pointer is over a task caption.
QPixmap taskCaptionHover(Task task, qreal dpr);
// The highlighted minimise mark and maker's link.
QPixmap minimiseHover(qreal dpr);
QPixmap welcomeHover(qreal dpr);
// A navigation button's glyph, with pixmaps for 100 %, 150 % and 200 %.
QIcon glyph(Glyph g);

}  // namespace qv::designer::skin
