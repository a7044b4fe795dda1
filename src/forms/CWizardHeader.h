#pragma once
// CWizardHeader: the header of the analysis wizards: one button per port
// that opens the port's sample file, three command buttons that open a
// confirmation prompt for a per-port command, and a button that acts on
// the analysis graph view.
// CAnalysisStatePromptBase: that confirmation prompt (modeless): per port a
// check box (template 1261) or a single question (template 1132).

#include "forms/CKVFormDialog.h"
#include "forms/CWizardFrameBase.h"
#include "foundation/CAnalysisSamplesData.h"

#include <array>
#include <memory>
#include <vector>

class CKVButtonField;
class CKVCheckField;

class CWizardHeader : public CWizardHeaderViewBase {
public:
    static constexpr unsigned kCommandIds[3] = {500, 501, 502};
    static constexpr unsigned kSpareId = 503;
    static constexpr unsigned kFirstPortId = 520;
    static constexpr unsigned kSparePortRowId = 550;
    static constexpr unsigned kPromptButtonId = 551;
    static constexpr int kFirstPortIcon = 2061;

    CWizardHeader(CWizardFrameBase* frame, std::shared_ptr<CInstrumentUnit> unit,
                  std::shared_ptr<CInstrumentEventLog> logTarget);
    ~CWizardHeader() override;

    void ShowStandardPrompt(CAnalysisStateInterface* prompt, std::shared_ptr<CAnalysisPortList> samples);
    void ShowPrompt(CAnalysisStateInterface* prompt, std::shared_ptr<CAnalysisPortList> samples, int icon1,
                    int icon2, int icon3, int caption1, int caption2, int caption3);
    void HidePrompt();
    void SetPromptSource(std::shared_ptr<CAnalysisPortList> samples) { m_samples = std::move(samples); }
    void ClearPromptSource() { m_samples.reset(); }
    void SetPromptObject(CPromptObject* object);
    void ShowPromptButton(bool show);
    void EnableFirstButton(bool enable) { EnableCommand(0, enable); }
    void EnableSecondButton(bool enable) { EnableCommand(1, enable); }
    void EnableThirdButton(bool enable) { EnableCommand(2, enable); }
    void ShowStartPrompt();
    std::shared_ptr<CInstrumentEventLog> GetLogTarget() const { return m_logTarget; }
    std::shared_ptr<CInstrumentUnit> GetUnit() const { return m_unit; }

    void UpdatePortButtons(const CAnalysisPortList& samples);
    // Opens the prompt dialog (closing one that was open); nothing without a
    // prompt interface. A window whose wizard keeps the one prompt of its
    // analysis opens it there instead.
    virtual void OpenPrompt(int mode, int textNumber);
    void ClosePrompt();
    class CAnalysisStatePromptBase* GetPromptDialog() const;
    CKVButtonField* GetPortButton(int port) const;
    CKVButtonField* GetCommandButton(int index) const { return index >= 0 && index < 3 ? m_commands[index] : nullptr; }
    CKVButtonField* GetPromptButton() const { return m_promptButton; }

    int OnPortButton(zEvent* e);
    int OnPromptButton(zEvent* e);
    int OnCommandButton(zEvent* e);

protected:
    // A port button's press (after the prompt dialog closed): opens the
    // port's sample in the screen preview. A window that reports its ports'
    // files its own way shows them so instead.
    virtual void OpenPortSample(int port);

private:
    CKVButtonField* AddHeaderButton(const CStr& caption, unsigned id, int (CWizardHeader::*handler)(zEvent*),
                                    int iconId, double widthFactor);
    void EnableCommand(int index, bool enable);

    CAnalysisStateInterface* m_prompt = nullptr;
    std::shared_ptr<CAnalysisPortList> m_samples;
    CPromptObject* m_promptObject = nullptr;
    std::shared_ptr<CInstrumentUnit> m_unit;
    std::unique_ptr<CModelessOwner> m_promptDialog;
    std::array<CKVButtonField*, 3> m_commands{};
    CKVButtonField* m_promptButton = nullptr;
    std::vector<CKVButtonField*> m_portButtons;
    bool m_portButtonsMade = false;
    CKVButtonField* m_spare = nullptr;
    CKVButtonField* m_sparePortRow = nullptr;
    std::shared_ptr<CInstrumentEventLog> m_logTarget;
};

class CAnalysisStatePromptBase : public CKVFormDialog {
public:
    static constexpr int kPerPortTemplate = 1261;
    static constexpr int kSingleTemplate = 1132;
    static constexpr unsigned kFirstPortCheck = 100;
    static constexpr int kMaxPorts = 6;
    static constexpr unsigned kTextId = 2017;

    CAnalysisStatePromptBase(ui::IWindow* parent, int mode, const CStr& text, CWizardHeader* header,
                             CAnalysisStateInterface* prompt, std::shared_ptr<CAnalysisPortList> samples);
    ~CAnalysisStatePromptBase() override;

    static std::unique_ptr<CModelessOwner> MakeStatePrompt(ui::IWindow* parent, int mode, const CStr& text,
                                                           CWizardHeader* header, CAnalysisStateInterface* prompt,
                                                           std::shared_ptr<CAnalysisPortList> samples);

    bool OnInitDialog() override;
    bool CanAccept() override;
    bool IsPortChoice() const;
    bool AnyPortChosen() const;
    CKVCheckField* GetPortCheck(int port) const
    {
        return port >= 0 && port < kMaxPorts ? m_checks[static_cast<std::size_t>(port)] : nullptr;
    }
    int OnPortChecked(zEvent* e);

private:
    void UpdateOk();
    void LogPortAction(int textNumber, int port);

    CWizardHeader* m_header;
    CAnalysisStateInterface* m_prompt;
    std::shared_ptr<CAnalysisPortList> m_samples;
    std::uint16_t m_dummy = 0;
    int m_mode;
    CStr m_text;
    std::array<CKVCheckField*, kMaxPorts> m_checks{};
};
