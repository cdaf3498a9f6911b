#pragma once
// TPreviewFrm: the open project played full screen, as the finished screen
// saver will play it, without building a package. It is the runtime's own
// slideshow form and player over the project in memory (unsaved edits
// included): the media, masks, shapes and sounds are played from the user's
// own files, which are lent, never deleted, moved or written. It ends on a
// left click or Esc only, with the cursor shown, and frees itself when it
// closes; the Designer goes on where it was.
#include <filesystem>

#include "gfx/Bitmap.h"
#include "project/Project.h"
#include "project/Prompt.h"
#include "template/RunTempDir.h"
#include "template/qt/SlideshowForm.h"

namespace qv::designer {

class TPreviewFrm : public tmpl::qt::SlideshowForm {
public:
    // The settings are taken from doc now. tempDir holds the settings'
    // temporary file while the preview runs and goes with the form;
    // defaultSplash stands in when the project names no splash picture.
    TPreviewFrm(const project::TProjectDocument& doc, tmpl::RunTempDir tempDir, gfx::Bitmap defaultSplash,
                Prompt& prompt, QWidget* parent = nullptr);

    // FormShow: covers the screen and starts the show.
    void formShow();

    const std::filesystem::path& tempDir() const { return tempDir_.path(); }

    // RuntimeHost
    void showMessage(const std::string& text) override;
    void reportProblem(const std::string& text) override;

private:
    Prompt& prompt_;
    tmpl::RunTempDir tempDir_;
};

}  // namespace qv::designer
