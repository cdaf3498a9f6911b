/*
 * Lets the runtime's logic run without a window, real time or a sound card. Tests set the public
 * fields to choose how a fake answers, run the code, then read the fields and logs to see what was
 * asked. The fakes can work together through real files: FakePackage writes its blocks into the
 * folder it is given, and FakeSound opens whatever path it is handed from disk. Time stands still
 * in FakeHost until events are processed, so waits finish at once and the same way on every run.
 */
#pragma once
// Fakes for the runtime's portable logic: a control that records what it is
// asked to do, a manual timer, a host with a cursor counter, a sound device
// and a package held in memory.
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../support/TempDir.h"
#include "gfx/FileSystem.h"
#include "template/PackageAccess.h"
#include "template/Password.h"
#include "template/RuntimeHost.h"
#include "template/SlideControl.h"
#include "template/SoundPlaylist.h"

namespace qv::tmpl::testing {

using TempDir = qv::test::TempDir;

// Calls whose order matters go into log as short strings; plain settings only overwrite a field,
// so a test sees their last value.
class FakeControl : public SlideControl {
public:
    std::vector<std::string> log;  // operations, in order
    engine::TBgStyle bgStyle = engine::bsSolid;
    TColor bgSolidColor = 1;
    gfx::Bitmap bgPicture;
    engine::TBgMode bgMode = engine::bmCentered;
    bool capVisible = true;
    std::vector<std::string> caption;
    gfx::Bitmap picture;
    bool picMasked = false;
    int showInStyle = 1, showOutStyle = 1, showSpeed = 1, floatSpeed = 1;
    bool loadResult = true;
    bool outline = false;
    bool drawing = false;
    std::function<void(int)> onShow;                            // called inside show()
    std::pair<engine::TPicSize, engine::TPicPos> loadedLayout;  // at the last loadMedia

    // Depth of nested beginUpdate calls; back at 0 once each has its endUpdate.
    int updateDepth = 0;
    int backgroundChangesOutsideUpdates = 0;
    void beginUpdate() override { ++updateDepth; }
    void endUpdate() override { --updateDepth; }
    // Shared by the background setters, to catch a change made outside beginUpdate/endUpdate. An
    // empty op is still checked but leaves no log entry.
    void background(const std::string& op) {
        if (updateDepth == 0) ++backgroundChangesOutsideUpdates;
        if (!op.empty()) log.push_back(op);
    }

    void setBgStyle(engine::TBgStyle s) override {
        bgStyle = s;
        background("BgStyle=" + std::to_string(s));
    }
    void setBgBgpStyle(engine::TBgBgpStyle) override { background("BgBgpStyle"); }
    void setBgBgpFix(bool, bool) override { background("BgBgpFix"); }
    void setBgSolidColor(TColor c) override {
        // Colour 0 is stored as 1, so tests must expect 1 after setting 0.
        bgSolidColor = c == 0 ? 1 : c;
        background("BgSolidColor");
    }
    void setBgGradient(TColor, TColor, engine::TDirection) override { background("BgGradient"); }
    void setBgPatternString(const std::string&) override { background("BgPattern"); }
    void setBgPicture(gfx::Bitmap p) override {
        bgPicture = std::move(p);
        background("BgPicture");
    }
    void setBgPictureMode(engine::TBgMode m) override {
        // Passes an empty op below, so a mode change counts towards the update check without
        // disturbing logs that tests compare.
        bgMode = m;
        background("");
    }
    void setCaption(const std::vector<std::string>& lines, const gfx::Font&, engine::TCapPos, float, float) override {
        caption = lines;
    }
    void setCapVisible(bool v) override { capVisible = v; }
    engine::TPicSize picSize = engine::psOriginal;
    engine::TPicPos picPos = engine::poCenter;
    void setLayout(engine::TPicSizeRef, engine::TPicSize size, float, float, engine::TPicPos pos, float,
                   float) override {
        picSize = size;
        picPos = pos;
    }
    void setPicture(gfx::Bitmap p) override {
        picture = std::move(p);
        log.push_back("Picture");
    }
    void setPicOpacity(int) override {}
    void setPicMaskedPicture(gfx::Bitmap) override { log.push_back("Mask"); }
    void setPicMasked(bool m) override { picMasked = m; }
    void setPicShapedPicture(gfx::Bitmap) override { log.push_back("Shape"); }
    void setTransition(int in, int out, int speed, int fspeed) override {
        showInStyle = in, showOutStyle = out, showSpeed = speed, floatSpeed = fspeed;
    }
    // The entry is logged before onShow runs, so whatever the hook causes appears after "Show(n)"
    // in the log.
    void show(int mode) override {
        log.push_back("Show(" + std::to_string(mode) + ")");
        if (onShow) onShow(mode);
    }
    // Only the second flag drops the outline: clear(true, false) logs "Clear(1,0)" and leaves
    // outlineAdded() as it was.
    void clear(bool m, bool o) override {
        if (o) outline = false;
        log.push_back(std::string("Clear(") + (m ? "1" : "0") + "," + (o ? "1" : "0") + ")");
    }
    void addOutlineToBackground() override {
        outline = true;
        log.push_back("AddOutline");
    }
    void startFloat() override { log.push_back("StartFloat"); }
    void stopShow() override { log.push_back("StopShow"); }
    void stopFloat() override { log.push_back("StopFloat"); }
    void adjust(bool, bool, bool, bool) override { log.push_back("Adjust"); }
    void prepareMedia(int kind, bool) override { log.push_back("Prepare(" + std::to_string(kind) + ")"); }
    // Logs only the extension, because FakePackage numbers its file names: "tmp3.avi" with an
    // empty shape gives "Load(.avi,)". The layout is copied at this moment, so a test can tell
    // whether setLayout came before the load.
    bool loadMedia(const std::string& file, const std::string& shape) override {
        log.push_back("Load(" + qv::fs::path(file).extension().string() + "," + shape + ")");
        loadedLayout = {picSize, picPos};
        return loadResult;
    }
    void playMedia(int) override { log.push_back("Play"); }
    void rewindMedia() override { log.push_back("Rewind"); }
    void stopMedia() override { log.push_back("StopMedia"); }
    bool drawingCaption() const override { return drawing; }
    void abandonCaption() override { log.push_back("AbandonCaption"); }
    bool outlineAdded() const override { return outline; }

    // Matches whole entries, so count("Show") does not find "Show(1)".
    int count(const std::string& op) const {
        int n = 0;
        for (auto& l : log) n += l == op;
        return n;
    }
};

// Never fires by itself; it only remembers its settings, and the test has to make each tick
// happen.
class FakeTimer : public SlideTimer {
public:
    int ms = 0;
    bool on = false;
    void setInterval(int v) override { ms = v; }
    int interval() const override { return ms; }
    void setEnabled(bool v) override { on = v; }
    bool enabled() const override { return on; }
};

class FakeHost : public RuntimeHost {
public:
    // Works as a counter, not a flag: two showCursor(false) calls take it to -2, and two
    // showCursor(true) calls are needed before it is visible again.
    int cursorCount = 0;  // visible while >= 0
    int closeCalls = 0;
    std::int64_t now = 0;
    std::vector<std::string> messages;
    std::vector<std::string> problems;  // told without a message box
    std::function<void()> onProcessEvents;
    bool saverRunning = false;

    void processEvents() override {
        // The only place the fake clock moves. A loop that waits 100 ms while processing events
        // ends after ten calls. The step comes before the hook, so the hook sees the new time.
        now += 10;
        if (onProcessEvents) onProcessEvents();
    }
    std::int64_t tickMs() override { return now; }
    void showCursor(bool show) override { cursorCount += show ? 1 : -1; }
    void closeForm() override { ++closeCalls; }
    void setScreenSaverRunning(bool r) override { saverRunning = r; }
    void showMessage(const std::string& t) override { messages.push_back(t); }
    void reportProblem(const std::string& t) override { problems.push_back(t); }
    bool cursorVisible() const { return cursorCount >= 0; }
};

// A small state machine: open() leads from NotReady to Stopped, play() to Playing, pause()
// switches between Playing and Paused, and close() returns to NotReady.
class FakeSound : public SoundDevice {
public:
    std::string file;
    SoundMode state = SoundMode::NotReady;
    bool enabled = true;
    bool notifyArmed = false;
    std::vector<std::string> played;  // file names given to play
    // 0 turns this off, and Playing then lasts until finish(), pause(), open() or close().
    int stopAfterPolls = 0;           // mode() keeps Playing for this many polls
    // Mutable because mode() is const yet has to count its calls.
    mutable int polls = 0;

    void setFileName(const std::string& p) override { file = p; }
    // Files whose content begins with "bad" do not decode.
    bool open() override {
        if (file.empty() || !qv::fs::exists(file)) return false;
        // Starts as three zero bytes, so a file shorter than three bytes cannot match "bad" and
        // opens normally.
        std::string head(3, '\0');
        std::ifstream(file, std::ios::binary).read(head.data(), 3);
        if (head == "bad") return false;
        state = SoundMode::Stopped;
        return true;
    }
    bool close() override {
        // True only if there was something to close; a second close() in a row returns false.
        const bool wasOpen = state != SoundMode::NotReady;
        state = SoundMode::NotReady;
        return wasOpen;
    }
    bool play() override {
        if (state == SoundMode::NotReady) return false;
        // Resuming from a pause is not a new play, so played lists starts only. Calling play()
        // while already playing does add an entry.
        if (state != SoundMode::Paused) played.push_back(file);
        state = SoundMode::Playing;
        return true;
    }
    void pause() override {
        // In any other state a pause does nothing.
        if (state == SoundMode::Playing)
            state = SoundMode::Paused;
        else if (state == SoundMode::Paused)
            state = SoundMode::Playing;
    }
    void rewind() override {}
    SoundMode mode() const override {
        // With stopAfterPolls = 3, two polls report Playing and the third and later ones Stopped.
        // The state field itself stays Playing, and polls runs on across plays unless the test
        // resets it.
        if (state == SoundMode::Playing && stopAfterPolls > 0 && ++polls >= stopAfterPolls) return SoundMode::Stopped;
        return state;
    }
    void setEnabled(bool e) override { enabled = e; }
    void requestNotify() override { notifyArmed = true; }
    // The current play reached its end.
    bool finish() {
        state = SoundMode::Stopped;
        // A notification is good for one end of play: it is handed back and disarmed, so the next
        // finish() returns false unless requestNotify() was called again.
        const bool notify = notifyArmed;
        notifyArmed = false;
        return notify;
    }
};

// A package in memory. Blocks are keyed by FilePos; a block holds either file
// bytes or a picture.
class FakePackage : public PackageAccess {
public:
    // The folder must already exist, since write() does not create it.
    explicit FakePackage(qv::fs::path tempDir) : dir_(std::move(tempDir)) {}

    // Unset makes extractIni fail; an empty string instead gives an empty file.
    std::optional<std::string> ini;
    std::optional<std::uint32_t> kind;
    std::map<std::int32_t, std::string> files;
    std::map<std::int32_t, gfx::Bitmap> pictures;
    // Counts attempts, including those for a position that holds nothing.
    std::map<std::int32_t, int> extractions;  // per FilePos

    std::optional<std::uint32_t> installKind() override { return kind; }
    std::optional<std::string> extractIni() override {
        if (!ini) return std::nullopt;
        return write(".ini", *ini);
    }
    // The run extracts on more than one worker at a time (the next picture
    // beside a sound), as the real package allows.
    std::optional<std::string> extractFile(const std::string& ext, BlockRef ref) override {
        // Guards the counters and also serial_, which write() advances; without the lock two
        // workers could be given the same file name.
        std::lock_guard lock(m_);
        ++extractions[ref.FilePos];
        auto it = files.find(ref.FilePos);
        if (it == files.end()) return std::nullopt;
        return write(ext, it->second);
    }
    // Ignores the extension and returns a copy, so the same block can be extracted again.
    std::optional<gfx::Bitmap> extractPicture(const std::string&, BlockRef ref) override {
        std::lock_guard lock(m_);
        ++extractions[ref.FilePos];
        auto it = pictures.find(ref.FilePos);
        if (it == pictures.end()) return std::nullopt;
        return it->second;
    }

private:
    std::string write(const std::string& ext, const std::string& bytes) {
        // The number goes up with each write, so extracting a block twice gives two files, such as
        // tmp1.wav and tmp2.wav, and the first is not overwritten while in use.
        auto p = dir_ / ("tmp" + std::to_string(++serial_) + ext);
        // The temporary stream is closed by the end of this line, so the caller can open the
        // returned path at once.
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    qv::fs::path dir_;
    int serial_ = 0;
    std::mutex m_;
};

// Asks nobody: verify() returns the answer set beforehand and counts the call, and change() just
// notes the owner it was given.
class FakePassword : public PasswordProvider {
public:
    // Empty until a test sets it, and verify() then returns neither true nor false.
    std::optional<bool> answer;
    int verifies = 0;
    std::vector<std::int64_t> changes;
    std::optional<bool> verify() override {
        ++verifies;
        return answer;
    }
    void change(std::int64_t owner) override { changes.push_back(owner); }
};

}  // namespace qv::tmpl::testing
