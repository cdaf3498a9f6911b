#include "designer/FinishPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "designer/DefaultPictures.h"
#include "designer/Named.h"
#include "designer/PreviewFrm.h"
#include "designer/ProjectFields.h"
#include "template/RunTempDir.h"

namespace qv::designer {

TFinishPage::TFinishPage(DesignerContext& ctx, TWizardHost& host)
    : TWizardPage(ctx, QStringLiteral("pgeFinish")), host_(host) {
    auto* v = new QVBoxLayout(this);
    buildTexts(v);
    btnPreview = addButtonRow(v, "Click \"Preview\" to preview the screen saver.", "&Preview >>", "btnPreview");
    btnFinish = addButtonRow(v, "Click \"Finish\" to save the project then return.", "&Finish >>", "btnFinish");
    btnOutput = addButtonRow(v, "Click \"Distribute\" to distribute the screen saver.", "&Distribute >>",
                             "btnOutput");
    v->addStretch(1);
    connect(btnFinish, &QPushButton::clicked, this, &TFinishPage::btnFinishClick);
    connect(btnPreview, &QPushButton::clicked, this, &TFinishPage::btnPreviewClick);
    connect(btnOutput, &QPushButton::clicked, this, &TFinishPage::btnOutputClick);
}

void TFinishPage::buildTexts(QVBoxLayout* v) {
    auto* title = label("Congratulations!", this);
    QFont f = title->font();
    f.setBold(true);
    f.setPixelSize(f.pixelSize() > 0 ? f.pixelSize() * 3 / 2 : 18);
    title->setFont(f);
    v->addWidget(title);
    v->addWidget(label("All of steps required to design your screen saver have been completed. ", this));
}

QPushButton* TFinishPage::addButtonRow(QVBoxLayout* v, const char* text, const char* caption, const char* name) {
    auto* h = new QHBoxLayout;
    auto* button = named(new QPushButton(QString::fromUtf8(caption), this), name);
    button->setMinimumWidth(120);
    h->addWidget(button);
    h->addWidget(label(text, this), 1);
    v->addLayout(h);
    return button;
}

void TFinishPage::btnFinishClick() {
    if (ctx_.doc.Modified && !host_.saveProject()) return;
    host_.btnNextClick();
}

void TFinishPage::btnPreviewClick() {
    // The full-screen run of the project starts from a quiet Designer: no
    // sound, no media playing in the previews.
    host_.stopAll();
    // Without media nothing is shown, and one preview at a time covers the
    // screen.
    if (ctx_.doc.Medias.empty() || preview_) return;
    // The settings go to a file of the runtime's kind, in a folder of this
    // user's alone: they may name private files.
    auto base = tmpl::runFolderBase();
    auto temp = base ? tmpl::RunTempDir::make(*base) : Result<tmpl::RunTempDir>(Error{base.error()});
    if (!temp) {
        ctx_.prompt->message(MessageKind::Error, "The preview cannot start: " + temp.error());
        return;
    }
    preview_ = new TPreviewFrm(ctx_.doc, std::move(*temp), loadDefaultPictures(ctx_.paths.resDir).splash,
                               *ctx_.prompt, window());
    preview_->formShow();
}

TPreviewFrm* TFinishPage::preview() const { return preview_.data(); }

void TFinishPage::btnOutputClick() {
    const std::string file = ctx_.doc.Config.ProjectFile;
    if (ctx_.doc.Modified && !host_.saveProject()) return;
    host_.distributeProject(file);
}

}  // namespace qv::designer
