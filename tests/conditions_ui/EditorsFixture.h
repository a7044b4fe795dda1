/*
 * Lets a test drive conditions pages with no main window and no user. A page asks the hub for its
 * file's status, opens further pages through the frame and sends messages to the presenter, while
 * the test scripts the answers and reads back the boxes, the children and the show count.
 * EditorsTest owns all of these and links the presenter to the log in SetUp. Its TearDown closes
 * the open pages first, so a message sent on closing still reaches the presenter.
 */
#pragma once
// The widget fixture of the conditions editors: the QApplication, the
// editors' templates, a program log whose boxes go to a presenter that
// answers questions, a document frame that opens child frames for pages,
// and a hub whose other holder answers the status question as scripted.

#include "support/QtTestApp.h"
#include "support/TempDir.h"

#include "conditions_ui/ConditionsEditorSupport.h"
#include "conditions_ui/ConditionsPages.h"
#include "sample_ui/SampleEditorSupport.h"
#include "datafiles/CSubsetOptions.h"
#include "datafiles/CodeRequest.h"
#include "datafiles/Hub.h"
#include "forms/CContainer.h"
#include "forms/Editor.h"
#include "foundation/CLogUI.h"
#include "foundation/CLogger.h"
#include "platform/ui/Windows.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace condtest {

class CBoxPresenter : public CLogUIPresenter {
public:
    // Returned for each box until a test changes it, whatever the box asks.
    int answer = kAnswerYes;
    std::vector<CStr> boxes;

    void RestoreMainWindow() override {}
    bool IsNoticeShowing(const CStr&) override { return false; }
    // Notices land in the same list as boxes, so Count covers both.
    void ShowNotice(const CStr& text, int) override { boxes.push_back(text); }
    bool ReplaceNoticeText(const CStr&, const CStr&) override { return false; }
    int ShowBox(const CStr& text, EMessageKind, WindowHandle) override
    {
        boxes.push_back(text);
        return answer;
    }
    void CreateLogWindow(const std::vector<CStr>&) override {}
    void ShowLogWindow(bool) override {}
    void AddLogLine(const CStr&) override {}
    int Count(int textNumber) const
    {
        int n = 0;
        // Whole texts are compared, so a message with values filled into it is not counted under
        // its number.
        for (const CStr& b : boxes)
            n += b == CStr(textNumber) ? 1 : 0;
        return n;
    }
};

// A frame whose child frames are plain containers; closing a child tells
// its observers (the hosted pages go) and deletes it.
class CPagesFrame : public CContainer {
public:
    CPagesFrame() : CContainer(u"Conditions"_s) {}
    ~CPagesFrame() override { CloseAll(); }
    int AddChild(Editor*, CCoordSubset*) override
    {
        // The container starts empty; whoever asked for the child puts its page in.
        children.push_back(std::make_unique<CContainer>(u"Page"_s, this));
        return static_cast<int>(children.size()) - 1;
    }
    int FindChildIndex(int templateId) const override
    {
        for (std::size_t i = 0; i < children.size(); ++i)
            for (Editor* e : children[i]->GetEditors())
                if (e->GetTemplateId() == templateId)
                    return static_cast<int>(i);
        return -1;
    }
    CContainer* GetChildWindow(int index) const override
    {
        // A bad index gives null, which DestroyChild relies on to do nothing.
        return index >= 0 && index < static_cast<int>(children.size()) ? children[static_cast<std::size_t>(index)].get()
                                                                       : nullptr;
    }
    void ShowChild(int, bool) override { ++shown; }
    void DestroyChild(int index) override
    {
        CContainer* child = GetChildWindow(index);
        if (!child)
            return;
        // Sent while the container and its pages still exist, since observers may reach into them;
        // the erase then deletes the container and moves later children down by one.
        child->FireEvent(child, evClosing, kMsgDestroy);
        children.erase(children.begin() + index);
    }
    void CloseAll()
    {
        // Closes from the back and reads the size afresh each time, so the index is valid even if
        // closing one child removes others.
        while (!children.empty())
            DestroyChild(static_cast<int>(children.size()) - 1);
    }
    std::vector<std::unique_ptr<CContainer>> children;
    int shown = 0;
};

// The other holder of the edited file answers the status question with
// the scripted result and status.
class CScriptedHub : public Hub {
public:
    int NotifyIfRegistered(CBaseKVI*, const SHubKey&, CBaseRequest& request) override
    {
        // The code is filled in even when result is 0, so a page has to look at the result first.
        if (auto* c = dynamic_cast<CodeRequest*>(&request); c && c->GetClass() == CodeRequest::kStatusQuery)
            c->SetCode(code);
        return result;
    }
    int result = 0;
    std::uint16_t code = 0;
};

class EditorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureQtApp();
        RegisterConditionsEditorTemplates();
        InstallSampleEditors();
        InstallConditionsEditors();
        SetLogUIPresenter(&presenter);
        // If the log cannot be opened, the fatal failure in SetUp keeps the test body from
        // running.
        ASSERT_TRUE(CLogger::Instance().OpenAt(m_dir.File("porosa.LOG"), m_dir.File("porosa.INI")));
    }
    void TearDown() override
    {
        frame.CloseAll();
        ui::ProcessEvents();
        SetLogUIPresenter(nullptr);
        CLogger::Instance().Shutdown();
        // The registry is global; without this, sets registered by one test would be found by the
        // next.
        ClearSubsetOptionsRegistry();
    }
    static std::shared_ptr<CSubsetOptions> Flags(const std::vector<std::int32_t>& flags)
    {
        auto set = std::make_shared<CSubsetOptions>();
        for (const std::int32_t id : flags)
            set->SetFieldFlag(id, true);
        return set;
    }
    // Null when the page has no window or lacks the control, so callers check before use.
    static ui::IControl* Control(Editor& e, unsigned id) { return e.GetWnd() ? e.GetWnd()->FindControl(id) : nullptr; }
    static void TypeInto(ui::IWindow* w, unsigned id, const CStr& text)
    {
        ui::IControl* c = w ? w->FindControl(id) : nullptr;
        ASSERT_NE(c, nullptr) << id;
        c->SendFocus(true);
        // Typing stands between gaining and losing the focus because the value is committed on
        // leaving the field.
        c->ReplaceTextAsUser(text);
        c->SendFocus(false);
    }
    static std::string Png(const char* name) { return std::string(POROSA_BUILD_DIR) + "/" + name; }

    // Declared first and so destroyed last, after the objects that may use files in it.
    test::TempDir m_dir{"porosa-condeditors"};
    CBoxPresenter presenter;
    CPagesFrame frame;
    CScriptedHub hub;
};

} // namespace condtest
