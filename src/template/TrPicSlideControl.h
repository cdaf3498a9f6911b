/*
 * Lets code written against the SlideControl interface drive an engine::TTrPic. Each call ends in
 * that one control, which holds all the state: the adapter caches nothing, so queries answer with
 * what the control reports at that moment. Calls that map to a single control method are inline
 * here, the others are in the source file. prepareScreenView takes the control itself and needs no
 * adapter.
 */
#pragma once
// SlideControl over the real transition control.
#include "engine/TrPic.h"
#include "template/SlideControl.h"

namespace qv::tmpl {

// The runtime's view as the form starts it: full screen, drawing, floating,
// plain black, a centred picture at its natural size with a caption on top.
void prepareScreenView(engine::TTrPic& trp);

// Copies of an adapter drive the same control, since only the reference is copied.
class TrPicSlideControl : public SlideControl {
public:
    // The control is borrowed, not owned: it must outlive the adapter.
    explicit TrPicSlideControl(engine::TTrPic& trp) : trp_(trp) {}

    // Each call must be paired with endUpdate, also on early returns, because nothing here closes
    // an open update.
    void beginUpdate() override { trp_.BeginUpdate(); }
    void endUpdate() override { trp_.EndUpdate(); }
    void setBgStyle(engine::TBgStyle style) override { trp_.SetBgStyle(style); }
    void setBgBgpStyle(engine::TBgBgpStyle style) override { trp_.SetBgBgpStyle(style); }
    void setBgBgpFix(bool horizontal, bool vertical) override;
    void setBgSolidColor(TColor color) override { trp_.SetBgSolidColor(color); }
    void setBgGradient(TColor from, TColor to, engine::TDirection direction) override;
    void setBgPatternString(const std::string& pattern) override { trp_.SetBgPatternString(pattern); }
    // Taken by value so that the memory can be handed on: a caller that moves its bitmap in avoids
    // a copy, one that passes a named bitmap keeps its own. An empty bitmap removes the picture.
    void setBgPicture(gfx::Bitmap picture) override;
    void setBgPictureMode(engine::TBgMode mode) override { trp_.SetBgPictureMode(mode); }
    void setCaption(const std::vector<std::string>& lines, const gfx::Font& font, engine::TCapPos pos, float posHor,
                    float posVer) override;
    void setCapVisible(bool visible) override { trp_.SetCapVisible(visible); }
    void setLayout(engine::TPicSizeRef sizeRef, engine::TPicSize size, float sizeHor, float sizeVer,
                   engine::TPicPos pos, float posHor, float posVer) override;
    void setPicture(gfx::Bitmap picture) override;
    void setPicOpacity(int opacity) override { trp_.SetPicOpacity(opacity); }
    void setPicMaskedPicture(gfx::Bitmap mask) override;
    // Independent of setPicMaskedPicture: neither call touches what the other one set.
    void setPicMasked(bool masked) override { trp_.SetPicMasked(masked); }
    void setPicShapedPicture(gfx::Bitmap shape) override;
    void setTransition(int showInStyle, int showOutStyle, int showSpeed, int floatSpeed) override;
    void show(int mode) override { trp_.Show(mode); }
    void clear(bool clearMedia, bool clearOutline) override { trp_.Clear(clearMedia, clearOutline); }
    void addOutlineToBackground() override { trp_.AddOutlineToBackground(); }
    void startFloat() override { trp_.StartFloat(); }
    void stopShow() override { trp_.StopShow(); }
    void stopFloat() override { trp_.StopFloat(); }
    // Four flags of the same type in a row: the compiler will not notice two swapped ones, so keep
    // this order in step with the control's Adjust.
    void adjust(bool doCaption, bool rebuildCaption, bool reposition, bool resize) override {
        trp_.Adjust(doCaption, rebuildCaption, reposition, resize);
    }
    void prepareMedia(int kind, bool previewMsg) override { trp_.PrepareMedia(kind, previewMsg); }
    // Takes no layout arguments; the movie gets the one last given to the control.
    bool loadMedia(const std::string& fileName, const std::string& shapeFile) override;
    void playMedia(int interval) override { trp_.PlayMedia(interval); }
    void rewindMedia() override { trp_.RewindMedia(); }
    void stopMedia() override { trp_.StopMedia(); }
    bool drawingCaption() const override { return trp_.DrawingCaption(); }
    void abandonCaption() override { trp_.AbandonCaption(); }
    bool outlineAdded() const override { return trp_.OutlineAdded(); }

private:
    engine::TTrPic& trp_;
};

}  // namespace qv::tmpl
