// The seam for a Yes/No question to the user. The program shows a message box whose default
// answer is No; tests answer it themselves.
#pragma once

#include <string>

namespace kestrova {

class Questioner {
  public:
    virtual ~Questioner() = default;
    // True for Yes. A question closed without an answer counts as No.
    virtual bool ask(const std::string& text, const std::string& caption) = 0;
};

} // namespace kestrova
