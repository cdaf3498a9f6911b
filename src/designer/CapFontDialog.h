#pragma once
// The caption font dialog: face, style, size, underline and strike-out from
// Qt's font chooser, and the caption's colour beside it (Qt's font dialog
// has no colour). Works on the stored font description, so that what the
// user picks is exactly what a record keeps.
#include <QDialog>
#include <optional>

#include "gfx/Font.h"

class QFontDialog;

namespace qv::designer {

class TColorDropDown;

class TCapFontDialog : public QDialog {
    Q_OBJECT
public:
    explicit TCapFontDialog(const gfx::Font& font, QWidget* parent = nullptr);

    // The font as chosen so far (face, height, style, colour).
    gfx::Font font() const;

    // Runs the dialog modally; nullopt when cancelled.
    static std::optional<gfx::Font> choose(const gfx::Font& font, QWidget* parent);

private:
    QFontDialog* chooser_ = nullptr;
    TColorDropDown* color_ = nullptr;
    gfx::Font base_;
    QString shownFamily_;  // the family the chooser started on
    TColor chosenColor_;
};

// The stored font as a Qt font and back; the height in pixels is kept
// negative (character height), as the records store it.
gfx::Font fontFromQFont(const QFont& f, const gfx::Font& base);

}  // namespace qv::designer
