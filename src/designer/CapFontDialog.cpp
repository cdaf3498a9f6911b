#include "designer/CapFontDialog.h"

#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "designer/ColorPickers.h"

namespace qv::designer {

namespace {

// The chooser works in points, as the records' "_Size" key does, and lists
// the families the system has: a stored face such as "Arial" is shown as
// the family it resolves to, so that the chooser starts on it.
QFont dialogFont(const gfx::Font& f) {
    QFont q(QString::fromStdString(f.name));
    q.setFamily(QFontInfo(q).family());
    q.setPointSize(std::max(1, f.size()));
    q.setBold(f.bold());
    q.setItalic(f.italic());
    q.setUnderline(f.underline());
    q.setStrikeOut(f.strikeOut());
    return q;
}

}  // namespace

gfx::Font fontFromQFont(const QFont& q, const gfx::Font& base) {
    gfx::Font f = base;
    f.name = q.family().toStdString();
    if (q.pointSize() > 0) f.setSize(q.pointSize());
    std::uint8_t style = 0;
    if (q.bold()) style |= gfx::fsBold;
    if (q.italic()) style |= gfx::fsItalic;
    if (q.underline()) style |= gfx::fsUnderline;
    if (q.strikeOut()) style |= gfx::fsStrikeOut;
    f.style = style;
    return f;
}

TCapFontDialog::TCapFontDialog(const gfx::Font& font, QWidget* parent)
    : QDialog(parent), base_(font), chosenColor_(font.color) {
    setObjectName(QStringLiteral("dlgFont"));
    setWindowTitle(QStringLiteral("Font"));
    auto* v = new QVBoxLayout(this);
    chooser_ = new QFontDialog(dialogFont(font), this);
    // Embedded: the chooser's own buttons give way to this dialog's.
    chooser_->setWindowFlags(Qt::Widget);
    chooser_->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    shownFamily_ = chooser_->currentFont().family();
    v->addWidget(chooser_);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Color:")));
    color_ = new TColorDropDown(this);
    color_->setObjectName(QStringLiteral("clFontColor"));
    color_->showColor(font.color);
    connect(color_, &TColorDropDown::colorChosen, this, [this](TColor c) {
        chosenColor_ = c;
        color_->showColor(c);
    });
    row->addWidget(color_);
    row->addStretch();
    v->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    v->addWidget(buttons);
}

gfx::Font TCapFontDialog::font() const {
    const QFont chosen = chooser_->currentFont();
    gfx::Font f = fontFromQFont(chosen, base_);
    // The face the record had stays its name unless another was chosen.
    if (chosen.family() == shownFamily_) f.name = base_.name;
    f.color = chosenColor_;
    return f;
}

std::optional<gfx::Font> TCapFontDialog::choose(const gfx::Font& font, QWidget* parent) {
    TCapFontDialog dlg(font, parent);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.font();
}

}  // namespace qv::designer
