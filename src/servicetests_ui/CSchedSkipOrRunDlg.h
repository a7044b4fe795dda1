#pragma once
// CSchedSkipOrRunDlg: the question before a scheduled test that needs
// confirmation, under the program's name: the message (1007), OK runs the
// test, Cancel skips it. Nobody answering is the same as Cancel: a one-shot
// timer ends the dialog after the schedule's minutes (at once for 0).

#include "forms/CKVFormDialog.h"

#include <cstdint>
#include <memory>

class QTimer;

class CSchedSkipOrRunDlg : public CKVFormDialog {
public:
    static constexpr int kTemplate = 1250;
    static constexpr unsigned kMessage = 1007;

    CSchedSkipOrRunDlg(ui::IWindow* parent, const CStr& message, std::uint32_t timeoutMs);
    ~CSchedSkipOrRunDlg() override;

    bool OnInitDialog() override;
    // True when the user chose to run the test.
    static bool Ask(const CStr& message, std::uint32_t timeoutMs);
    static void RegisterTemplate();
    // The dialog on screen now (tests answer it), or null.
    static CSchedSkipOrRunDlg* Current();
    bool TimedOut() const { return m_timedOut; }

private:
    CStr m_message;
    std::uint32_t m_timeoutMs;
    std::unique_ptr<QTimer> m_timer;
    bool m_timedOut = false;
};
