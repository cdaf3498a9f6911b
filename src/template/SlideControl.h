#pragma once
// The part of the transition control that the slideshow player drives. The
// player talks only to this interface, so it runs against the real control in
// the program and against a recording fake in tests. Events travel the other
// way: the host forwards the control's show-in begin/complete, show-out
// complete and video progress events to the player's handlers.
#include <string>
#include <vector>

#include "engine/TrPicTypes.h"
#include "gfx/Bitmap.h"
#include "gfx/Color.h"
#include "gfx/Font.h"

namespace qv::tmpl {

class SlideControl {
public:
    virtual ~SlideControl() = default;

    // Property changes between beginUpdate and endUpdate reach the screen
    // together at endUpdate: the background is rendered once, not once per
    // property.
    virtual void beginUpdate() = 0;
    virtual void endUpdate() = 0;

    // Background. The control takes the pictures it is given.
    virtual void setBgStyle(engine::TBgStyle style) = 0;
    virtual void setBgBgpStyle(engine::TBgBgpStyle style) = 0;
    virtual void setBgBgpFix(bool horizontal, bool vertical) = 0;
    virtual void setBgSolidColor(TColor color) = 0;
    virtual void setBgGradient(TColor from, TColor to, engine::TDirection direction) = 0;
    virtual void setBgPatternString(const std::string& pattern) = 0;
    virtual void setBgPicture(gfx::Bitmap picture) = 0;
    virtual void setBgPictureMode(engine::TBgMode mode) = 0;

    // Caption.
    virtual void setCaption(const std::vector<std::string>& lines, const gfx::Font& font, engine::TCapPos pos,
                            float posHor, float posVer) = 0;
    virtual void setCapVisible(bool visible) = 0;

    // Media layout and picture.
    virtual void setLayout(engine::TPicSizeRef sizeRef, engine::TPicSize size, float sizeHor, float sizeVer,
                           engine::TPicPos pos, float posHor, float posVer) = 0;
    virtual void setPicture(gfx::Bitmap picture) = 0;
    virtual void setPicOpacity(int opacity) = 0;
    virtual void setPicMaskedPicture(gfx::Bitmap mask) = 0;
    virtual void setPicMasked(bool masked) = 0;
    virtual void setPicShapedPicture(gfx::Bitmap shape) = 0;

    // Transition parameters.
    virtual void setTransition(int showInStyle, int showOutStyle, int showSpeed, int floatSpeed) = 0;

    // Operations.
    virtual void show(int mode) = 0;  // 1 brings the picture in, 2 takes it out
    virtual void clear(bool clearMedia, bool clearOutline) = 0;
    virtual void addOutlineToBackground() = 0;
    virtual void startFloat() = 0;
    virtual void stopShow() = 0;
    virtual void stopFloat() = 0;
    virtual void adjust(bool doCaption, bool rebuildCaption, bool reposition, bool resize) = 0;
    // kind 0 video, 1 Flash movie.
    virtual void prepareMedia(int kind, bool previewMsg) = 0;
    // shapeFile "&" uses the shape picture set with setPicShapedPicture; empty: no shape.
    virtual bool loadMedia(const std::string& fileName, const std::string& shapeFile) = 0;
    virtual void playMedia(int interval) = 0;
    virtual void rewindMedia() = 0;
    virtual void stopMedia() = 0;

    virtual bool drawingCaption() const = 0;
    // Gives up the caption being drawn: the run is ending.
    virtual void abandonCaption() {}
    virtual bool outlineAdded() const = 0;
};

}  // namespace qv::tmpl
