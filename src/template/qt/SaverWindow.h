#pragma once
// TMainFrm: the full-screen slideshow window of the saver and preview modes:
// the slideshow form over the package appended to the program, shown full
// screen, maximized or inside another program's window as the mode asks.
#include <QTimer>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "template/RuntimeLauncher.h"
#include "template/qt/SlideshowForm.h"

namespace qv::tmpl::qt {

struct SaverOptions {
    std::string modeString;                     // "S" or "P"
    std::optional<std::uint64_t> parentWindow;  // draw into this foreign window
    std::filesystem::path program;
    std::filesystem::path tempDir;
};

class SaverWindow : public SlideshowForm, public SlideshowRun {
public:
    explicit SaverWindow(const SaverOptions& options);

    // SlideshowRun
    void start() override;
    SlideshowPlayer& player() override { return SlideshowForm::player(); }
    int exec() override;

    // SlideshowWindow
    void closeWindow() override;
    void reportProblem(const std::string& text) override;
    ParentState parentState() override;
    void fitToParent(gfx::Size size) override;

private:
    void embedInto(std::uint64_t window);

    SaverOptions options_;
    QWindow* parent_ = nullptr;  // the foreign window drawn into
    QTimer parentWatch_;
};

}  // namespace qv::tmpl::qt
