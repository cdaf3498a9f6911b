#pragma once
// The one way the core talks to the user: modal messages, Yes/No questions
// and file choices. The Designer and the runtime implement it with real
// dialogs, the command-line tool with standard error, tests with a script.
#include <cstddef>
#include <deque>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace qv {

enum class MessageKind { Information, Warning, Error, Confirmation };

// The button a question offers as its default, the one Enter answers. A
// question whose Yes deletes, replaces or overwrites something offers No, so
// that a stray Enter keeps what the user has.
enum class DefaultButton { Yes, No };

struct FileDialogRequest {
    enum class Mode { Open, Save };
    Mode mode = Mode::Open;
    std::string title;
    std::string folder;    // where the dialog starts
    std::string fileName;  // preset file name, may be empty
    std::string filter;    // "Description|*.ext|Description|*.ext|"
    int filterIndex = 1;   // 1-based, as the platform counts
    bool mustExist = false;
    bool multiSelect = false;  // Open: several files at once (chooseFiles)
    std::string defaultExt;    // added to a typed name without one, e.g. "qvp"
    // Save dialogs never ask their own overwrite question: the caller asks
    // it, in its own words, once.
};

class Prompt {
public:
    virtual ~Prompt() = default;
    // A modal message box with a fixed text.
    virtual void message(MessageKind kind, const std::string& text) = 0;
    // A Yes/No question with the confirmation icon; true means Yes.
    virtual bool ask(const std::string& question, DefaultButton byDefault) = 0;
    bool ask(const std::string& question) { return ask(question, DefaultButton::Yes); }
    // A file dialog; nullopt when the user cancels. Hosts without dialogs
    // keep the default.
    virtual std::optional<std::string> chooseFile(const FileDialogRequest&) { return std::nullopt; }
    // An open dialog that takes several files; empty when the user cancels.
    // Hosts whose dialogs take one file answer with that one.
    virtual std::vector<std::string> chooseFiles(const FileDialogRequest& request) {
        auto one = chooseFile(request);
        return one ? std::vector<std::string>{*one} : std::vector<std::string>{};
    }
    // A secret typed by the user (a certificate's password), never echoed
    // and never kept by the prompt; nullopt when the user cancels or the host
    // cannot ask.
    virtual std::optional<std::string> askPassword(const std::string& question) {
        (void)question;
        return std::nullopt;
    }
    // A message box with a title of its own instead of the program's name.
    virtual void titledMessage(const std::string& title, MessageKind kind, const std::string& text) {
        (void)title;
        message(kind, text);
    }
};

// Writes messages to a stream and answers every question with a fixed reply.
class StreamPrompt : public Prompt {
public:
    explicit StreamPrompt(std::ostream& out, bool answer = false) : out_(out), answer_(answer) {}
    using Prompt::ask;
    void message(MessageKind, const std::string& text) override { out_ << text << '\n'; }
    bool ask(const std::string& question, DefaultButton) override {
        out_ << question << (answer_ ? " [yes]\n" : " [no]\n");
        return answer_;
    }

private:
    std::ostream& out_;
    bool answer_;
};

// Records what was shown and answers from a script (then with the default
// reply), for tests.
class RecordingPrompt : public Prompt {
public:
    struct Shown {
        MessageKind kind;
        std::string text;
        std::string title;  // empty: the program's name
    };
    std::vector<Shown> messages;
    std::vector<std::string> questions;
    std::vector<DefaultButton> questionDefaults;  // the default button of each question, in order
    std::deque<bool> answers;
    bool defaultAnswer = false;
    std::deque<std::optional<std::string>> files;
    std::vector<FileDialogRequest> fileRequests;

    void message(MessageKind kind, const std::string& text) override { messages.push_back({kind, text, {}}); }
    void titledMessage(const std::string& title, MessageKind kind, const std::string& text) override {
        messages.push_back({kind, text, title});
    }
    using Prompt::ask;
    bool ask(const std::string& question, DefaultButton byDefault) override {
        questions.push_back(question);
        questionDefaults.push_back(byDefault);
        if (answers.empty()) return defaultAnswer;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    std::optional<std::string> chooseFile(const FileDialogRequest& r) override {
        fileRequests.push_back(r);
        if (files.empty()) return std::nullopt;
        auto f = std::move(files.front());
        files.pop_front();
        return f;
    }
    // Several files: the next scripted entries of multiFiles (empty: cancel).
    std::deque<std::vector<std::string>> multiFiles;
    std::vector<std::string> chooseFiles(const FileDialogRequest& r) override {
        fileRequests.push_back(r);
        if (multiFiles.empty()) return {};
        auto f = std::move(multiFiles.front());
        multiFiles.pop_front();
        return f;
    }
    // Texts of the messages shown, in order.
    std::vector<std::string> texts() const {
        std::vector<std::string> t;
        for (const auto& m : messages) t.push_back(m.text);
        return t;
    }
};

}  // namespace qv
