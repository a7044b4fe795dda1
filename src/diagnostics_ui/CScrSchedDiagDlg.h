#pragma once
// CScrSchedDiagDlg: the dialog (template 1320) in which a service user edits
// a unit's diagnostic schedule: which frequency is shown (monthly, weekly,
// daily, once), the weekday and day of the month, the daily window of the
// shown frequency as two times of day, its list of service-test script
// files (description, information number, whether it needs confirmation;
// always one blank row last), and whether to ask before a test that needs
// confirmation, with how many minutes the question waits.
//
// The dialog changes the schedule in place; switching the frequency keeps
// the previous one's edits in memory. OK stores the shown entry's controls
// and clears every handled mark; saving or dropping the edits is the
// caller's (the instrument system reloads the file after Cancel).

#include "forms/CKVFormDialog.h"
#include "platform/ui/CCallbackControlListener.h"
#include "platform/ui/IControl.h"

#include <functional>
#include <memory>
#include <vector>

class CScrScheduleDiagnosticData;
class QTimeEdit;

class CScrSchedDiagDlg : public CKVFormDialog {
public:
    static constexpr int kTemplate = 1320;
    enum : unsigned {
        kMonthly = 2334, kWeekly = 2335, kDaily = 2336, kOnce = 2337,
        kWeekday = 2338, kDayOfMonth = 2339, kStart = 2340, kEnd = 2341, kScript = 2342,
        kAdd = 2343, kRemove = 2344, kClear = 2345, kMinutes = 2347, kAskFirst = 2348, kList = 2349,
    };
    static constexpr int kTextClearQuestion = 2389;
    static constexpr int kTextBadTime = 39774;

    CScrSchedDiagDlg(ui::IWindow* parent, CScrScheduleDiagnosticData& data, const CStr& templateFolder,
                     const CStr& scriptPattern);
    ~CScrSchedDiagDlg() override;
    static void RegisterTemplate();

    bool OnInitDialog() override;
    bool CanAccept() override;

    // The field callbacks (public for the tests).
    void OnFrequencyChanged(int frequency);
    void AddTest();
    void RemoveTest();
    void ClearTests();
    void OnAskFirstChanged();
    void OnPromptMinutesChanged();
    void RefreshList();
    void UpdateButtons();
    int GetShownFrequency() const { return m_shownFreq; }

    // Where AddTest takes a file when the script combo offers none (the
    // browse dialog; tests give their own).
    using FileChooser = std::function<CStr()>;
    void SetFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }

    // "HH:MM:SS" (or "HH:MM") to seconds of the day; -1 when it is not a
    // time of day.
    static int ParseTimeOfDay(const CStr& text);
    static CStr FormatTimeOfDay(std::int64_t time);
    // The time pickers that stand in the places of fields 2340 and 2341
    // (0 start, 1 end); none before the window exists.
    QTimeEdit* GetTimePicker(int which) const;

private:
    using CListener = ui::CCallbackControlListener;
    ui::IControl* Control(unsigned id) const;
    void Listen(unsigned id, std::function<void()> click, std::function<void(int)> select = {});
    void LoadShownEntry();
    // Stores the two times of the shown entry (each only when valid); false
    // when one is not a time of day.
    bool StoreTimes();
    int SelectedRow() const;
    void SelectRow(int row);
    void FillScriptCombo();
    void MakeTimePickers();

    CScrScheduleDiagnosticData& m_data;
    CStr m_templateFolder;
    CStr m_pattern;
    int m_shownFreq;
    std::vector<CStr> m_scripts; // full paths behind the script combo's items
    FileChooser m_chooser;
    std::vector<std::unique_ptr<CListener>> m_listeners;
    QTimeEdit* m_pickers[2] = {nullptr, nullptr};
};

// Edits the schedule modally; true after OK.
bool EditDiagnosticSchedule(CScrScheduleDiagnosticData& data);
