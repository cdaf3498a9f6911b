#pragma once
// TMainFrm: the full-screen slideshow window of the saver and preview modes:
// the slideshow form over the package appended to the program, shown full
// screen, maximized or inside another program's window as the mode asks.
#include <QTimer>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "template/qt/SlideshowForm.h"

namespace qv::tmpl::qt {

struct SaverOptions {
    std::string modeString;                  // "S" or "P"
    std::optional<std::uint64_t> parentWindow;  // draw into this foreign window
    std::filesystem::path program;
    std::filesystem::path tempDir;
};

class SaverWindow : public SlideshowForm {
public:
    explicit SaverWindow(const SaverOptions& options);

    // Shows the window as the mode asks and starts the slideshow.
    void start();

    // RuntimeHost
    void showMessage(const std::string& text) override;
    void reportProblem(const std::string& text) override;

protected:
    void pictureShowing() override;

private:
    void embedInto(std::uint64_t window);

    SaverOptions options_;
    bool firstPictureShown_ = false;  // for the start-up trace
    QTimer parentWatch_;
};

}  // namespace qv::tmpl::qt
