#pragma once
// A control on a headless host, with its protected state opened for tests.
#include "engine/TrPic.h"

namespace qv::engine::testing {

class TestTrPic : public TTrPic {
public:
    using TTrPic::TTrPic;
    using TCustomTrPic::Background;
    using TCustomTrPic::ComposeBuffer;
    using TCustomTrPic::MediaBitmap;
    using TCustomTrPic::MediaRect;
    using TCustomTrPic::MediaShown;
    using TCustomTrPic::MediaEditMode_;
    using TCustomTrPic::OutlineLayer;
    using TCustomTrPic::Showing_;
};

inline TPicture solidPicture(int w, int h, Pixel p) { return makePicture(gfx::Bitmap(w, h, p)); }

}  // namespace qv::engine::testing
