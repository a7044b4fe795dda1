#pragma once
// CProblemDiagnosticDlg: the problem-report dialog of a unit. The user fills
// in the unit's five information texts (kept between reports) and a free
// text, chooses sample files to include, and creates the archive; the
// dialog says whether the archive was written, what it holds and what could
// not be read. It stays open after a report, so a second one can follow.

#include "diagnostics/ProblemReportArchive.h"
#include "forms/CKVFormDialog.h"
#include "platform/ui/CCallbackControlListener.h"
#include "platform/ui/IControl.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CInstrumentSystemBase;
class CProblemDiagnosticData;

class CProblemDiagnosticDlg : public CKVFormDialog {
public:
    static constexpr int kTemplate = 1321;
    enum : unsigned {
        kName = 2500, kCompany = 2501, kPhone = 2502, kDescription = 2503, kCreate = 2504, kFiles = 2505,
        kEmail = 2506, kRemove = 2507, kReportText = 2508, kRemoveAll = 2509, kAdd = 2510,
    };
    // The text fields of the five information texts, in their order.
    static constexpr unsigned kInfoFields[5] = {kName, kDescription, kCompany, kPhone, kEmail};
    static constexpr int kTextFailed = 39772;
    static constexpr int kTextWrittenWithout = 39773;
    static constexpr int kTextCredentialsLeftOut = 41784;

    CProblemDiagnosticDlg(ui::IWindow* parent, CProblemDiagnosticData& data, CInstrumentSystemBase& system);
    ~CProblemDiagnosticDlg() override;
    static void RegisterTemplate();

    bool OnInitDialog() override;
    bool CanAccept() override;

    void AddFiles();
    void RemoveFile();
    void RemoveAllFiles();
    void CreateReport();
    void RefreshList();
    void UpdateButtons();

    const std::vector<std::string>& GetFiles() const { return m_files; }
    const SProblemReportResult& GetLastResult() const { return m_lastResult; }
    const CStr& GetReportText() const { return m_reportText; }

private:
    using CListener = ui::CCallbackControlListener;
    ui::IControl* Control(unsigned id) const;
    void Listen(unsigned id, std::function<void()> click, std::function<void(int)> select = {});
    // Takes the typed texts into the data and the free text.
    void StoreTexts();

    CProblemDiagnosticData& m_data;
    CInstrumentSystemBase& m_system;
    std::vector<std::string> m_files;
    CStr m_reportText;
    SProblemReportResult m_lastResult;
    std::vector<std::unique_ptr<CListener>> m_listeners;
};

// The unit's problem-report command: reads the user information from the
// unit's file, shows the dialog, and saves the information after OK or
// leaves the file as it was after Cancel.
void RunProblemReport(CInstrumentSystemBase& system);
