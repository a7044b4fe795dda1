#pragma once
// The calibration-monitor wizard: one instrument-side calibration (a
// transducer zero, match or servo-valve calibration) run as a one-record
// instrument script on the analysis script channel, in a child window of
// the unit with an options page and a monitor page.
//
// CWizConfMonType: what differs between calibrations (options, script
// record, pages, texts, reservation); the five types are in CCalTypes.h.
// CWizConfMonWizard: the wizard's states 0 idle, 1 options, 2 running
// (script sent), 3 ended and kept open. Button 0 (2030) starts, button 3
// (2027, then 2032) cancels or closes; buttons 1 and 2 never show.
// Cancelling a running calibration needs a confirmation in a prompt of its
// own (CCalibConfirmCancel): the first press opens it and sends nothing,
// OK in the prompt presses button 3 again, which aborts (script message 9)
// and logs the type's cancel text once.
// CWizConfMon: the controller that binds the wizard to its unit command and
// window.
//
// Restart survival: while a calibration runs the wizard keeps its state and
// options in the unit's settings ("CalMon<subset id>") and counts itself
// for the program's restart entry (BeginRestartResume). A program started
// again while the analyzer still runs the script reopens the wizard in
// state 2 with button 0 disabled; otherwise the wizard starts idle.

#include "calibration/CCalSystem.h"
#include "forms/CKVFormDialog.h"
#include "forms/CWizzardState.h"
#include "instrument/CInstrumentControllerBase.h"
#include "link/CScrStateNotify.h"

#include <cstdint>
#include <memory>
#include <vector>

class CCommManual;
class CInstConfig5130;
class CScrCommTransport;
class CWizConfMonWizard;
class CWizzardView;
class CKVFrameInterface;
namespace NInstLog {
class CInstLogBase;
}

// The prompt that confirms cancelling a running calibration.
class CCalibConfirmCancel {
public:
    static constexpr int kTemplate = 1145;
    static constexpr unsigned kMessageId = 100;
    CCalibConfirmCancel(CWizzardState& wizard, NInstLog::CInstLogBase* log, const CStr& cancelLogText,
                        const CStr& message, const CStr& caption);
    ~CCalibConfirmCancel();
    // True once the user confirmed (the cancel text is then logged); else
    // opens the prompt when none is open, and answers false.
    bool Ask();
    bool IsPromptOpen() const;
    // The open prompt's dialog (null when none is open).
    CKVFormDialog* GetPromptDialog() const { return m_prompt ? m_prompt->GetDialog() : nullptr; }
    // The user's OK in the prompt.
    void Confirm();
    static void RegisterTemplate();

private:
    CWizzardState& m_wizard;   // its button 3 aborts once confirmed
    NInstLog::CInstLogBase* m_log;
    CStr m_cancelLogText;
    CStr m_message;
    CStr m_caption;
    bool m_confirmed = false;
    std::unique_ptr<CModelessOwner> m_prompt;
};

// The context a calibration type works in.
struct SCalTypeContext {
    std::shared_ptr<CInstConfig5130> config;
    CCalSystem* service = nullptr;
    NInstLog::CInstLogBase* log = nullptr;
    CScrCommTransport* script = nullptr;   // the analysis script channel
    CCommManual* manual = nullptr;
};

class CWizConfMonType {
public:
    CWizConfMonType(SCalTypeContext context, const SInstrumentWindowDesc& desc, std::uint16_t subsetType);
    virtual ~CWizConfMonType();

    const SInstrumentWindowDesc& GetDescriptor() const { return m_desc; }
    std::uint16_t GetSubsetType() const { return m_subsetType; }
    const SCalTypeContext& GetContext() const { return m_context; }

    // The script record (opcode, payload) of the calibration.
    virtual std::uint32_t GetOpcode() const = 0;
    virtual std::vector<std::uint8_t> GetPayload() const = 0;
    virtual bool IsAvailable() const = 0;
    virtual int GetCancelLogText() const = 0;   // 0: no confirmation
    virtual bool CanStart() { return true; }
    virtual void Reserve() = 0;
    virtual void Release() = 0;
    // Log event, notice and save of the record when the analyzer reports the end.
    virtual void OnScriptFinished() = 0;
    virtual CKVFrameInterface* CreateOptionsPage(CWizzardView* view) = 0;
    virtual CKVFrameInterface* CreateMonitorPage(CWizzardView* view) = 0;
    // The options for the saved state (one byte a flag), and back.
    virtual std::vector<std::uint8_t> SaveOptions() const { return {}; }
    virtual void LoadOptions(const std::vector<std::uint8_t>&) {}
    virtual void SetDefaults() {}
    // The version of the options' record in the state file, and reading a
    // record of a version: one of a newer version is refused (false, the
    // defaults stay); a type whose layout grew reads its older ones.
    virtual std::uint8_t GetOptionsVersion() const { return 1; }
    virtual bool LoadOptionsOfVersion(std::uint8_t version, const std::vector<std::uint8_t>& options);

    // Confirms the abort of a running script (the prompt when there is a
    // cancel text); true agrees.
    bool ConfirmAbort(CWizConfMonWizard& wizard);
    void DropPrompt() { m_prompt.reset(); }
    CCalibConfirmCancel* GetPrompt() const { return m_prompt.get(); }

protected:
    void Finish(int logText, int noticeText);

    SCalTypeContext m_context;
    SInstrumentWindowDesc m_desc;
    std::uint16_t m_subsetType;
    std::unique_ptr<CCalibConfirmCancel> m_prompt;
};

class CWizConfMonWizard : public CWizzardHandler, public CScrStateNotify {
public:
    enum EState { kIdle = 0, kOptions = 1, kRunning = 2, kEnded = 3 };

    explicit CWizConfMonWizard(std::shared_ptr<CWizConfMonType> type);
    ~CWizConfMonWizard() override;

    void Start() override;
    void Close() override;
    void OnButton(int n) override;
    void OnButton0() override;
    void OnButton3() override;
    CKVFrameInterface* CreatePage(CWizzardView* view) override;
    void OnScriptState(std::int8_t state) override;

    int GetState() const { return m_state; }
    bool IsResumePending() const { return m_resumePending; }
    // Opening the frame finishes a resume (the state is saved again and the
    // observer attached) or starts an idle wizard.
    void OnFrameOpened();
    // The frame goes: the views made on it go with it.
    void DropViews();
    CWizConfMonType& GetType() { return *m_type; }
    // Dies with the wizard (its frame may outlive it by a posted delete).
    std::weak_ptr<bool> GetAliveToken() const { return m_alive; }

private:
    void SaveState() override;
    void SetState(int state);

    std::shared_ptr<CWizConfMonType> m_type;
    int m_state = kIdle;
    bool m_resumePending = false;
    bool m_counted = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

class CWizConfMon : public CInstrumentSimpleController {
public:
    CWizConfMon(std::shared_ptr<CInstConfig5130> config, std::shared_ptr<CWizConfMonType> type);
    ~CWizConfMon() override;
    IInstrumentFrame* CreateFrame() override;
    void UpdateMenuItem(unsigned commandId) override;
    CWizConfMonWizard& GetWizard() { return *m_wizard; }

private:
    std::shared_ptr<CWizConfMonType> m_type;
    std::unique_ptr<CWizConfMonWizard> m_wizard;
};
