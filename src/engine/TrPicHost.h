#pragma once
// What a TTrPic needs from the program that shows it. The control owns no
// window: it draws into a window surface (a bitmap of its client size that
// stands for the window's pixels) and asks the host to present it. Hosts are
// a Qt widget in the programs and a headless recorder in tests.
#include <functional>
#include <string>
#include <vector>

#include "gfx/Bitmap.h"
#include "gfx/Geometry.h"
#include "gfx/Result.h"

namespace qv::engine {

class TTrPicHost {
public:
    virtual ~TTrPicHost() = default;

    // The screen size SW x SH. Read once, when a control is created.
    virtual gfx::Size ScreenSize() const = 0;

    // The window surface changed inside r (client coordinates, already
    // clipped to the surface); show those pixels.
    virtual void Present(const gfx::Bitmap& surface, const gfx::Rect& r) = 0;

    // A copy of the whole desktop as it looks now. Hosts that cannot take one
    // return false and the control shows black instead.
    virtual bool SnapshotDesktop(gfx::Bitmap& out) {
        (void)out;
        return false;
    }

    // A child window (caption, movie host) was shown, hidden, moved or
    // reshaped; hosts that draw children redraw them.
    virtual void ChildrenChanged() {}

    // Only the pixels of the movie host window changed (a new video frame):
    // its place, size, shape and the other children are as they were.
    virtual void MovieFrameChanged() { ChildrenChanged(); }

    // Decodes a picture file (masks, shapes). An error result means the file
    // could not be used.
    virtual Result<gfx::Bitmap> LoadPicture(const std::string& fileName) {
        return Error{"no picture loader: " + fileName};
    }

    // A modal message to the user, e.g. "Error in Pattern String.".
    virtual void ShowMessage(const std::string& text) = 0;
};

// A host without a window, for tests and command-line rendering: it keeps the
// last presented surface and counts presents and messages.
class THeadlessTrPicHost : public TTrPicHost {
public:
    explicit THeadlessTrPicHost(gfx::Size screen = {800, 600}) : screen_(screen) {}

    gfx::Size ScreenSize() const override { return screen_; }
    void Present(const gfx::Bitmap& surface, const gfx::Rect& r) override {
        ++presentCount;
        lastPresentRect = r;
        if (keepFrames) window = surface;
    }
    bool SnapshotDesktop(gfx::Bitmap& out) override {
        if (desktop.empty()) return false;
        out = desktop;
        return true;
    }
    Result<gfx::Bitmap> LoadPicture(const std::string& fileName) override {
        if (loader) return loader(fileName);
        return TTrPicHost::LoadPicture(fileName);
    }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }

    gfx::Size screen_;
    gfx::Bitmap desktop;  // what SnapshotDesktop returns, when not empty
    std::function<Result<gfx::Bitmap>(const std::string&)> loader;
    bool keepFrames = true;  // copy the surface on every present
    gfx::Bitmap window;      // the last presented surface
    gfx::Rect lastPresentRect;
    int presentCount = 0;
    std::vector<std::string> messages;
};

}  // namespace qv::engine
