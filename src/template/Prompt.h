#pragma once
// Every modal message and question of the runtime goes through one prompt,
// so that the program shows boxes and tests answer them.
#include <string>

namespace qv::tmpl {

class Prompt {
public:
    virtual ~Prompt() = default;
    virtual void message(const std::string& text) = 0;
    // A Yes/No question with the confirmation icon; true for Yes.
    virtual bool askYesNo(const std::string& title, const std::string& text) = 0;
};

}  // namespace qv::tmpl
