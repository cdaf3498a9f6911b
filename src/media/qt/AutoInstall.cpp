// Compiled into every program that links qv_media_qt, so that picture loading
// finds the Qt decoders without a call at start-up.
#include "media/qt/QtPictureDecoder.h"

namespace {
const bool kInstalled = [] {
    qv::media::qt::installPictureDecoder();
    return true;
}();
}  // namespace
