#pragma once
// CServiceTestController: binds one service function of an analyzer unit
// (EServiceTestKind) to its menu command and to the window in which it
// runs, and owns the function's wizard, which lives as long as the unit.
// The window (made by the window library through the installed views) shows
// the wizard's page with the unit's instrument log and schematic beside it,
// and under them the script status of the unit's script channel.
//
// Menu rules: the service test (B+7) and the degas service test (B+13)
// need service mode, and the instrument (or, for the degas test, every
// degas port) free or their own wizard active; user diagnostics (B+12)
// need the instrument free (or their wizard active) and at least one
// template of the script flavour in "service/template". The scheduled
// diagnostics' controller has no command: the unit's schedule starts it
// (CServiceTestScheduledRunner).

#include "instrument/CInstrumentControllerBase.h"
#include "instrument/CInstrumentSystemBase.h"
#include "servicetests/CServiceTestWizard.h"

#include "datafiles/CFileSpec.h"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class CInstrumentSystem5130;
class CKVFrameInterface;
class CKVViewFrame;
class CScrStatusFeed;
class CScrWndStatus;
class CSchedDiagWizard;
class CServiceTestController;
class CServiceTestScheduledRunner;

// The window library's views of a service-test window (a frame interface
// made on the frame, as the simple controller's view factories return):
// the header (view choice and the running test's commands), the pages and
// the script status.
struct SServiceTestViewFactories {
    std::function<CKVFrameInterface*(CServiceTestController& controller, CKVViewFrame* frame)> header;
    std::function<CKVFrameInterface*(CServiceTestController& controller, CKVViewFrame* frame)> pages;
    std::function<CKVFrameInterface*(CServiceTestController& controller, CKVViewFrame* frame)> status;
};
void SetServiceTestViewFactories(SServiceTestViewFactories factories);

const SInstrumentWindowDesc& ServiceTestWindowDesc(EServiceTestKind kind);

class CServiceTestController : public CInstrumentSimpleController, public IServiceTestView {
public:
    CServiceTestController(CInstrumentSystem5130& system, EServiceTestKind kind);
    ~CServiceTestController() override;

    EServiceTestKind GetKind() const { return m_kind; }
    CServiceTestWizard& GetWizard() { return *m_wizard; }
    CInstrumentSystem5130& GetUnit() const { return m_unit; }
    CScrWndStatus& GetScriptStatus() { return *m_status; }

    // True when the template folder holds a template of the flavour (looked
    // at again on every menu update).
    bool HasTemplates() const;
    bool IsCommandEnabled() const;
    void UpdateMenuItem(unsigned commandId) override;
    IInstrumentFrame* CreateFrame() override;

    // Expires when the controller goes (the window's views outlive it when
    // the main window destroys them after the unit).
    std::weak_ptr<bool> GetAliveToken() const { return m_alive; }

    // The window's page follows the wizard (the window library sets it).
    void SetPageView(IServiceTestView* view) { m_page = view; }
    void OnWizardStateChanged(int stateId) override;
    void OnButtonsChanged() override;
    void OnWizardClosed() override;
    bool ConfirmAbort(const CStr& text) override;
    bool ConfirmCommand(const CStr& text) override;

private:
    CInstrumentSystem5130& m_unit;
    EServiceTestKind m_kind;
    std::unique_ptr<CScrWndStatus> m_status;
    std::unique_ptr<CScrStatusFeed> m_feed;
    std::unique_ptr<CServiceTestWizard> m_wizard;
    IServiceTestView* m_page = nullptr;
    std::unique_ptr<CServiceTestScheduledRunner> m_runner;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Runs a due schedule's tests: one new sample per test from the template
// of that name, handed to the kind-3 controller's wizard, whose window
// opens. A test whose template is missing still gets its place in the
// list (and counts as skipped there).
class CServiceTestScheduledRunner : public CScheduledTestRunner {
public:
    // The wizard is the controller's own (a scheduled-diagnostics controller's).
    CServiceTestScheduledRunner(CServiceTestController& controller, CSchedDiagWizard& wizard)
        : m_controller(controller), m_wizard(wizard)
    {
    }
    void StartTests(CScheduleDiagnosticData& data, int schedule) override;
    // The schedule command follows the scheduled diagnostics' own rule: a
    // unit free of reservations (or with their wizard running) and a
    // template to schedule.
    bool IsScheduleCommandEnabled() const override { return m_controller.IsCommandEnabled(); }
    // The new samples' paths for the tests (template names as the schedule
    // keeps them: a name, with or without its extension, or a full path).
    std::deque<CFileSpec> PrepareSamples(const std::vector<CStr>& tests, const CStr& resultsFolder);

private:
    CServiceTestController& m_controller;
    CSchedDiagWizard& m_wizard;
};

// The unit's service-test controllers, as the unit's builder keeps them:
// user diagnostics, the service test, the degas service test when the unit
// has degas ports, and the scheduled diagnostics (with the runner the unit's
// schedule starts, installed with SetScheduledTestRunner; it is the last
// element's owner).
std::vector<std::shared_ptr<CInstrumentControllerBase>> MakeServiceTestControllers(CInstrumentSystem5130& system);
