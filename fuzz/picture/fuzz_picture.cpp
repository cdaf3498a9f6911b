// Picture files come from packages and projects. The first byte chooses the
// extension, and so the decoder, from the loader's own table; the rest is the
// file's bytes. Any bytes must decode to an opaque picture within the size
// limit or fail with an error: never abort, hang or grow without bound.
#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "media/PictureLoader.h"
#include "media/qt/QtPictureDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QGuiApplication* app = [] {
        static int argc = 1;
        static char name[] = "fuzz_picture";
        static char* argv[] = {name, nullptr};
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* a = new QGuiApplication(argc, argv);
        qv::media::qt::installPictureDecoder();
        return a;
    }();
    (void)app;
    if (size < 1) return 0;
    const auto formats = qv::media::pictureFormats();
    const auto& format = formats[data[0] % formats.size()];
    auto picture = qv::media::decodePicture({data + 1, size - 1}, format.extension, {64, 64});
    if (!picture) return 0;
    if (!qv::gfx::pictureSizeAllowed(picture->width(), picture->height())) std::abort();
    for (int y = 0; y < picture->height(); ++y)
        for (int x = 0; x < picture->width(); ++x)
            if ((picture->at(x, y) >> 24) != 0xFF) std::abort();
    return 0;
}
