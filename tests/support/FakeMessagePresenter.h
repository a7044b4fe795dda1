#pragma once
// A message window that records the boxes it was asked to show and answers
// each question from a list (then with a default), installed with the
// program log open for the length of a test, so that questions reach it.
#include "foundation/CLogUI.h"
#include "foundation/CLogger.h"
#include "support/TempDir.h"

#include <deque>
#include <string>
#include <vector>

namespace test {

class CFakeMessagePresenter : public CLogUIPresenter {
public:
    struct SBox {
        CStr text;
        EMessageKind kind;
        WindowHandle owner = nullptr; // the window the box stands over
    };

    CFakeMessagePresenter()
    {
        CLogger::Instance().Shutdown();
        CLogger::Instance().OpenAt(m_dir.File("porosa.LOG"), m_dir.File("porosa.INI"));
        SetLogUIPresenter(this);
    }
    ~CFakeMessagePresenter() override
    {
        SetLogUIPresenter(nullptr);
        CLogger::Instance().Shutdown();
    }

    // The next answers, in order; afterwards defaultAnswer.
    std::deque<int> answers;
    int defaultAnswer = kAnswerCancel;
    std::vector<SBox> boxes;
    std::vector<CStr> notices;
    // Each notice's layout (ENoticeLayout), beside notices.
    std::vector<int> noticeLayouts;

    void RestoreMainWindow() override {}
    bool IsNoticeShowing(const CStr&) override { return false; }
    void ShowNotice(const CStr& text, int layout) override
    {
        notices.push_back(text);
        noticeLayouts.push_back(layout);
    }
    bool ReplaceNoticeText(const CStr&, const CStr&) override { return false; }
    int ShowBox(const CStr& text, EMessageKind kind, WindowHandle owner) override
    {
        boxes.push_back({text, kind, owner});
        if (answers.empty())
            return defaultAnswer;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    void CreateLogWindow(const std::vector<CStr>&) override {}
    void ShowLogWindow(bool) override {}
    void AddLogLine(const CStr&) override {}

    // Whether a box showed the text (as a whole or as its start).
    bool Showed(const CStr& text) const
    {
        for (const SBox& b : boxes)
            if (b.text == text || b.text.Left(text.GetLength()) == text)
                return true;
        return false;
    }

    // The program log's text (UTF-16LE after its byte-order mark) as UTF-8.
    std::string LogText() const
    {
        const std::string bytes = ReadFileBytes(m_dir.File("porosa.LOG"));
        std::u16string text;
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                 (static_cast<unsigned char>(bytes[i + 1]) << 8)));
        return CStr(text).ToUtf8();
    }
    bool Logged(const std::string& part) const { return LogText().find(part) != std::string::npos; }

private:
    TempDir m_dir;
};

} // namespace test
