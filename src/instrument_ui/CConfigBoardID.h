#pragma once
// CConfigBoardID: the board identification dialog of the start-up progress
// dialog. Its list names the backplane (text 2345) and the fifteen slots
// (text 2344 with the slot number); the fields show the chosen record:
// version, date code, part number, revision, two labelled values (model and
// serial number of the backplane, base address and block size of a slot)
// and the application information.
//
// The dialog shows the report as it was when it opened (it keeps a copy):
// the start-up exchange may end while the dialog is open.

#include "forms/CKVFormDialog.h"
#include "instrument/CInstInitStartup.h"

#include <array>

class CConfigBoardID : public CKVFormDialog {
public:
    static constexpr int kTemplate = 1160;
    enum : unsigned {
        kList = 1284, kVersion = 1300, kDate = 1304, kPart = 1307, kRevision = 1311, kLabel1 = 1213,
        kValue1 = 1312, kLabel2 = 1315, kValue2 = 1314, kAppInfo = 1316,
    };

    CConfigBoardID(ui::IWindow* parent, const CInstInitStartup& startup);
    bool OnInitDialog() override;
    // Shows entry 0 (the backplane) to 15 (slot 15); other entries change nothing.
    void OnSelect(int entry);
    static void RegisterTemplate();

private:
    int OnListChanged(zEvent* event);
    void Show(unsigned id, const CStr& text);

    std::array<CInstInitStartup::SBoardFields, CInstInitStartup::kSlots + 1> m_fields;
    std::int32_t m_entry = 0;
};

// The progress dialog's board-report button: the board identification
// dialog of the start-up object, modally.
void ShowBoardReport(ui::IWindow* parent, const CInstInitStartup& startup);
