#include "template/WorkerSource.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

#include "gfx/FileSystem.h"
#include "media/PictureLoader.h"
#include "template/RuntimeHost.h"

namespace qv::tmpl {

namespace {
// How long the GUI thread waits for the worker between two rounds of its
// events: input waits at most this long on top of its own handling.
constexpr auto kPollInterval = std::chrono::milliseconds(5);
}  // namespace

template <class T>
struct WorkerSource::Job {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    // Set once the result is not wanted: a decode that waits on a renderer
    // it cannot interrupt gives up (media::DecodeCancelScope).
    std::atomic<bool> cancel{false};
    std::optional<T> result;
    std::exception_ptr error;
    std::thread thread;

    ~Job() {
        if (thread.joinable()) thread.join();
    }
};

struct WorkerSource::Prefetch {
    std::string name;
    BlockRef ref;
    std::unique_ptr<Job<gfx::Bitmap>> job;
};

WorkerSource::WorkerSource(MediaSource& inner, RuntimeHost& host, std::function<bool()> ending)
    : inner_(inner), host_(host), ending_(std::move(ending)) {}

WorkerSource::~WorkerSource() {
    if (!prefetch_) return;
    // Its result is not wanted any more; the inner source outlives this
    // object, so the worker is waited for, not left running.
    inner_.cancelExtractions();
    prefetch_->job->cancel = true;
    prefetch_.reset();
}

template <class T>
std::unique_ptr<WorkerSource::Job<T>> WorkerSource::start(std::function<std::optional<T>()> work) {
    auto job = std::make_unique<Job<T>>();
    job->thread = std::thread([j = job.get(), work = std::move(work)] {
        std::optional<T> result;
        std::exception_ptr error;
        try {
            const media::DecodeCancelScope scope(j->cancel);
            result = work();
        } catch (...) {
            error = std::current_exception();
        }
        std::lock_guard lock(j->m);
        j->result = std::move(result);
        j->error = error;
        j->done = true;
        j->cv.notify_all();
    });
    return job;
}

template <class T>
std::optional<T> WorkerSource::finish(Job<T>& job) {
    bool cancelled = false;
    for (;;) {
        {
            std::unique_lock lock(job.m);
            if (job.cv.wait_for(lock, kPollInterval, [&] { return job.done; })) break;
        }
        host_.processEvents();
        if (!cancelled && ending_ && ending_()) {
            inner_.cancelExtractions();
            job.cancel = true;
            cancelled = true;
        }
    }
    job.thread.join();
    if (job.error) std::rethrow_exception(job.error);
    return std::move(job.result);
}

template <class T>
std::optional<T> WorkerSource::onWorker(std::function<std::optional<T>()> work) {
    auto job = start<T>(std::move(work));
    return finish(*job);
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

void WorkerSource::prefetchPicture(const std::string& name, BlockRef ref) {
    if (prefetch_) return;
    prefetch_ = std::make_unique<Prefetch>(
        Prefetch{name, ref, start<gfx::Bitmap>([this, name, ref] { return inner_.extractPicture(name, ref); })});
}

std::optional<gfx::Bitmap> WorkerSource::extractPicture(const std::string& name, BlockRef ref) {
    std::optional<gfx::Bitmap> picture;
    if (prefetch_ && prefetch_->name == name && prefetch_->ref == ref) {
        // Taken before the wait: a handler run meanwhile that asks for the
        // same picture extracts it afresh.
        const std::unique_ptr<Prefetch> taken = std::move(prefetch_);
        picture = finish(*taken->job);
    } else {
        picture = onWorker<gfx::Bitmap>([this, name, ref] { return inner_.extractPicture(name, ref); });
    }
    if (ending_ && ending_()) return std::nullopt;
    return picture;
}

}  // namespace qv::tmpl
