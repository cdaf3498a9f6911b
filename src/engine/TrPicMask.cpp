// The opacity mask of the media and the properties that drive it.
#include "engine/MaskBlend.h"
#include "engine/TrPic.h"
#include "gfx/Resample.h"

namespace qv::engine {

void TCustomTrPic::ApplyMask(gfx::Bitmap& bmp) {
    if (bmp.empty() || !hasGraphic(PicMaskedPicture_) || PicMaskedPicture_->empty()) return;
    // The stretched mask and its weights are kept while mask, size and
    // opacity stay the same.
    const int opacity = PicOpacity_ & 0xFF;
    if (MaskSource != PicMaskedPicture_ || MaskWeights_.width != bmp.width() || MaskWeights_.height != bmp.height() ||
        MaskOpacity != opacity) {
        gfx::Bitmap stretched(bmp.width(), bmp.height());
        gfx::stretchBitmap(*PicMaskedPicture_, stretched);
        MaskWeights_.build(stretched, opacity);
        MaskSource = PicMaskedPicture_;
        MaskOpacity = opacity;
    }
    // The background under the media, at the control's scale.
    BlendMask(bmp, MaskWeights_, UpdateComposeBuffer(), MediaRect.left, MediaRect.top);
}

void TCustomTrPic::SetPicMasked(bool v) {
    PicMasked_ = v;
    if (!MediaEditMode_) return;
    if (!v) PicMaskedPicture_.reset();
    RestretchMedia(v);
}

void TCustomTrPic::SetPicMaskedPicture(TPicture v) {
    PicMaskedPicture_ = std::move(v);
    if (!hasGraphic(PicMaskedPicture_))
        SetPicMasked(false);
    else if (PicMasked_)
        SetPicMasked(true);
}

void TCustomTrPic::LoadMaskFromFile(const std::string& fileName) {
    auto loaded = Host_.LoadPicture(fileName);
    if (!loaded) {
        PicMaskedPicture_.reset();
        SetPicMasked(false);
        return;
    }
    PicMaskedPicture_ = makePicture(std::move(loaded).value());
    if (PicMasked_) SetPicMasked(true);
}

void TCustomTrPic::SetPicAngle(int v) {
    if (v == PicAngle_) return;
    PicAngle_ = v;
    if (PicMasked_) SetPicMasked(true);
}

}  // namespace qv::engine
