/*
 * Carries a balance's serial settings from the settings file through a modal dialog and back. The
 * constructor reads them into members and binds the form fields, OnInitDialog then fills the port
 * combo, and CanAccept writes the members out once the base class agrees. The combo is given no
 * member to work on, so its port text is copied by hand in both directions. The port list comes
 * from a replaceable provider shared by all dialogs.
 */
#include "app/CCommBalanceEditor.h"

#include "app/OptionDialogTemplates.h"
#include "forms/CKVComboBoxField.h"
#include "forms/CKVEditField.h"
#include "forms/CKVRadioField.h"
#include "foundation/CFormat.h"
#include "platform/os/CIniFile.h"

namespace {

constexpr char kSection[] = "private";

CCommBalanceEditor::PortListProvider& Provider()
{
    static CCommBalanceEditor::PortListProvider provider;
    return provider;
}

CStr ReadText(const char* key, const char16_t* def)
{
    // The default stands in only for a missing key; a stored empty text stays empty.
    os::CIniFile& settings = os::GetSettingsFile();
    CStr value = settings.HasKey(kSection, key) ? CStr::FromUtf8(settings.GetString(kSection, key)) : CStr(def);
    return value.GetLength() > CCommBalanceEditor::kMaxText ? value.Left(CCommBalanceEditor::kMaxText) : value;
}

} // namespace

void CCommBalanceEditor::SetPortListProvider(PortListProvider provider)
{
    Provider() = std::move(provider);
}

std::vector<CStr> CCommBalanceEditor::GetPortList()
{
    if (Provider())
        return Provider()();
    // The computer's first nineteen serial lines by their device names.
    constexpr int kLines = 19;
    std::vector<CStr> ports;
    ports.reserve(kLines);
    for (int n = 0; n < kLines; ++n)
        ports.push_back(CFormat(u"/dev/ttyS%d") % n);
    return ports;
}

// The comma expression registers the dialog templates before the base class receives kTemplate;
// the constructor body would be too late for that.
CCommBalanceEditor::CCommBalanceEditor(ui::IWindow* parent)
    : CMessageFormDlg(parent, (RegisterOptionDialogTemplates(), kTemplate))
{
    const std::int64_t stored = os::GetSettingsFile().GetInt(kSection, "Balances", 0);
    m_choice = stored < 1 ? 0 : 1;
    m_param = ReadText("BalanceParam", u"9600,n,7,2");
    // Without a stored port the first serial line the computer has is
    // offered (a name of another system's ports would name no device here).
    m_port = ReadText("BalancePort", u"");
    // Tests for the key, not for an empty text, so a port stored as empty stays empty.
    if (!os::GetSettingsFile().HasKey(kSection, "BalancePort"))
        if (const std::vector<CStr> ports = GetPortList(); !ports.empty())
            m_port = ports.front();
    AddField(new CKVRadioField(kFirstChoiceId, kSecondChoiceId, &m_choice));
    AddField(new CKVTextEditField(kParamId, &m_param, kMaxText));
    m_portField = new CKVComboBoxField(kPortId);
    AddField(m_portField);
}

bool CCommBalanceEditor::OnInitDialog()
{
    const bool ok = CMessageFormDlg::OnInitDialog();
    m_portField->ResetContent();
    const std::vector<CStr> ports = GetPortList();
    int selected = -1;
    for (std::size_t i = 0; i < ports.size(); ++i) {
        // Only the first equal entry matches, so a duplicate name cannot move the selection. Item
        // values run from 1, leaving 0 for the stored port added after the loop.
        const bool match = selected < 0 && ports[i] == m_port;
        const int index = m_portField->AddItem(ports[i], static_cast<std::int32_t>(i + 1), match);
        if (match)
            selected = index;
    }
    if (selected < 0 && !m_port.IsEmpty())
        selected = m_portField->AddItem(m_port, 0, true);
    if (selected >= 0)
        m_portField->SetSelection(selected, false);
    // No serial line on this computer and none stored: the dialog says so
    // beside the empty list.
    ShowControl(kNoPortNoteId, ports.empty() && m_port.IsEmpty());
    return ok;
}

bool CCommBalanceEditor::CanAccept()
{
    if (!CMessageFormDlg::CanAccept())
        return false;
    // With nothing selected, the port read at the start is kept and written back.
    const int selected = m_portField->GetSelection();
    if (selected >= 0)
        m_port = m_portField->GetItemText(selected);
    os::CIniFile& settings = os::GetSettingsFile();
    settings.WriteInt(kSection, "Balances", m_choice);
    settings.WriteString(kSection, "BalanceParam", m_param.ToUtf8());
    settings.WriteString(kSection, "BalancePort", m_port.ToUtf8());
    return true;
}

void RunCommBalanceEditor(ui::IWindow* parent)
{
    CCommBalanceEditor dialog(parent);
    dialog.RunModal();
}
