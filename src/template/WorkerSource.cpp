#include "template/WorkerSource.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "gfx/FileSystem.h"
#include "template/RuntimeHost.h"

namespace qv::tmpl {

namespace {
// How long the GUI thread waits for the worker between two rounds of its
// events: input waits at most this long on top of its own handling.
constexpr auto kPollInterval = std::chrono::milliseconds(5);
}  // namespace

WorkerSource::WorkerSource(MediaSource& inner, RuntimeHost& host, std::function<bool()> ending)
    : inner_(inner), host_(host), ending_(std::move(ending)) {}

template <class T>
std::optional<T> WorkerSource::onWorker(std::function<std::optional<T>()> job) {
    struct Shared {
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        std::optional<T> result;
        std::exception_ptr error;
    };
    auto shared = std::make_shared<Shared>();
    std::thread worker([shared, job = std::move(job)] {
        std::optional<T> result;
        std::exception_ptr error;
        try {
            result = job();
        } catch (...) {
            error = std::current_exception();
        }
        std::lock_guard lock(shared->m);
        shared->result = std::move(result);
        shared->error = error;
        shared->done = true;
        shared->cv.notify_all();
    });
    bool cancelled = false;
    for (;;) {
        {
            std::unique_lock lock(shared->m);
            if (shared->cv.wait_for(lock, kPollInterval, [&] { return shared->done; })) break;
        }
        host_.processEvents();
        if (!cancelled && ending_ && ending_()) {
            inner_.cancelExtractions();
            cancelled = true;
        }
    }
    worker.join();
    if (shared->error) std::rethrow_exception(shared->error);
    return std::move(shared->result);
}

std::optional<std::string> WorkerSource::fileOnWorker(std::function<std::optional<std::string>()> job) {
    auto path = onWorker<std::string>(std::move(job));
    if (path && ending_ && ending_()) {
        // Nobody is left to delete it.
        if (!inner_.lendsFiles()) {
            std::error_code ec;
            fs::remove(*path, ec);
        }
        return std::nullopt;
    }
    return path;
}

std::optional<std::string> WorkerSource::extractIni() {
    return fileOnWorker([this] { return inner_.extractIni(); });
}

std::optional<std::string> WorkerSource::extractFile(const std::string& name, BlockRef ref) {
    return fileOnWorker([this, name, ref] { return inner_.extractFile(name, ref); });
}

std::optional<gfx::Bitmap> WorkerSource::extractPicture(const std::string& name, BlockRef ref) {
    auto picture = onWorker<gfx::Bitmap>([this, name, ref] { return inner_.extractPicture(name, ref); });
    if (ending_ && ending_()) return std::nullopt;
    return picture;
}

}  // namespace qv::tmpl
