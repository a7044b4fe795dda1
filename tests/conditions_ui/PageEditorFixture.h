/*
 * Tests derive from this fixture, get a conditions object from NewConditions, open a page on it
 * with host as the frame, then drive and read the page by control id. The helpers look controls up
 * through Control and check its result for null. Registered options outlive the fixture object, so
 * TearDown has to empty their registry.
 */
#pragma once
// Widget tests of the analysis-conditions pages: a stand-alone conditions
// file with the field flags of a test, a document frame to host the pages,
// and typing and clicking as the user.

#include "conditions/CGasAdsAnalysisCond.h"
#include "datafiles/CSubsetOptions.h"
#include "datafiles/TestParts.h"
#include "forms/CContainer.h"
#include "platform/ui/Windows.h"
#include "support/QtTestApp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace test {

class PageEditorTest : public DocumentHostTest {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        DocumentHostTest::SetUp();
    }
    void TearDown() override
    {
        // Events still queued run first, while the registry and the base fixture's state are still
        // there.
        ui::ProcessEvents();
        ClearSubsetOptionsRegistry();
        DocumentHostTest::TearDown();
    }
    std::unique_ptr<CGasAdsAnalysisCond> NewConditions(const std::vector<std::int32_t>& flags)
    {
        auto set = std::make_shared<CSubsetOptions>();
        for (std::int32_t id : flags)
            set->SetFieldFlag(id, true);
        // The counter gives each call its own name, page-flags-1.ANC then page-flags-2.ANC, so two
        // conditions in one test keep separate flags.
        const std::string name = "page-flags-" + std::to_string(++m_sets) + ".ANC";
        RegisterSubsetOptions(CStr::FromUtf8(name), set);
        auto cond = std::make_unique<CGasAdsAnalysisCond>(&m_manager, Path(name.c_str()), accessvalue::kEdit);
        cond->UseSubsetOptions(CStr::FromUtf8(name));
        return cond;
    }
    static ui::IControl* Control(ui::IWindow* w, unsigned id) { return w ? w->FindControl(id) : nullptr; }
    static void TypeInto(ui::IWindow* w, unsigned id, const char16_t* text)
    {
        ui::IControl* c = Control(w, id);
        // A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_NE(c, nullptr) << id;
        c->SendFocus(true);
        c->ReplaceTextAsUser(CStr(text));
        // Losing the focus commits the typed text.
        c->SendFocus(false);
    }
    static void ClickOn(ui::IWindow* w, unsigned id)
    {
        ui::IControl* c = Control(w, id);
        ASSERT_NE(c, nullptr) << id;
        c->Click();
    }
    static bool Visible(ui::IWindow* w, unsigned id)
    {
        ui::IControl* c = Control(w, id);
        // A missing control also gives false, so false alone does not prove that the control
        // exists.
        return c && c->IsVisible();
    }
    static bool Enabled(ui::IWindow* w, unsigned id)
    {
        ui::IControl* c = Control(w, id);
        return c && c->IsEnabled();
    }
    static bool Checked(ui::IWindow* w, unsigned id)
    {
        ui::IControl* c = Control(w, id);
        return c && c->GetCheck() == 1;
    }
    static std::string Png(const char* name) { return std::string(POROSA_BUILD_DIR) + "/" + name; }

    CContainer host{u"Conditions"_s};
    int m_sets = 0;
};

} // namespace test
