// The opacity mask of the media and the properties that drive it.
#include "engine/MaskBlend.h"
#include "engine/TrPic.h"
#include "gfx/Resample.h"

namespace qv::engine {

void TCustomTrPic::ApplyMask(gfx::Bitmap& bmp) {
    if (bmp.empty() || !hasGraphic(PicMaskedPicture_) || PicMaskedPicture_->empty()) return;
    // The stretched mask is kept while mask and size stay the same.
    if (MaskSource != PicMaskedPicture_ || MaskScratch.width() != bmp.width() ||
        MaskScratch.height() != bmp.height()) {
        MaskScratch.resize(bmp.width(), bmp.height());
        gfx::stretchBitmap(*PicMaskedPicture_, MaskScratch);
        MaskSource = PicMaskedPicture_;
    }
    // The background under the media, at the control's scale.
    UpdateComposeBuffer();
    BlendMask(bmp, MaskScratch, ComposeBuffer, MediaRect.left, MediaRect.top, PicOpacity_);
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
