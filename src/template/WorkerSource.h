#pragma once
// A MediaSource that does each extraction of another one on a worker thread
// while the GUI thread goes on serving its events. Inflating a large clip or
// decoding a large picture takes seconds on a loaded machine; done on the GUI
// thread it would hold up the mouse move or key that ends the saver. Once the
// run is ending, the extraction under way is cancelled and its result, if it
// still comes, is dropped (a file it made is deleted).
//
// The inner source must allow extractions from another thread, and two at
// once: a handler that runs while one is waited for may start another.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "template/MediaSource.h"

namespace qv::tmpl {

class RuntimeHost;

class WorkerSource final : public MediaSource {
public:
    // ending: true once the run is to end (asked again while waiting).
    WorkerSource(MediaSource& inner, RuntimeHost& host, std::function<bool()> ending);
    // A prefetch nobody took is cancelled and waited for.
    ~WorkerSource() override;

    std::optional<std::string> extractIni() override;
    std::optional<std::string> extractFile(const std::string& name, BlockRef ref) override;
    std::optional<gfx::Bitmap> extractPicture(const std::string& name, BlockRef ref) override;
    // Starts the extraction on a worker at once and returns; the next
    // extractPicture of the same entry waits for that one instead of
    // starting its own. One prefetch at a time: a later one is ignored
    // while the first is not taken.
    void prefetchPicture(const std::string& name, BlockRef ref) override;
    bool lendsFiles() const override { return inner_.lendsFiles(); }
    void cancelExtractions() override { inner_.cancelExtractions(); }

private:
    template <class T>
    struct Job;
    template <class T>
    static std::unique_ptr<Job<T>> start(std::function<std::optional<T>()> job);
    template <class T>
    std::optional<T> finish(Job<T>& job);
    template <class T>
    std::optional<T> onWorker(std::function<std::optional<T>()> job);
    std::optional<std::string> fileOnWorker(std::function<std::optional<std::string>()> job);

    MediaSource& inner_;
    RuntimeHost& host_;
    std::function<bool()> ending_;
    struct Prefetch;
    std::unique_ptr<Prefetch> prefetch_;
};

}  // namespace qv::tmpl
