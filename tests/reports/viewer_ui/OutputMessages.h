#pragma once
// The program log and message boxes of an output test: the log opened in a
// folder of its own, boxes recorded and answered from a list.

#include <deque>
#include <string>
#include <vector>

#include "foundation/CLogUI.h"
#include "foundation/CLogger.h"
#include "support/TempDir.h"

namespace output_test {

class COutputMessages : public CLogUIPresenter {
public:
    COutputMessages()
    {
        CLogger::Instance().Shutdown();
        CLogger::Instance().OpenAt(m_dir.File("porosa.LOG"), m_dir.File("porosa.INI"));
        SetLogUIPresenter(this);
    }
    ~COutputMessages() override
    {
        SetLogUIPresenter(nullptr);
        CLogger::Instance().Shutdown();
    }

    std::deque<int> answers; // then Cancel
    std::vector<CStr> boxes;

    void RestoreMainWindow() override {}
    bool IsNoticeShowing(const CStr&) override { return false; }
    void ShowNotice(const CStr& text, int) override { boxes.push_back(text); }
    bool ReplaceNoticeText(const CStr&, const CStr&) override { return false; }
    int ShowBox(const CStr& text, EMessageKind, WindowHandle) override
    {
        boxes.push_back(text);
        if (answers.empty())
            return kAnswerCancel;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    void CreateLogWindow(const std::vector<CStr>&) override {}
    void ShowLogWindow(bool) override {}
    void AddLogLine(const CStr&) override {}

    // The log file's text (UTF-16LE after its byte-order mark) as UTF-8.
    std::string LogText() const
    {
        const std::string bytes = test::ReadFileBytes(m_dir.File("porosa.LOG"));
        std::u16string text;
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                 (static_cast<unsigned char>(bytes[i + 1]) << 8)));
        return CStr(text).ToUtf8();
    }
    bool Logged(const std::string& part) const { return LogText().find(part) != std::string::npos; }
    bool BoxShowed(const std::string& part) const
    {
        for (const CStr& b : boxes)
            if (b.ToUtf8().find(part) != std::string::npos)
                return true;
        return false;
    }

private:
    test::TempDir m_dir{"porosa-output-log"};
};

} // namespace output_test
