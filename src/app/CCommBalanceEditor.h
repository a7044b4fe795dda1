#pragma once
// CCommBalanceEditor: the serial settings of a laboratory balance
// (template 1385), kept in section "private" of the settings file:
// "Balances" (which of the two balance choices, radio buttons 100 and 101;
// stored 0 or 1, values below 1 read as 0 and of 2 or more as 1),
// "BalanceParam" (line parameters, field 103, at most 25 characters) and
// "BalancePort" (combo 102). The port list is the serial ports the platform
// knows when a provider is installed, else "/dev/ttyS0" to "/dev/ttyS18";
// without a stored port the first of the list is offered; a stored port
// that is not in the list is kept and offered as an extra entry. With no
// port at all a note in the dialog (107) says that none was found.

#include "forms/CKVFormDialog.h"
#include "foundation/CStr.h"

#include <functional>
#include <vector>

class CKVComboBoxField;

class CCommBalanceEditor : public CMessageFormDlg {
public:
    static constexpr int kTemplate = 1385;
    static constexpr unsigned kFirstChoiceId = 100;
    static constexpr unsigned kSecondChoiceId = 101;
    static constexpr unsigned kPortId = 102;
    static constexpr unsigned kParamId = 103;
    static constexpr unsigned kNoPortNoteId = 107;
    static constexpr int kMaxText = 25;

    // Reads the settings and builds the fields; RunModal runs it.
    explicit CCommBalanceEditor(ui::IWindow* parent);

    bool OnInitDialog() override;
    bool CanAccept() override;

    // The serial ports offered (null: "/dev/ttyS0" to "/dev/ttyS18").
    using PortListProvider = std::function<std::vector<CStr>()>;
    static void SetPortListProvider(PortListProvider provider);
    static std::vector<CStr> GetPortList();

    int GetChoice() const { return m_choice; }
    const CStr& GetParam() const { return m_param; }
    const CStr& GetPort() const { return m_port; }

private:
    int m_choice = 0;
    CStr m_param;
    CStr m_port;
    CKVComboBoxField* m_portField = nullptr;
};

void RunCommBalanceEditor(ui::IWindow* parent = nullptr);
