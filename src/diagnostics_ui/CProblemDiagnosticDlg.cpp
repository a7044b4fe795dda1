/*
 * Lets the user put together a problem report for an instrument and writes it as a zip archive.
 * RunProblemReport loads the stored user texts, runs the dialog modally and saves them only after
 * it was accepted. While it is open the controls hold what is typed; StoreTexts copies that into
 * the data object and the free text before a report is made and before OK goes through. The chosen
 * files live in m_files, and the list box is rebuilt from it after each change, so row numbers
 * equal vector indexes, with one blank row behind the last file.
 */
#include "diagnostics_ui/CProblemDiagnosticDlg.h"

#include "datafiles/CFileSubsystem.h"
#include "diagnostics/CProblemDiagnosticData.h"
#include "forms/CFileFilterList.h"
#include "forms/CFileSelectRules.h"
#include "forms/CFileSelector.h"
#include "foundation/CFormat.h"
#include "foundation/CTimeStamp.h"
#include "foundation/CUserMessage.h"
#include "instrument/CInstConfigBase.h"
#include "instrument/CInstrumentSystemBase.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IWindow.h"

#include <algorithm>

namespace {
enum : int {
    kProbCaption = 39766, kProbFilesLabel = 39767, kProbAdd = 39768, kProbRemove = 39761, kProbRemoveAll = 39769,
    kProbCreate = 39770, kProbChooseTitle = 1613,
};
// The five field labels take 2520 to 2524 (kProbLabelFirst + i), so the free text's label can
// start at 2525 at the earliest.
enum : unsigned { kProbLabelFirst = 2520, kProbLabelFree = 2525, kProbLabelFiles = 2526 };
constexpr int kProbSampleFolderKind = 1;
constexpr int kProbDataFilesText = 1330;
constexpr int kProbReportFolderKind = 17;
constexpr std::int32_t kProbZipFileKind = 37;
} // namespace

void CProblemDiagnosticDlg::RegisterTemplate()
{
    // The constructor calls this for each dialog; the flag makes the second and later calls return
    // without registering again.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    using K = ui::EControlKind;
    ui::CTemplateBuilder b(kTemplate, kProbCaption);
    for (unsigned i = 0; i < 5; ++i) {
        // Label i shows text kFirstLabelText + i and the free text's label follows at + 5, so
        // these six texts must stay consecutive and in the order of kInfoFields.
        b.Static(kProbLabelFirst + i, CProblemDiagnosticData::kFirstLabelText + static_cast<int>(i));
        if (kInfoFields[i] == kDescription)
            b.Add(K::MultiLineEdit, kDescription, 0, CStr(), true);
        else
            b.Edit(kInfoFields[i]);
    }
    b.Static(kProbLabelFree, CProblemDiagnosticData::kFirstLabelText + 5).Add(K::MultiLineEdit, kReportText, 0, CStr(), true);
    b.Static(kProbLabelFiles, kProbFilesLabel).Add(K::ListBox, kFiles, 0, CStr(), true);
    b.Button(kAdd, kProbAdd).Add(K::PushButton, kRemove, kProbRemove, CStr(), true);
    b.Add(K::PushButton, kRemoveAll, kProbRemoveAll, CStr(), true);
    b.Add(K::PushButton, kCreate, kProbCreate, CStr(), true);
    b.Ok().Cancel();
    ui::SDialogTemplate t = b.Get();
    // The widths are set on the finished template, in one place for every control that takes text
    // or lists files, before it is registered.
    for (ui::SControlTemplate& c : t.controls)
        if (c.kind == K::Edit || c.kind == K::MultiLineEdit || c.kind == K::ListBox)
            c.widthChars = 60;
    ui::RegisterDialogTemplate(t);
}

// The base class gets only the template's number; the template itself is registered in the body.
// Data and system are kept as references and must outlive the dialog.
CProblemDiagnosticDlg::CProblemDiagnosticDlg(ui::IWindow* parent, CProblemDiagnosticData& data,
                                             CInstrumentSystemBase& system)
    : CKVFormDialog(parent, kTemplate), m_data(data), m_system(system)
{
    RegisterTemplate();
}

CProblemDiagnosticDlg::~CProblemDiagnosticDlg()
{
    // The controls hold plain pointers to the listeners in m_listeners, which die with the members
    // right after this body. Clearing them first keeps a control from calling a dead listener. An
    // id newly passed to Listen belongs in this list too.
    if (ui::IWindow* w = GetWnd())
        for (unsigned id : {kAdd, kRemove, kRemoveAll, kCreate, kFiles})
            if (ui::IControl* c = w->FindControl(id))
                c->SetListener(nullptr);
}

ui::IControl* CProblemDiagnosticDlg::Control(unsigned id) const
{
    ui::IWindow* w = GetWnd();
    return w ? w->FindControl(id) : nullptr;
}

void CProblemDiagnosticDlg::Listen(unsigned id, std::function<void()> click, std::function<void(int)> select)
{
    // Each listener is allocated on its own, so its address stays valid for the control when the
    // vector grows.
    m_listeners.push_back(std::make_unique<CListener>(std::move(click), std::move(select)));
    if (ui::IControl* c = Control(id))
        c->SetListener(m_listeners.back().get());
}

bool CProblemDiagnosticDlg::OnInitDialog()
{
    const bool ok = CKVFormDialog::OnInitDialog();
    if (!GetWnd())
        return ok;
    // Field i shows user text i; StoreTexts uses the same index for the way back.
    for (int i = 0; i < CProblemDiagnosticData::kTexts; ++i)
        if (ui::IControl* c = Control(kInfoFields[i]))
            c->SetText(m_data.GetUserInfo(i));
    Listen(kAdd, [this] { AddFiles(); });
    Listen(kRemove, [this] { RemoveFile(); });
    Listen(kRemoveAll, [this] { RemoveAllFiles(); });
    Listen(kCreate, [this] { CreateReport(); });
    Listen(kFiles, {}, [this](int) { UpdateButtons(); });
    RefreshList();
    return ok;
}

void CProblemDiagnosticDlg::StoreTexts()
{
    for (int i = 0; i < CProblemDiagnosticData::kTexts; ++i)
        if (ui::IControl* c = Control(kInfoFields[i]))
            m_data.SetUserInfo(i, c->GetText());
    if (ui::IControl* c = Control(kReportText))
        m_reportText = c->GetText();
}

// Refuses nothing: it only takes over the typed texts, so that the Save after RunModal writes
// them.
bool CProblemDiagnosticDlg::CanAccept()
{
    StoreTexts();
    return true;
}

void CProblemDiagnosticDlg::RefreshList()
{
    ui::IControl* list = Control(kFiles);
    if (!list)
        return;
    list->ClearItems();
    for (const std::string& f : m_files)
        list->AddItem(CStr::FromUtf8(f));
    list->AddItem(CStr()); // a blank row to insert at the end
    UpdateButtons();
}

void CProblemDiagnosticDlg::UpdateButtons()
{
    ui::IControl* list = Control(kFiles);
    const int s = list ? list->GetCurSel() : -1;
    // The blank row's index equals the number of files and counts as no file: with 2 files, rows 0
    // and 1 enable the buttons and row 2 greys them.
    const bool onFile = s >= 0 && s < static_cast<int>(m_files.size());
    if (ui::IControl* c = Control(kRemove))
        c->Enable(onFile);
    if (ui::IControl* c = Control(kRemoveAll))
        c->Enable(onFile);
}

void CProblemDiagnosticDlg::AddFiles()
{
    ui::IControl* list = Control(kFiles);
    const int selected = list ? list->GetCurSel() : -1;
    // No selection (-1) becomes row 0, and the blank row gives the end of the list. With X and Y
    // listed and row 1 selected, choosing A and then B gives X, B, A, Y.
    const auto p = static_cast<std::size_t>(std::clamp(selected, 0, static_cast<int>(m_files.size())));
    SFileSelectParams params(3);
    params.LoadTitle(kProbChooseTitle);
    params.SetFilePattern(CStr(u"*.SMP"));
    params.SetMultiSelect(true);
    params.SetMustExist(true);
    CFileSelectorInfo* settings = nullptr;
    CFileSubsystem* fs = GetFileSubsystem();
    if (fs && fs->HasDirectoryKind(kProbSampleFolderKind))
        settings = &fs->GetSelectorInfo(kProbSampleFolderKind);
    CFileSelector selector(params, CFileSpec(), settings, 0, CStr(), GetWnd());
    // The samples under their name ("Data files"), then everything else.
    CFileFilterList& filters = selector.GetRules().GetFilters();
    filters.Clear();
    filters.Add(CStr(kProbDataFilesText), params.filePattern);
    selector.AddAllFilesFilter();
    if (!selector.Run())
        return;
    // Each chosen file goes in at the same row, so the last chosen ends up first.
    for (const CStr& chosen : selector.GetResults())
        m_files.insert(m_files.begin() + static_cast<std::ptrdiff_t>(p), chosen.ToUtf8());
    RefreshList();
}

void CProblemDiagnosticDlg::RemoveFile()
{
    ui::IControl* list = Control(kFiles);
    const int s = list ? list->GetCurSel() : -1;
    if (m_files.empty() || s < 0 || s >= static_cast<int>(m_files.size()))
        return;
    m_files.erase(m_files.begin() + s);
    RefreshList();
    // The same row number now holds the file that followed the removed one, or the blank row when
    // the last file went.
    if (list)
        list->SetCurSel(s);
    // RefreshList set the buttons before the row was selected again, so they are set once more for
    // the final selection.
    UpdateButtons();
}

void CProblemDiagnosticDlg::RemoveAllFiles()
{
    if (m_files.empty())
        return;
    m_files.clear();
    RefreshList();
    if (ui::IControl* list = Control(kFiles))
        list->SetCurSel(0);
    UpdateButtons();
}

void CProblemDiagnosticDlg::CreateReport()
{
    // The archive is made from m_data and m_reportText, not from the controls, so the typed texts
    // must be taken over first.
    StoreTexts();
    const auto config = m_system.GetConfig();
    const CTimeStamp now;
    // tm_year counts from 1900 and tm_mon from 0, hence the corrections. Without a configuration
    // the name is made with an empty serial.
    const CStr name = DefaultProblemReportName(config ? config->GetSerial() : CStr(), now.ToTm().tm_year + 1900,
                                               now.ToTm().tm_mon + 1, now.ToTm().tm_mday);
    CFileSubsystem* fs = GetFileSubsystem();
    CFileSelectorInfo* settings = fs && fs->HasDirectoryKind(kProbReportFolderKind) ? &fs->GetSelectorInfo(kProbReportFolderKind)
                                                                                 : nullptr;
    CFileSpec start(name);
    // Folder and name are joined as they stand, so the folder has to bring its own closing
    // separator.
    if (settings)
        start.Assign(CStr::FromUtf8(settings->GetFolder().ToUtf8() + name.ToUtf8()));
    SFileSelectParams params(2);
    params.SetFilePattern(CStr(u"*.zip"));
    CFileSelector selector(params, start, settings, 0, CStr(), GetWnd());
    selector.AddFileTypeFilter(kProbZipFileKind);
    if (!selector.Run())
        return;
    const std::string path = selector.GetSelectedFile().ToUtf8();
    // The description and the free text are read back into their fields afterwards; user text 1 is
    // the description, by the order of kInfoFields.
    m_lastResult = CreateProblemReport(m_system, m_data, m_files, m_reportText, path);
    // What was archived is what the fields show now (line ends made LF).
    if (ui::IControl* c = Control(kDescription))
        c->SetText(m_data.GetUserInfo(1));
    if (ui::IControl* c = Control(kReportText))
        c->SetText(m_reportText);
    const CStr shownPath = CStr::FromUtf8(path);
    // After a failure only the error is shown; the lists of refused and missing files are not
    // looked at.
    if (!m_lastResult.ok) {
        CUserMessage::ShowError((FormatFromResource(kTextFailed) % shownPath % CStr::FromUtf8(m_lastResult.error)).Str());
        return;
    }
    if (!m_lastResult.refused.empty()) {
        std::string list;
        for (const std::string& r : m_lastResult.refused)
            list += r + "\r\n";
        CUserMessage::PostNotice((FormatFromResource(kTextCredentialsLeftOut) % CStr::FromUtf8(list)).Str());
    }
    // A complete archive is not announced: the dialog stays open for the
    // next one, and only what went wrong or was left out is said.
    const int entries = static_cast<int>(m_lastResult.entries.size());
    // Independent of the notice above: one report can post both.
    if (!m_lastResult.missing.empty()) {
        std::string list;
        for (const std::string& m : m_lastResult.missing)
            list += m + "\r\n";
        CUserMessage::PostNotice(
            (FormatFromResource(kTextWrittenWithout) % shownPath % entries % CStr::FromUtf8(list)).Str());
    }
}

void RunProblemReport(CInstrumentSystemBase& system)
{
    const auto config = system.GetConfig();
    if (!config)
        return;
    // Read from the file each time: what a cancelled dialog typed is gone.
    CProblemDiagnosticData data(config->GetProbDiagFileSpec());
    CProblemDiagnosticDlg dialog(nullptr, data, system);
    // Creating a report also stores the typed texts, but only in this local object, so Cancel
    // leaves the file unchanged even after a report.
    if (dialog.RunModal())
        data.Save();
}
