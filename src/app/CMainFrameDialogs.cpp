#include "app/CMainFrameDialogs.h"

#include "app/CFileVersionInfo.h"
#include "app/CProfileSettings.h"
#include "datafiles/CFileSpec.h"
#include "forms/CKVDirSelectEditField.h"
#include "forms/CKVStaticField.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVComboBoxField.h"
#include "forms/CKVRadioField.h"
#include "forms/CKVTextEditField.h"
#include "platform/os/CIniFile.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/Windows.h"

#include <algorithm>

namespace {

enum : int {
    kTextChooserCaption = 38872,
    kTextDefaultKindCaption = 2928,
    kTextFirstFamily = 3104,
    kTextBalanceCaption = 38873,
    kTextBalanceFirst = 38874,
    kTextBalanceSecond = 38875,
    kTextBalancePort = 38876,
    kTextBalanceParams = 38877,
    kTextSignalCaption = 38878,
    kTextAboutCaption = 2565,
    kTextFolderCaption = 38921,
    kTextParentFolder = 38922,
    kTextFolderName = 38923,
    kMsgFolderCreated = 3660,
    kMsgFolderNotCreated = 3692,
};

// The build's revision text of the about box (seven characters).
const char16_t* const kRevision = u"0001200";

enum : unsigned { kBalanceFirst = 100, kBalanceSecond = 101, kBalancePort = 102, kBalanceParams = 103 };

const char16_t* const kSignalSection = u"Selective Adsorption";
constexpr int kLimit = 25;

struct SSignalDefault {
    const char16_t* name;
    const char16_t* tag;
    const char16_t* suffix;
    std::uint8_t enabled;
};
constexpr SSignalDefault kSignalDefaults[] = {
    {u"Trigger", u"GC01", u"INJ", 1},          {u"Gas1", u"FIC01", u"PV", 1},
    {u"Gas2", u"FIC02", u"PV", 1},             {u"Gas3", u"FIC03", u"PV", 0},
    {u"Gas4", u"FIC04", u"PV", 0},             {u"Gas5", u"FIC05", u"PV", 0},
    {u"Gas6", u"FIC06", u"PV", 0},             {u"TotalFlow", u"FI09", u"PV", 1},
    {u"TemperatureIn", u"TIC02", u"PV", 1},    {u"TemperatureOut", u"TIA12", u"PV", 1},
    {u"Pressure", u"PIC01", u"PV", 1},         {u"Valve1", u"VRP01", u"STATE", 1},
    {u"Valve2", u"VRP02", u"STATE", 0},        {u"Valve3", u"VRP03", u"STATE", 0},
    {u"Valve4", u"VRP04", u"STATE", 0},        {u"Valve5", u"HB BLOW", u"STATE", 0},
};
constexpr int kSignalCount = static_cast<int>(sizeof(kSignalDefaults) / sizeof(kSignalDefaults[0]));

CProfileSettings& ProgramSettings()
{
    static CProfileSettings settings(CFileSpec(CStr::FromUtf8(os::GetSettingsFile().Path())));
    return settings;
}

ui::IWindow* MainWindowAsParent()
{
    return nullptr;
}

// Splits "tag<separator>suffix" at the separator's first occurrence.
void SplitTag(SSelectiveAdsSignal& signal, const CStr& separator)
{
    if (separator.IsEmpty())
        return;
    const int at = signal.tag.Find(separator);
    if (at < 0)
        return;
    signal.suffix = signal.tag.Mid(at + separator.GetLength());
    signal.tag = signal.tag.Left(at);
}

} // namespace

void RegisterMainFrameDialogTemplates()
{
    ui::CTemplateBuilder(CAboutDlg::kTemplate, kTextAboutCaption)
        .Static(102).Static(101).Static(103).Static(104).Static(105)
        .Ok()
        .Register();
    ui::CTemplateBuilder(CreateDirectoryDlg::kTemplate, kTextFolderCaption)
        .Static(0, kTextParentFolder).Edit(CreateDirectoryDlg::kParent)
        .Static(0, kTextFolderName).Edit(CreateDirectoryDlg::kName)
        .Ok().Cancel()
        .Register();
    {
        // The caption is the chooser's own or the default sample's (a "%s").
        ui::CTemplateBuilder b(CNewSampleTypeChoice::kTemplate, 0, u"%s");
        for (int i = 0; i < CNewSampleTypeChoice::kPlaces; ++i)
            b.Button(CNewSampleTypeChoice::kFirstButton + static_cast<unsigned>(i), kTextFirstFamily + i);
        b.Cancel().Register();
    }
    {
        ui::CTemplateBuilder b(CCommBalanceEditor::kTemplate, kTextBalanceCaption);
        b.Radio(kBalanceFirst, kTextBalanceFirst).Radio(kBalanceSecond, kTextBalanceSecond);
        b.Static(0, kTextBalancePort).Add(ui::EControlKind::ComboBox, kBalancePort);
        b.Static(0, kTextBalanceParams).Edit(kBalanceParams);
        b.Ok().Cancel().Register();
    }
    {
        ui::CTemplateBuilder b(CSelectiveAdsSignalEditor::kTemplate, kTextSignalCaption);
        for (int i = 0; i < kSignalCount; ++i) {
            b.Static(CSelectiveAdsSignalEditor::kFirstName + static_cast<unsigned>(i), 0, kSignalDefaults[i].name);
            b.Edit(CSelectiveAdsSignalEditor::kFirstEdit + static_cast<unsigned>(i));
        }
        b.Ok().Cancel().Register();
    }
}

// ---------------------------------------------------------------- chooser

namespace {

class CChoiceButton : public CKVButtonField {
public:
    CChoiceButton(CNewSampleTypeChoice* owner, unsigned id) : CKVButtonField(id), m_owner(owner) {}
    void OnClicked() override { m_owner->OnChoice(GetControlId()); }

private:
    CNewSampleTypeChoice* m_owner;
};

} // namespace

CNewSampleTypeChoice::CNewSampleTypeChoice(ui::IWindow* parent, bool captionFlag,
                                           const std::vector<std::uint16_t>& templates)
    : CMessageFormDlg(parent, kTemplate, false, CStr(captionFlag ? kTextDefaultKindCaption : kTextChooserCaption)),
      m_templates(templates)
{
    for (std::size_t i = 0; i < m_templates.size() && i < static_cast<std::size_t>(kPlaces); ++i)
        AddField(new CChoiceButton(this, kFirstButton + static_cast<unsigned>(i)));
}

int CNewSampleTypeChoice::ShrunkHeight(int clientHeight, int shown)
{
    return 4 + shown * ((clientHeight - 4) / kPlaces);
}

bool CNewSampleTypeChoice::OnInitDialog()
{
    ui::IWindow* w = GetWnd();
    const int n = static_cast<int>(std::min<std::size_t>(m_templates.size(), kPlaces));
    if (w) {
        // Each offered template's button carries its family's text.
        for (int i = 0; i < n; ++i) {
            const std::uint16_t t = m_templates[static_cast<std::size_t>(i)];
            int text = 0;
            switch (t) {
            case 300: text = 3104; break;
            case 501: text = 3105; break;
            case 625: text = 3106; break;
            case 901: text = 3107; break;
            case 1401: text = 3108; break;
            default: break;
            }
            if (ui::IControl* c = w->FindControl(kFirstButton + static_cast<unsigned>(i)))
                c->SetText(text ? CStr(text) : CStr());
        }
        for (int i = n; i < kPlaces; ++i)
            if (ui::IControl* c = w->FindControl(kFirstButton + static_cast<unsigned>(i)))
                c->Show(false);
        const ui::SRect r = w->GetClientRect();
        m_placesHeight = r.Height();
        if (n != kPlaces) {
            w->Relayout();
            w->Resize(r.Width(), ShrunkHeight(r.Height(), n));
        }
    }
    return CMessageFormDlg::OnInitDialog();
}

void CNewSampleTypeChoice::OnChoice(unsigned controlId)
{
    const std::size_t i = controlId - kFirstButton;
    if (i < m_templates.size()) {
        m_chosen = m_templates[i];
        OnOK();
    }
}

// ---------------------------------------------------------------- balance

CCommBalanceEditor::CCommBalanceEditor(ui::IWindow* parent) : CMessageFormDlg(parent, kTemplate)
{
    CProfileSettings& s = ProgramSettings();
    std::int32_t choice = 0;
    s.ReadIntInSection(CProfileSettings::kPrivate, u"Balances", choice, 0);
    m_choice = choice < 1 ? 0 : 1;
    s.ReadStringInSection(CProfileSettings::kPrivate, u"BalanceParam", m_params, kLimit, u"9600,n,7,2");
    CStr port;
    s.ReadStringInSection(CProfileSettings::kPrivate, u"BalancePort", port, kLimit, u"COM1");
    AddField(new CKVRadioField(kBalanceFirst, kBalanceSecond, &m_choice));
    AddField(new CKVTextEditField(kBalanceParams, &m_params, kLimit));
    m_ports = new CKVComboBoxField(kBalancePort);
    bool found = false;
    const std::vector<CStr> ports = ui::ListSerialPorts();
    for (std::size_t i = 0; i < ports.size(); ++i) {
        const bool match = !found && ports[i] == port;
        found = found || match;
        m_ports->AddItem(ports[i], static_cast<std::int32_t>(i + 1), match);
    }
    if (!found)
        m_ports->AddItem(port, 0, true);
    AddField(m_ports);
}

bool CCommBalanceEditor::CanAccept()
{
    if (!CMessageFormDlg::CanAccept())
        return false;
    CProfileSettings& s = ProgramSettings();
    s.WriteIntInSection(CProfileSettings::kPrivate, u"Balances", m_choice);
    s.WriteStringInSection(CProfileSettings::kPrivate, u"BalanceParam", m_params);
    const int selected = m_ports->GetSelection();
    if (selected >= 0)
        s.WriteStringInSection(CProfileSettings::kPrivate, u"BalancePort", m_ports->GetItemText(selected));
    return true;
}

// ---------------------------------------------------------------- signals

SSelectiveAdsSignals LoadSelectiveAdsSignals()
{
    SSelectiveAdsSignals result;
    CProfileSettings& s = ProgramSettings();
    s.ReadString(kSignalSection, u"SuffixSeparator", result.separator, 128, CStr());
    for (const SSignalDefault& d : kSignalDefaults) {
        SSelectiveAdsSignal signal;
        signal.name = d.name;
        signal.defaultTag = d.tag;
        signal.suffix = d.suffix;
        signal.enabled = d.enabled;
        s.ReadString(kSignalSection, signal.name, signal.tag, 256, signal.defaultTag);
        SplitTag(signal, result.separator);
        result.list.push_back(signal);
    }
    return result;
}

void SaveSelectiveAdsSignals(SSelectiveAdsSignals& loaded)
{
    CProfileSettings& s = ProgramSettings();
    for (SSelectiveAdsSignal& signal : loaded.list) {
        SplitTag(signal, loaded.separator);
        const bool join = !signal.tag.IsEmpty() && !loaded.separator.IsEmpty();
        s.WriteString(kSignalSection, signal.name, join ? signal.tag + loaded.separator + signal.suffix : signal.tag);
    }
}

CSelectiveAdsSignalEditor::CSelectiveAdsSignalEditor(ui::IWindow* parent)
    : CMessageFormDlg(parent, kTemplate), m_signals(LoadSelectiveAdsSignals())
{
    for (std::size_t i = 0; i < m_signals.list.size(); ++i)
        AddField(new CKVTextEditField(kFirstEdit + static_cast<unsigned>(i), &m_signals.list[i].tag, kLimit));
}

bool CSelectiveAdsSignalEditor::CanAccept()
{
    if (!CMessageFormDlg::CanAccept())
        return false;
    SaveSelectiveAdsSignals(m_signals);
    return true;
}

void RunBalanceOptionsDialog()
{
    RegisterMainFrameDialogTemplates();
    CCommBalanceEditor dialog(MainWindowAsParent());
    dialog.RunModal();
}

void RunSelectiveAdsSignalDialog()
{
    RegisterMainFrameDialogTemplates();
    CSelectiveAdsSignalEditor dialog(MainWindowAsParent());
    dialog.RunModal();
}

// ---------------------------------------------------------------- folder

CreateDirectoryDlg::CreateDirectoryDlg(ui::IWindow* parent, const CStr& parentFolder)
    : CMessageFormDlg(parent, kTemplate), m_parent(parentFolder)
{
    AddField(new CKVDirSelectEditField(kParent, &m_parent));
    AddField(new CKVTextEditField(kName, &m_name, 20));
}

CStr CreateDirectoryDlg::GetNewFolder() const
{
    CStr parent = m_parent;
    if (!parent.IsEmpty() && parent.GetAt(parent.GetLength() - 1) != u'/')
        parent += u"/";
    return parent + m_name + u"/";
}

bool CreateDirectoryDlg::CanAccept()
{
    if (!CMessageFormDlg::CanAccept())
        return false;
    CFileSpec folder;
    folder.SetFolder(GetNewFolder());
    const bool made = !m_name.IsEmpty() && CFileSpec(m_parent + u"/").FolderExists() && folder.CreateFolder();
    CUserMessage::ShowError(FormatFromResource(made ? kMsgFolderCreated : kMsgFolderNotCreated) % GetNewFolder());
    return true;
}

// ---------------------------------------------------------------- about

CAboutDlg::CAboutDlg(ui::IWindow* parent) : CMessageFormDlg(parent, kTemplate) {}

bool CAboutDlg::InitializeFields()
{
    CFileVersionInfo version;
    CStr product, company, productVersion, copyright, trademarks;
    if (version.Open()) {
        version.GetString(CFileVersionInfo::kProductName, product, 256);
        version.GetString(CFileVersionInfo::kCompanyName, company, 256);
        version.GetString(CFileVersionInfo::kProductVersion, productVersion, 256);
        version.GetString(CFileVersionInfo::kLegalCopyright, copyright, 256);
        version.GetString(CFileVersionInfo::kLegalTrademarks, trademarks, 256);
    }
    if (ui::IWindow* w = GetWnd()) {
        w->SetTitle(FormatFromResource(kTextAboutCaption) % product);
        const struct {
            unsigned id;
            CStr text;
        } rows[] = {{102, product},
                    {101, company},
                    {103, productVersion + (CFormat("  (%s)") % CStr(kRevision)).Str()},
                    {104, copyright},
                    {105, trademarks}};
        for (const auto& row : rows)
            if (ui::IControl* c = w->FindControl(row.id))
                c->SetText(row.text);
    }
    return CMessageFormDlg::InitializeFields();
}
