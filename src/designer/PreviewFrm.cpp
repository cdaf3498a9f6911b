#include "designer/PreviewFrm.h"

#include <QGuiApplication>
#include <QScreen>

#include "engine/qt/TrPicWidget.h"
#include "media/PictureLoader.h"
#include "template/ProjectSource.h"

namespace qv::designer {

namespace {

// The preview's own rules, whatever the end user will choose in the
// finished saver's dialog: only a deliberate click or Esc ends it, so that
// the author can move the mouse while watching; the project decides the
// sound.
tmpl::AppConfig previewRules(const project::TSSConfig& config) {
    tmpl::AppConfig rules;
    rules.howToExit = tmpl::heMouseClick | tmpl::heEscKey;
    rules.isShowCursor = true;
    rules.isSndMute = config.IsSndMute;
    return rules;
}

}  // namespace

TPreviewFrm::TPreviewFrm(const project::TProjectDocument& doc, tmpl::RunTempDir tempDir, gfx::Bitmap defaultSplash,
                         Prompt& prompt, QWidget* parent)
    : SlideshowForm(parent, Qt::Window | Qt::FramelessWindowHint), prompt_(prompt), tempDir_(std::move(tempDir)) {
    setObjectName(QStringLiteral("TPreviewFrm"));
    setAttribute(Qt::WA_DeleteOnClose);
    view()->setObjectName(QStringLiteral("trpScrPreview"));
    // The saver mode's player: it plays videos and sounds, unlike the small
    // preview of the display settings.
    makePlayer({std::make_unique<tmpl::ProjectSource>(
                    doc, tempDir_.path(), [](const std::filesystem::path& p) { return media::loadPicture(p); },
                    std::move(defaultSplash)),
                {},
                "S",
                previewRules(doc.Config)});
    // The runtime's initial settings, but a mask's opacity starts at 150.
    view()->trPic().SetPicOpacity(150);
}

void TPreviewFrm::formShow() {
    if (QScreen* s = QGuiApplication::primaryScreen()) setGeometry(s->geometry());
    showFullScreen();
    raise();
    activateWindow();
    startPlayer();
}

void TPreviewFrm::showMessage(const std::string& text) { prompt_.message(MessageKind::Information, text); }

void TPreviewFrm::reportProblem(const std::string& text) { prompt_.message(MessageKind::Error, text); }

}  // namespace qv::designer
