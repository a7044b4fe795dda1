#pragma once
// The program log and message boxes of an output test: the log opened in a
// folder of its own, boxes recorded and answered from a list (then Cancel),
// notices recorded among the boxes.

#include <string>

#include "support/FakeMessagePresenter.h"

namespace output_test {

class COutputMessages : public test::CFakeMessagePresenter {
public:
    void ShowNotice(const CStr& text, int) override { boxes.push_back({text, EMessageKind::Notice}); }

    bool BoxShowed(const std::string& part) const
    {
        for (const SBox& b : boxes)
            if (b.text.ToUtf8().find(part) != std::string::npos)
                return true;
        return false;
    }
};

} // namespace output_test
