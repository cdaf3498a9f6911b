#pragma once
// qv::Prompt over Qt's message boxes and file dialogs, titled with the
// application's display name unless a message brings its own title.
#include <QStringList>

#include "project/Prompt.h"

namespace qv::qtcommon {

class QtPrompt : public Prompt {
public:
    void message(MessageKind kind, const std::string& text) override;
    using Prompt::ask;
    bool ask(const std::string& question, DefaultButton byDefault) override;
    void titledMessage(const std::string& title, MessageKind kind, const std::string& text) override;
    std::optional<std::string> chooseFile(const FileDialogRequest& request) override;
    std::vector<std::string> chooseFiles(const FileDialogRequest& request) override;
};

// "Description|*.a;*.b|Other|*.c|" as Qt's name filters:
// "Description (*.a *.b)", "Other (*.c)". A description that already ends
// with its patterns in brackets (";" or blank between them) shows them once.
QStringList qtNameFilters(const std::string& filter);

}  // namespace qv::qtcommon
