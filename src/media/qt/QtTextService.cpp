/*
 * Measures and draws captions with Qt, both through the same font conversion, so that a measured
 * size fits the text drawn with that font.
 */
#include "media/qt/QtTextService.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>

#include "media/qt/QtPictureDecoder.h"

namespace qv::media::qt {

QFont toQFont(const gfx::Font& f) {
    QFont q(QString::fromStdString(f.name));
    if (f.height < 0) {
        q.setPixelSize(-f.height);
    } else if (f.height > 0) {
        // A cell height includes the internal leading; take the character
        // height that gives that line height.
        q.setPixelSize(std::max(1, f.height));
        // Scales the size by the ratio of wanted to actual line height: for 20 with a line of 23,
        // 20 * 20 / 23 gives 17 pixels. A zero height enters neither branch and keeps Qt's default
        // size.
        const int line = QFontMetrics(q).height();
        if (line > f.height) q.setPixelSize(std::max(1, f.height * f.height / line));
    }
    q.setBold(f.bold());
    q.setItalic(f.italic());
    q.setUnderline(f.underline());
    q.setStrikeOut(f.strikeOut());
    return q;
}

gfx::Size QtTextService::TextExtent(const gfx::Font& font, const std::string& text) {
    const QFontMetrics fm(toQFont(font));
    return {fm.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))), fm.height()};
}

void QtTextService::TextOut(gfx::Bitmap& canvas, int x, int y, const gfx::Font& font, const std::string& text) {
    if (canvas.empty()) return;
    QImage image = imageOnBitmap(canvas);
    QPainter painter(&image);
    const QFont q = toQFont(font);
    painter.setFont(q);
    painter.setPen(QColor(getRValue(font.color), getGValue(font.color), getBValue(font.color)));
    // drawText takes the baseline, so the ascent is added to make y the top of the line.
    painter.drawText(x, y + QFontMetrics(q).ascent(),
                     QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace qv::media::qt
