#pragma once
// TTrPic, the transition picture control that both programs draw through: a
// background over the whole client area, one medium at a computed size and
// place, transitions and floating on worker threads, a caption window above,
// an opacity mask, and mouse editing of media and caption.
//
// The control owns no window. It draws into Surface, a bitmap of its client
// size that stands for the window's pixels, and asks its TTrPicHost to present
// it. Transitions and floating draw their frames straight onto Surface; Paint
// assembles the still picture there.
//
// The operations are spread over several source files by topic: TrPic.cpp
// (life cycle, properties, Paint, Clear), TrPicLayout.cpp (Adjust),
// TrPicBackground.cpp (background and outline layer), Pattern.cpp (pattern
// generator), TrPicMask.cpp (mask blend), TrPicShow.cpp (transitions and
// floating), TrPicCaption.cpp, TrPicMedia.cpp (video and Flash) and
// TrPicEdit.cpp (mouse editing).
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/MaskBlend.h"
#include "engine/TrPicHost.h"
#include "engine/TrPicTypes.h"
#include "gfx/Bitmap.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Geometry.h"
#include "media/Cursor.h"

namespace qv::media {
class TTextService;
class TMediaService;
}  // namespace qv::media

namespace qv::engine {

class TAnimateThread;
class TFloatThread;
class TWorkerThread;
class TransitionRenderer;
class Dispatcher;
class AnimationClock;
class TCustomTrPic;

// An owned picture: null when it holds no graphic. The bitmap is shared and
// never changed in place, so copying a picture in is cheap.
using TPicture = std::shared_ptr<const gfx::Bitmap>;
inline TPicture makePicture(gfx::Bitmap b) { return std::make_shared<const gfx::Bitmap>(std::move(b)); }
inline bool hasGraphic(const TPicture& p) { return p != nullptr; }

// Who sent an event: the control itself or one of its child windows.
using TSender = const void*;

enum class TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };
enum TShiftFlag : std::uint8_t {
    ssShift = 1,
    ssAlt = 2,
    ssCtrl = 4,
    ssLeft = 8,
    ssRight = 16,
    ssMiddle = 32,
    ssDouble = 64
};
using TShiftState = std::uint8_t;

enum class TThreadPriority : std::uint8_t {
    tpIdle,
    tpLowest,
    tpLower,
    tpNormal,
    tpHigher,
    tpHighest,
    tpTimeCritical
};

// The cursor shapes belong to the media layer, whose service shows them; the
// control's panels and handles speak of them by this name.
using media::TCursor;

using TNotifyEvent = std::function<void(TSender sender)>;
using TAdjustPicEvent = std::function<void(TSender sender, int src)>;
using TPlayVideoProgressEvent = std::function<void(TSender sender, int src, bool complete, int percent)>;
using TMouseEvent = std::function<void(TSender sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TSender sender, TShiftState shift, int x, int y)>;
using TDragDropEvent = std::function<void(TSender sender, TSender source, int x, int y)>;
using TDragOverEvent = std::function<void(TSender sender, TSender source, int x, int y, bool& accept)>;
using TEndDragEvent = std::function<void(TSender sender, TSender target, int x, int y)>;

// A child window of the control drawn above its own pixels (the caption
// window, the movie host). Hosts draw visible children over the surface.
struct TChildPanel {
    bool Visible = false;
    gfx::Rect Bounds;        // client coordinates
    TColor Color = clBlack;  // the panel's own colour
    // Window region as a bitmap of Bounds' size: pixels other than white
    // belong to the window. Empty: the whole rectangle.
    gfx::Bitmap Region;
    TCursor Cursor = TCursor::crDefault;
    // What the panel shows, at Bounds' size; empty: the panel is filled with Color.
    gfx::Bitmap Image;
};

class TCustomTrPic {
public:
    explicit TCustomTrPic(TTrPicHost& host);
    virtual ~TCustomTrPic();
    TCustomTrPic(const TCustomTrPic&) = delete;
    TCustomTrPic& operator=(const TCustomTrPic&) = delete;

    // ---- platform part -----------------------------------------------------
    int Width() const { return Width_; }
    int Height() const { return Height_; }
    // Changes the client size; runs the size handling (WM_SIZE).
    void SetBounds(int width, int height);
    bool Enabled() const { return Enabled_; }
    void SetEnabled(bool v) { Enabled_ = v; }
    bool Visible() const { return Visible_; }
    void SetVisible(bool v) { Visible_ = v; }
    // The window surface: what the window shows, client size.
    const gfx::Bitmap& Surface() const { return Surface_; }
    gfx::Size ScreenSize() const { return {SW, SH}; }
    TTrPicHost& Host() { return Host_; }
    // A dashed outline around the client area, as in a form designer.
    bool DesignMode() const { return DesignMode_; }
    void SetDesignMode(bool v) { DesignMode_ = v; }

    // Handles a paint request (WM_PAINT): dropped while one is running.
    void WMPaint();
    // Repaints at once (Invalidate plus Update); inside an update, once at
    // its end.
    void Repaint() {
        if (UpdateDepth_ > 0)
            RepaintPending_ = true;
        else
            WMPaint();
    }
    // Between BeginUpdate and the matching EndUpdate, property changes that
    // would render the background or repaint only note it; the outermost
    // EndUpdate then renders and repaints once, with the values set last. A
    // background set property by property thus costs one rendering of the
    // screen-sized bitmap and one paint, not one of each per property. Only
    // setting properties belongs inside: what reads the background or the
    // surface there sees them as before the update.
    void BeginUpdate() { ++UpdateDepth_; }
    void EndUpdate();
    // The size handling (WM_SIZE), after the platform has changed the size.
    void WMSize();

    // ---- published properties ---------------------------------------------
    bool AutoSize() const { return AutoSize_; }
    void SetAutoSize(bool v);
    bool AsScreen() const { return AsScreen_; }
    void SetAsScreen(bool v);
    int ScreenScaleWidth() const { return ScreenScaleWidth_; }
    void SetScreenScaleWidth(int v);
    int ScreenScaleHeight() const { return ScreenScaleHeight_; }
    void SetScreenScaleHeight(int v);
    bool CanShow() const { return CanShow_; }
    void SetCanShow(bool v) { CanShow_ = v; }
    bool CanFloat() const { return CanFloat_; }
    void SetCanFloat(bool v) { CanFloat_ = v; }

    TBgStyle BgStyle() const { return BgStyle_; }
    void SetBgStyle(TBgStyle v);
    TBgBgpStyle BgBgpStyle() const { return BgBgpStyle_; }
    void SetBgBgpStyle(TBgBgpStyle v);
    bool BgBgpFixHor() const { return BgBgpFixHor_; }
    void SetBgBgpFixHor(bool v);
    bool BgBgpFixVer() const { return BgBgpFixVer_; }
    void SetBgBgpFixVer(bool v);
    TColor BgSolidColor() const { return BgSolidColor_; }
    void SetBgSolidColor(TColor v);
    TColor BgGradientFromColor() const { return BgGradientFromColor_; }
    void SetBgGradientFromColor(TColor v);
    TColor BgGradientToColor() const { return BgGradientToColor_; }
    void SetBgGradientToColor(TColor v);
    TDirection BgGradientDirection() const { return BgGradientDirection_; }
    void SetBgGradientDirection(TDirection v);
    const std::string& BgPatternString() const { return BgPatternString_; }
    void SetBgPatternString(const std::string& v);
    const TPicture& BgPicture() const { return BgPicture_; }
    // Copies the picture in; nullptr empties it.
    void SetBgPicture(TPicture v);
    TBgMode BgPictureMode() const { return BgPictureMode_; }
    void SetBgPictureMode(TBgMode v);

    const std::vector<std::string>& Caption() const { return Caption_; }
    void SetCaption(const std::vector<std::string>& lines);
    const gfx::Font& CapFont() const { return CapFont_; }
    void SetCapFont(const gfx::Font& f) { CapFont_ = f; }
    TCapPos CapPos() const { return CapPos_; }
    void SetCapPos(TCapPos v);
    float CapPosHor() const { return CapPosHor_; }
    void SetCapPosHor(float v);
    float CapPosVer() const { return CapPosVer_; }
    void SetCapPosVer(float v);
    bool CapVisible() const { return CapVisible_; }
    void SetCapVisible(bool v);

    int ShowSpeed() const { return ShowSpeed_; }
    void SetShowSpeed(int v) { ShowSpeed_ = wordAtLeastOne(v); }
    int FloatSpeed() const { return FloatSpeed_; }
    void SetFloatSpeed(int v) { FloatSpeed_ = wordAtLeastOne(v); }
    TTrPicStyle ShowInStyle() const { return ShowInStyle_; }
    void SetShowInStyle(TTrPicStyle v) { ShowInStyle_ = v < 0 ? -1 : v; }
    TTrPicStyle ShowOutStyle() const { return ShowOutStyle_; }
    void SetShowOutStyle(TTrPicStyle v) { ShowOutStyle_ = v < 0 ? -1 : v; }

    bool DrawingCaption() const { return DrawingCaption_; }
    // Draws the caption's lines on a worker thread while the GUI thread goes
    // on serving its events (through the show dispatcher): a caption of
    // hundreds of long lines then never holds up the input that ends a saver.
    // The text service must then allow drawing from another thread.
    void SetCaptionOnWorker(bool v) { CaptionOnWorker_ = v; }
    // Gives up the caption being drawn (from any thread): its lines stop at
    // the next one and the caption is hidden. The next caption draws anew.
    void AbandonCaption() { CaptionAbandoned_ = true; }
    bool Showing() const { return Showing_; }
    bool Floating() const { return Floating_; }

    const TPicture& Picture() const { return Picture_; }
    // Copies the picture in (nullptr empties it); not drawn until Adjust or Show.
    void SetPicture(TPicture v) { Picture_ = std::move(v); }
    TPicPos PicPos() const { return PicPos_; }
    void SetPicPos(TPicPos v) { PicPos_ = v; }
    float PicPosHor() const { return PicPosHor_; }
    void SetPicPosHor(float v) { PicPosHor_ = v; }
    float PicPosVer() const { return PicPosVer_; }
    void SetPicPosVer(float v) { PicPosVer_ = v; }
    TPicSize PicSize() const { return PicSize_; }
    void SetPicSize(TPicSize v) { PicSize_ = v; }
    float PicSizeHor() const { return PicSizeHor_; }
    void SetPicSizeHor(float v) { PicSizeHor_ = v; }
    float PicSizeVer() const { return PicSizeVer_; }
    void SetPicSizeVer(float v) { PicSizeVer_ = v; }
    TPicSizeRef PicSizeRef() const { return PicSizeRef_; }
    void SetPicSizeRef(TPicSizeRef v) { PicSizeRef_ = v; }
    bool PicMasked() const { return PicMasked_; }
    void SetPicMasked(bool v);
    const TPicture& PicMaskedPicture() const { return PicMaskedPicture_; }
    void SetPicMaskedPicture(TPicture v);
    int PicOpacity() const { return PicOpacity_; }
    void SetPicOpacity(int v) { PicOpacity_ = v; }
    int PicAngle() const { return PicAngle_; }
    void SetPicAngle(int v);
    const TPicture& PicShapedPicture() const { return PicShapedPicture_; }
    void SetPicShapedPicture(TPicture v) { PicShapedPicture_ = std::move(v); }
    TThreadPriority ThreadPriority() const { return ThreadPriority_; }
    void SetThreadPriority(TThreadPriority v) { ThreadPriority_ = v; }

    // ---- events ------------------------------------------------------------
    TNotifyEvent OnClick, OnDblClick;
    TDragDropEvent OnDragDrop;
    TDragOverEvent OnDragOver;
    TEndDragEvent OnEndDrag;
    TNotifyEvent OnStartDrag;
    TMouseEvent OnMouseDown, OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TNotifyEvent OnShowInBegin, OnShowInComplete, OnShowOutBegin, OnShowOutComplete;
    TAdjustPicEvent OnAdjustPicBegin, OnAdjustPicComplete;
    TNotifyEvent OnDrawingCaptionBegin, OnDrawingCaptionComplete;
    TPlayVideoProgressEvent OnPlayVideoProgress;

    // ---- operations --------------------------------------------------------
    // Transitions and floating.
    void Show(int mode);
    void StopShow();
    void StartFloat();
    void StopFloat();
    void Clear(bool clearMedia, bool clearOutline);
    void Adjust(bool doCaption, bool rebuildCaption, bool reposition, bool resize);
    void AddOutlineToBackground();
    bool OutlineAdded() const { return OutlineAdded_; }
    // Mouse editing.
    void SetMediaEditMode(bool on);
    void SetCaptionEditMode(bool on);
    bool MediaEditMode() const { return MediaEditMode_; }
    bool CaptionEditMode() const { return CaptionEditMode_; }
    // Video and Flash.
    bool PrepareMedia(int kind, bool previewMsg);
    bool LoadMedia(const std::string& fileName, TPicSize picSize, float picSizeHor, float picSizeVer,
                   TPicSizeRef picSizeRef, TPicPos picPos, float picPosHor, float picPosVer,
                   const std::string& shapeFile);
    void PlayMedia(int interval);
    void RewindMedia();
    void SeekMedia(int percent);
    void StopMedia();
    void FreeMedia();
    void GetFlashSize(const std::string& fileName, int& width, int& height);
    void LoadMaskFromFile(const std::string& fileName);
    // The caption window.
    void RenderCaption(bool rebuild);
    // The caption's lines, black on white, for RenderCaption.
    gfx::Bitmap DrawCaptionLines();
    const TChildPanel& CaptionPanel() const { return CaptionPanel_; }

    // ---- captions, movies and mouse editing ----------------------------------
    // Host services for caption text and movies; not owned, set before use.
    void SetTextService(media::TTextService* s) { TextService_ = s; }
    void SetMediaService(media::TMediaService* s) { MediaService_ = s; }
    // The movie host window: Image holds the movie and the shape's frame.
    const TChildPanel& HostPanel() const { return HostPanel_; }
    int MediaKind() const { return MediaKind_; }
    // The window as the user sees it: Surface, then the movie host window,
    // then the caption window, each through its region.
    void ComposeWindow(gfx::Bitmap& out) const;
    // Mouse input on the caption window (panel coordinates).
    void CaptionMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void CaptionMouseMove(TShiftState shift, int x, int y);
    void CaptionMouseUp(TMouseButton button, TShiftState shift, int x, int y);
    // Mouse input on the movie host window (panel coordinates); passed on to
    // the control's events with the child under the mouse as Sender.
    void MovieMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void MovieMouseMove(TShiftState shift, int x, int y);
    void MovieMouseUp(TMouseButton button, TShiftState shift, int x, int y);
    void MovieDblClick(TMouseButton button, int x, int y);
    // The child windows that can be a mouse event's Sender.
    TSender VideoPanelSender() const;
    TSender ShapeImageSender() const;
    TSender FlashSender() const;
    // The cursor the window should show (set by mouse moves).
    TCursor CurrentCursor() const { return Cursor_; }

    // Mouse input from the window (client coordinates).
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);

    // ---- drawing helpers (public for hosts and tools) ------------------------
    // Draws Background anew from the properties, then the outline layer.
    void RenderBackground();
    // Blends bmp through the mask over the background under MediaRect.
    void ApplyMask(gfx::Bitmap& bmp);
    const gfx::Bitmap& BackgroundBitmap() const { return Background; }
    const gfx::Bitmap& MediaBitmapRef() const { return MediaBitmap; }
    const gfx::Rect& MediaRectRef() const { return MediaRect; }
    bool IsMediaShown() const { return MediaShown; }
    int CurrentShowMode() const { return ShowMode; }

    // ---- transitions and floating (TrPicShow.cpp) ---------------------------
    // The hand-off to the GUI thread and the clock that paces the worker
    // threads; nullptr means DefaultDispatcher() / DefaultAnimationClock().
    // Set them before the first Show.
    void SetDispatcher(Dispatcher* d) { Dispatcher_ = d; }
    void SetAnimationClock(AnimationClock* c) { Clock_ = c; }
    // Chooses CurrentStyle and StepCount for a show-in (1) or show-out (2).
    void PrepareTransition(int mode);
    // Draws the frame of CurrentStep onto the surface and sets FrameDone.
    void DrawTransitionFrame();
    // One step of the float: draw, erase the trailing edge, move.
    void FloatStep();
    int CurrentTransitionStyle() const { return CurrentStyle; }
    int CurrentStepCount() const { return StepCount; }
    int CurrentFloatDirection() const { return FloatDirection; }
    void SetFloatDirection(int d) { FloatDirection = d & 7; }
    // Whether any transition or float thread is still referenced.
    bool HasWorkerThreads() const { return ShowInThread || ShowOutThread || FloatThread; }

    // Media size for a natural size pw x ph; screenModel is AsScreen when
    // laying out, false for the outline layer (screen pixels).
    gfx::Size ComputeMediaSize(int pw, int ph, bool screenModel) const;
    // The rectangle of a video clip or Flash movie of natural size mw x mh.
    gfx::Rect ComputeMovieRect(int mw, int mh, TPicSize picSize, float picSizeHor, float picSizeVer,
                               TPicSizeRef picSizeRef, TPicPos picPos, float picPosHor, float picPosVer) const;

protected:
    friend class TAnimateThread;
    friend class TFloatThread;

    // Speeds are 16-bit values in which 0 means 1.
    static std::uint16_t wordAtLeastOne(int v) {
        const auto w = static_cast<std::uint16_t>(v);
        return w == 0 ? 1 : w;
    }

    // Assembles the still picture (background, media, edit frame) and
    // presents it.
    virtual void Paint();
    // Renders the background again and repaints.
    void ReRender();
    // BgStyle is bsPicture, centred, over the fill s.
    bool CenteredFillIs(TBgBgpStyle s) const;
    // The caption window's cursor: the drag cursor in caption edit mode.
    void UpdateCaptionCursor();
    // The dotted frame and handles of media edit mode around EditRect.
    void DrawEditFrame(gfx::Bitmap& canvas);
    // The handle and body regions of media edit mode, from MediaRect.
    void RebuildHandleRegions();

    // The size rules of PicSize for a natural size pw x ph.
    gfx::Size SizeByRule(TPicSize picSize, float picSizeHor, float picSizeVer, TPicSizeRef picSizeRef, int pw, int ph,
                         bool screenModel) const;
    // Lays MediaBitmap out anew: the position step of the layout.
    void PositionMedia();
    // The background at the control's size, brought up to date: Background
    // itself when the control has the screen's size, else ComposeBuffer,
    // sized to the client and filled from Background.
    const gfx::Bitmap& UpdateComposeBuffer();
    // The background at the control's size as last brought up to date.
    const gfx::Bitmap& ComposedBackground() const {
        return Width_ == SW && Height_ == SH ? Background : ComposeBuffer;
    }
    // Stretches Picture over MediaBitmap at the size of MediaRect and blends
    // it when masked.
    void RestretchMedia(bool masked);
    // Presents the surface (whole, or the part r).
    void PresentSurface();
    void PresentSurface(const gfx::Rect& r);
    // Tells the host that a child window changed.
    void ChildrenChanged();
    // Ends the worker threads while the control is destroyed (no events).
    void TerminateThreads();

    // The background fills.
    void FillGradient(gfx::Bitmap& canvas);
    bool FillPattern(gfx::Bitmap& canvas);
    void FillDesktop(gfx::Bitmap& canvas);
    void TilePicture(gfx::Bitmap& canvas, const gfx::Bitmap& pic, bool smart);
    void DrawOutlineLayer();
    // The BgPicture change notification.
    void BgPictureChanged();

    TTrPicHost& Host_;
    const int SW;
    const int SH;

    // platform state
    int Width_ = 100;
    int Height_ = 100;
    bool Enabled_ = true;
    bool Visible_ = true;
    bool DesignMode_ = false;
    bool Destroying = false;
    bool PaintGuard = false;
    int UpdateDepth_ = 0;
    bool RenderPending_ = false;
    bool RepaintPending_ = false;
    gfx::Bitmap Surface_;
    // Whether Surface_ and MediaBitmap are as the last transition frame left
    // them; whatever else draws into either clears it, so that the next frame
    // is drawn in full.
    bool SurfaceKept_ = false;

    // published property values
    bool AutoSize_ = false;
    bool AsScreen_ = false;
    int ScreenScaleWidth_ = 800;
    int ScreenScaleHeight_ = 600;
    std::atomic<bool> CanShow_{true};
    std::atomic<bool> CanFloat_{true};
    TBgStyle BgStyle_ = bsSolid;
    TBgBgpStyle BgBgpStyle_ = bpNone;
    bool BgBgpFixHor_ = false;
    bool BgBgpFixVer_ = false;
    TColor BgSolidColor_ = 0;  // the setter stores 0 as 1
    TColor BgGradientFromColor_ = 0;
    TColor BgGradientToColor_ = 0;
    TDirection BgGradientDirection_ = bdUp;
    std::string BgPatternString_;
    TPicture BgPicture_;
    TBgMode BgPictureMode_ = bmCentered;
    std::vector<std::string> Caption_;
    gfx::Font CapFont_;
    TCapPos CapPos_ = cpTopCenter;
    float CapPosHor_ = 0;
    float CapPosVer_ = 0;
    bool CapVisible_ = true;
    std::atomic<std::uint16_t> ShowSpeed_{1};
    std::atomic<std::uint16_t> FloatSpeed_{1};
    TTrPicStyle ShowInStyle_ = 1;
    TTrPicStyle ShowOutStyle_ = 1;
    bool DrawingCaption_ = false;
    bool CaptionOnWorker_ = false;
    bool CaptionRedo_ = false;  // asked for again while being drawn
    std::atomic<bool> CaptionAbandoned_{false};
    std::atomic<bool> Showing_{false};
    std::atomic<bool> Floating_{false};
    TPicture Picture_;
    TPicPos PicPos_ = poCenter;
    float PicPosHor_ = 0;
    float PicPosVer_ = 0;
    TPicSize PicSize_ = psOriginal;
    float PicSizeHor_ = 100.0f;
    float PicSizeVer_ = 100.0f;
    TPicSizeRef PicSizeRef_ = psrScreen;
    bool PicMasked_ = false;
    TPicture PicMaskedPicture_;
    int PicOpacity_ = 255;
    int PicAngle_ = 0;
    TPicture PicShapedPicture_;
    TThreadPriority ThreadPriority_ = TThreadPriority::tpNormal;

    // drawing layers
    gfx::Bitmap Background;     // SW x SH
    gfx::Bitmap OutlineLayer;   // 0 x 0 or SW x SH; white is transparent
    gfx::Bitmap ComposeBuffer;  // client size, Background without media (empty at screen size)
    gfx::Bitmap MediaBitmap;    // the picture at display size, blended
    gfx::Rect MediaRect;
    gfx::Rect EditRect;
    gfx::Bitmap CaptionBitmap;
    TChildPanel CaptionPanel_;
    // Background generation, so that ComposeBuffer is stretched again only
    // after Background or the client size changed.
    std::uint64_t BackgroundGeneration = 1;
    std::uint64_t ComposeGeneration = 0;
    bool ComposeAsScreen = false;
    gfx::Bitmap ScratchBitmap;  // desktop snapshot, tiles
    MaskWeights MaskWeights_;   // the mask stretched to the media size, as weights
    TPicture MaskSource;        // the mask picture the weights were made from
    int MaskOpacity = -1;       // the opacity they were made for

    // transition and float state
    std::atomic<int> ShowMode{0};
    std::atomic<bool> MediaShown{false};
    bool OutlineAdded_ = false;
    std::atomic<int> CurrentStyle{0};
    std::atomic<int> StepCount{100};
    std::atomic<int> CurrentStep{0};
    std::atomic<bool> FrameDone{false};
    std::atomic<bool> AbortShow{false};
    std::atomic<bool> AbortFloat{false};
    std::atomic<int> FloatDirection{0};
    std::shared_ptr<TAnimateThread> ShowInThread;
    std::shared_ptr<TAnimateThread> ShowOutThread;
    std::shared_ptr<TFloatThread> FloatThread;
    // The end reports of the worker threads, in the GUI thread.
    void AnimationDone(TAnimateThread& thread);
    void FloatDone(TFloatThread& thread);
    Dispatcher& ShowDispatcher() const;
    AnimationClock& ShowClock() const;
    // Ends the float thread, starting it first if it was still suspended.
    void EndFloatThread();
    // Keeps a thread that has reported its end until it can be joined.
    void RetireThread(std::shared_ptr<TWorkerThread> thread);
    void JoinRetiredThreads(bool all);
    void FireShowEvent(const TNotifyEvent& event);
    Dispatcher* Dispatcher_ = nullptr;
    AnimationClock* Clock_ = nullptr;
    std::shared_ptr<TransitionRenderer> Renderer_;
    std::vector<std::shared_ptr<TWorkerThread>> RetiredThreads;
    bool StoppingShow = false;
    bool StoppingFloat = false;
    // Counts StopShow calls, so that an end report learns that a handler of
    // one of its events stopped the show.
    std::uint32_t StopShowCount = 0;

    // mouse editing
    bool MediaEditMode_ = false;
    bool CaptionEditMode_ = false;
    gfx::Rect HandleRects[9];  // 0..7 handle squares, 8 the body
    bool HandlesBuilt = false;
    int HandleIndex = -1;
    bool Dragging = false;
    gfx::Point LastMouse;
    bool CapDragging = false;
    gfx::Point CapDragStart;
    TCursor Cursor_ = TCursor::crDefault;

    // captions and movies
    media::TTextService* TextService_ = nullptr;
    media::TMediaService* MediaService_ = nullptr;
    struct TMediaState;  // TrPicMedia.cpp
    std::shared_ptr<TMediaState> Media_;
    TChildPanel HostPanel_;
    int MediaKind_ = 0;
    void MediaProgressTick();
    // frameOnly: only a new frame arrived, the rest of the host window stands.
    void ComposeHostPanel(bool frameOnly = false);
    // The movie child window under (x, y) of the host window; outside is set
    // where a shape cuts the host window away.
    TSender MovieChildAt(int x, int y, bool& outside) const;
};

// The published form; all behaviour is in TCustomTrPic.
class TTrPic : public TCustomTrPic {
public:
    using TCustomTrPic::TCustomTrPic;
};

}  // namespace qv::engine
