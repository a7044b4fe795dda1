#pragma once
// CSchedStartOrNotDlg: the count-down dialog of a due diagnostic schedule.
// It shows the offer's message (the schedule, its tests and the minutes left
// before they start) under the program's name; OK starts the tests at once,
// Cancel looks at the schedules again, and when the count-down runs out the
// offer starts the tests and closes the dialog. It is modeless and belongs to
// its window.

#include "forms/CKVFormDialog.h"
#include "instrument/CInstrumentSystemBase.h"

class CSchedStartOrNotDlg : public CKVFormDialog, public IScheduledStartView {
public:
    static constexpr int kTemplate = 1250;
    static constexpr unsigned kMessage = 1007;

    CSchedStartOrNotDlg(ui::IWindow* parent, CScheduledStart& start);
    ~CSchedStartOrNotDlg() override;

    bool OnInitDialog() override;
    bool CanAccept() override;
    bool CanCancel() override;
    void CloseView() override;
    CScheduledStart* GetOffer() const { return m_start; }
    static void RegisterTemplate();

private:
    // Lets go of the offer before it is answered (the answer may delete it).
    CScheduledStart* TakeOffer();

    CScheduledStart* m_start;
    CStr m_text;
};

// Shows every due schedule's offer in a count-down dialog under the parent
// (the main window). Does nothing without a window platform.
void InstallScheduledStartDialog(ui::IWindow* parent);
