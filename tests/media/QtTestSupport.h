#pragma once
// Shared helpers of the media tests: one QGuiApplication for the process,
// waiting on the event loop, and clips made with ffmpeg at test time.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace qvtest {

inline void ensureQtApp() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "qv_tests_media";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
}

// Runs the event loop until pred() holds or ms have passed.
inline bool waitFor(const std::function<bool()>& pred, int ms) {
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// A folder of clips made once per test program: a 1 s 160 x 120 H.264 clip
// at 10 frames per second and a 1 s sine tone. Empty when ffmpeg is missing.
struct ClipFolder {
    std::filesystem::path dir;
    ClipFolder() {
        std::filesystem::path d = std::filesystem::temp_directory_path() /
                                  ("qv_clips_" + std::to_string(QCoreApplication::applicationPid()));
        std::filesystem::create_directories(d);
        const std::string q = "'" + d.string() + "'";
        const std::string ff = "ffmpeg -v error -y ";
        const int rc1 = std::system(
            (ff + "-f lavfi -i testsrc=size=160x120:rate=10 -t 1 -pix_fmt yuv420p " + q + "/clip.mp4").c_str());
        const int rc2 = std::system((ff + "-f lavfi -i sine=frequency=440:duration=1 " + q + "/tone.wav").c_str());
        if (rc1 == 0 && rc2 == 0)
            dir = d;
        else
            std::filesystem::remove_all(d);
    }
    ~ClipFolder() {
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
};

inline const std::filesystem::path& clipDir() {
    static const ClipFolder folder;
    return folder.dir;
}

#define QV_REQUIRE_CLIPS()                                               \
    do {                                                                 \
        if (qvtest::clipDir().empty()) GTEST_SKIP() << "ffmpeg missing"; \
    } while (0)

}  // namespace qvtest
