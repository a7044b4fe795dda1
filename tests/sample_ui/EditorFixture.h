#pragma once
// The sample fixture with widgets: the QApplication, the section forms'
// templates, a document frame, typing as the user, and a window layer that
// answers questions and records every box (installed with the program log
// opened in the fixture's folder).

#include "sample/SampleFixture.h"
#include "support/QtTestApp.h"

#include "forms/CContainer.h"
#include "forms/CKVField.h"
#include "foundation/CLogUI.h"
#include "foundation/CLogger.h"
#include "platform/ui/Windows.h"
#include "sample_ui/SampleEditorSupport.h"

#include <string>
#include <vector>

namespace test {

class CAnsweringPresenter : public CLogUIPresenter {
public:
    struct SBox {
        CStr text;
        EMessageKind kind;
    };
    int answer = kAnswerYes;
    std::vector<SBox> boxes;

    void RestoreMainWindow() override {}
    bool IsNoticeShowing(const CStr&) override { return false; }
    void ShowNotice(const CStr& text, int) override { boxes.push_back({text, EMessageKind::Notice}); }
    bool ReplaceNoticeText(const CStr&, const CStr&) override { return false; }
    int ShowBox(const CStr& text, EMessageKind kind, WindowHandle) override
    {
        boxes.push_back({text, kind});
        return answer;
    }
    void CreateLogWindow(const std::vector<CStr>&) override {}
    void ShowLogWindow(bool) override {}
    void AddLogLine(const CStr&) override {}
};

class EditorFixture : public SampleFixture {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        RegisterSampleEditorTemplates();
        InstallSampleEditors();
        SampleFixture::SetUp();
    }
    void TearDown() override
    {
        ui::ProcessEvents();
        SetLogUIPresenter(nullptr);
        SampleFixture::TearDown();
    }
    // Boxes go to the presenter from here on (questions get its answer).
    void OpenLogWithPresenter()
    {
        SetLogUIPresenter(&m_presenter);
        ASSERT_TRUE(CLogger::Instance().OpenAt(m_dir.File("porosa.LOG"), m_dir.File("porosa.INI")));
    }
    int CountBoxes(int textNumber) const
    {
        int n = 0;
        for (const auto& b : m_presenter.boxes)
            n += b.text == CStr(textNumber) ? 1 : 0;
        return n;
    }
    static ui::IControl* Control(ui::IWindow* w, unsigned id) { return w ? w->FindControl(id) : nullptr; }
    // Types into an edit control as the user: focus in, new text, focus out.
    static void TypeInto(ui::IWindow* w, unsigned id, const char16_t* text)
    {
        ui::IControl* c = Control(w, id);
        ASSERT_NE(c, nullptr) << id;
        c->SendFocus(true);
        c->ReplaceTextAsUser(CStr(text));
        c->SendFocus(false);
    }
    static bool Visible(ui::IWindow* w, unsigned id)
    {
        ui::IControl* c = Control(w, id);
        return c && c->IsVisible();
    }
    static bool Enabled(ui::IWindow* w, unsigned id)
    {
        ui::IControl* c = Control(w, id);
        return c && c->IsEnabled();
    }
    static std::string Png(const char* name) { return std::string(POROSA_BUILD_DIR) + "/" + name; }

    CAnsweringPresenter m_presenter;
};

} // namespace test
