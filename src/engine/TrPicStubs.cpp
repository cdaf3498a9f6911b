// Temporary stand-ins for operations whose real definitions live in other
// source files still being written (transitions and floating, caption,
// movies, mouse editing). They are weak so that a real definition wins; each
// is deleted as soon as its real one exists.
#include "engine/TrPic.h"

#define QV_STUB __attribute__((weak))

namespace qv::engine {

QV_STUB void TCustomTrPic::RenderCaption(bool) {}
QV_STUB void TCustomTrPic::SetMediaEditMode(bool) {}
QV_STUB void TCustomTrPic::SetCaptionEditMode(bool) {}
QV_STUB void TCustomTrPic::FreeMedia() {}
QV_STUB void TCustomTrPic::DrawEditFrame(gfx::Bitmap&) {}
QV_STUB void TCustomTrPic::RebuildHandleRegions() {}
QV_STUB void TCustomTrPic::MouseDown(TMouseButton, TShiftState, int, int) {}
QV_STUB void TCustomTrPic::MouseMove(TShiftState, int, int) {}
QV_STUB void TCustomTrPic::MouseUp(TMouseButton, TShiftState, int, int) {}

}  // namespace qv::engine
