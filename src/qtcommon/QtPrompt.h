#pragma once
// qv::Prompt over Qt's message boxes, titled with the application's display
// name.
#include "project/Prompt.h"

namespace qv::qtcommon {

class QtPrompt : public Prompt {
public:
    void message(MessageKind kind, const std::string& text) override;
    bool ask(const std::string& question) override;
};

}  // namespace qv::qtcommon
