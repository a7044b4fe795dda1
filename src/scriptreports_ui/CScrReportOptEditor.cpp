#include "scriptreports_ui/CScrReportOptEditor.h"

#include "datafiles/CDocumentHost.h"
#include "datafiles/SScriptFlavour.h"
#include "forms/CContainer.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVEditField.h"
#include "foundation/CUserMessage.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "sample_ui/CHostedEditors.h"
#include "sample_ui/CScrSimpleSampleEditor.h"
#include "sample_ui/SampleEditorSupport.h"
#include "scripttest/CScrReportOpt.h"
#include "scripttest/ScrTextIds.h"

#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QScrollBar>

#include <vector>

using ui::EControlKind;

namespace {

constexpr int kDescriptionLength = 41;
constexpr std::int32_t kScriptFolderKind = 3;
constexpr std::uint16_t kDescriptionLockMask = 3;
constexpr std::uint16_t kFileLockMask = 4;
constexpr int kTextClearQuestion = 2388;
constexpr int kTextAppendTitle = 2083;
constexpr int kTextLoadTitle = 2086;
constexpr int kTextSaveTitle = 2089;
constexpr int kTextSaveLabel = 2422;
constexpr int kTextSelectLabel = 2429;

CStr ReportOptionsPattern(std::int32_t flavour)
{
    return flavour == 1 ? CStr(u"*.SRO-067"_s) : CStr(u"*.SRO"_s);
}

// The files whose report set can be taken: report-options files and
// script-test files (their report part).
std::vector<std::int32_t> ReportSourceKinds(std::int32_t flavour)
{
    const SScriptFlavour& kinds = GetScriptFlavour(flavour);
    return {kinds.ReportScriptKind(), kinds.ServiceScriptKind()};
}

// Ctrl+Up / Ctrl+Down of the list reach the list's move operation before
// the list sees the key (which would only move the current line).
class CMoveKeyFilter : public QObject {
public:
    explicit CMoveKeyFilter(CScrRptListField* field) : m_field(field) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (!key->modifiers().testFlag(Qt::ControlModifier)
            || (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down))
            return false;
        m_field->RequestMove(key->key() == Qt::Key_Up);
        return true;
    }

private:
    CScrRptListField* m_field;
};

QListWidget* ListWidget(ui::IControl* control)
{
    return control ? qobject_cast<QListWidget*>(static_cast<QWidget*>(control->GetNativeHandle())) : nullptr;
}

} // namespace

// ---------------------------------------------------------------- list field

CScrRptListField::CScrRptListField(CScrRptList& list, unsigned controlId, bool emptyLastLine)
    : CKVCheckListBoxField(controlId), m_list(list), m_emptyLastLine(emptyLastLine)
{
    AddCallback(evItemChecked, this, [this](zEvent* e) {
        // The click changed the mark; the report follows it.
        if (CScrRpt* report = ReportAt(e->param)) {
            report->SetSelected(IsItemChecked(e->param));
            if (m_changed)
                m_changed();
        } else if (e->param >= 0 && IsItemChecked(e->param)) {
            // The closing line stands for no report and keeps no mark.
            MarkItem(e->param, false);
        }
        return 0;
    });
}

CScrRptListField::~CScrRptListField()
{
    delete static_cast<QObject*>(m_filter);
}

void CScrRptListField::OnAttached()
{
    CKVCheckListBoxField::OnAttached();
    if (QListWidget* list = ListWidget(m_control)) {
        auto* filter = new CMoveKeyFilter(this);
        list->installEventFilter(filter);
        m_filter = filter;
    }
    Fill();
    SetSelection(0, true);
}

void CScrRptListField::Detach()
{
    delete static_cast<QObject*>(m_filter);
    m_filter = nullptr;
    CKVCheckListBoxField::Detach();
}

CScrRpt* CScrRptListField::ReportAt(int line) const
{
    return line >= 0 ? m_list.GetAt(static_cast<std::size_t>(line)) : nullptr;
}

void CScrRptListField::Fill()
{
    ResetContent();
    for (std::size_t i = 0; i < m_list.GetCount(); ++i) {
        const int line = AddString(m_list.GetAt(i)->GetTitle());
        MarkItem(line, m_list.GetAt(i)->IsSelected());
    }
    if (m_emptyLastLine)
        MarkItem(AddString(CStr()), false);
}

void CScrRptListField::Refresh()
{
    const int current = GetSelection();
    QListWidget* widget = ListWidget(m_control);
    const int top = widget ? widget->verticalScrollBar()->value() : 0;
    Fill();
    if (widget && top <= widget->verticalScrollBar()->maximum())
        widget->verticalScrollBar()->setValue(top);
    SetSelection(current >= 0 && current < GetItemCount() ? current : 0, true);
}

void CScrRptListField::ToggleCurrent()
{
    const int line = GetSelection();
    CScrRpt* report = ReportAt(line);
    if (!report)
        return;
    SetCheckAndNotify(line, !report->IsSelected());
}

// ---------------------------------------------------------------- list sub-editor

CScrRptListSubEdit::CScrRptListSubEdit(std::int32_t flavour, CKVBaseView* view, CScrReportOptList& session)
    : CSubEditor(view), m_flavour(flavour), m_session(session)
{
    const std::pair<unsigned, int> buttons[] = {{kAddData, 0}, {kAddSummary, 1}, {kAddLog, 2}, {kEdit, 3},
                                                {kDelete, 4},  {kClear, 5},      {kUp, 6},     {kDown, 7}};
    for (const auto& [id, action] : buttons) {
        if (!HasFormControl(*view, id))
            continue;
        auto* button = new CKVButtonField(id);
        AddField(button);
        button->AddCallback(evClicked, view, [this, action = action](zEvent*) {
            switch (action) {
            case 0: AddDataReport(); break;
            case 1: AddSummaryReport(); break;
            case 2: AddLogReport(); break;
            case 3: EditReport(); break;
            case 4: DeleteReport(); break;
            case 5: ClearReports(); break;
            case 6: MoveUp(); break;
            default: MoveDown(); break;
            }
            return 0;
        });
    }
    m_field = new CScrRptListField(session.GetList(), kList, true);
    AddField(m_field);
    m_field->SetOnChanged([this] { Changed(); });
    m_field->SetOnMove([this](bool up) { return up ? MoveUp() : MoveDown(); });
    m_field->AddCallback(evSelChanged, view, [this](zEvent*) {
        UpdateButtons();
        return 0;
    });
    m_field->AddCallback(evDoubleClicked, view, [this](zEvent*) {
        EditReport();
        return 0;
    });
}

CScrRptListSubEdit::~CScrRptListSubEdit() = default;

ui::IWindow* CScrRptListSubEdit::Window() const
{
    return GetView() ? GetView()->GetWnd() : nullptr;
}

void CScrRptListSubEdit::Changed()
{
    m_session.Store();
    if (GetView())
        GetView()->SetModified(true);
}

std::size_t CScrRptListSubEdit::NewPosition() const
{
    const int line = m_field->GetSelection();
    const std::size_t count = m_session.GetList().GetCount();
    return line >= 0 && static_cast<std::size_t>(line) < count ? static_cast<std::size_t>(line) : count;
}

void CScrRptListSubEdit::Add(std::unique_ptr<CScrRpt> report)
{
    if (!report)
        return;
    if (report->HasEditor() && !report->Edit(Window(), m_session.GetTables()))
        return;
    const std::size_t at = NewPosition();
    if (!m_session.GetList().InsertAt(std::move(report), at))
        return;
    m_field->Refresh();
    Changed();
    UpdateButtons();
}

void CScrRptListSubEdit::AddDataReport()
{
    Add(m_session.GetList().NewReport(CScrRpt::kData));
}

void CScrRptListSubEdit::AddSummaryReport()
{
    Add(m_session.GetList().NewReport(CScrRpt::kSummary));
}

void CScrRptListSubEdit::AddLogReport()
{
    Add(m_session.GetList().NewReport(CScrRpt::kLog));
}

void CScrRptListSubEdit::EditReport()
{
    CScrRpt* report = m_field->ReportAt(m_field->GetSelection());
    if (!report) {
        AddDataReport();
        return;
    }
    if (!report->HasEditor() || !report->Edit(Window(), m_session.GetTables()))
        return;
    m_field->Refresh();
    Changed();
}

void CScrRptListSubEdit::DeleteReport()
{
    const int line = m_field->GetSelection();
    if (!m_field->ReportAt(line))
        return;
    m_session.GetList().RemoveAt(static_cast<std::size_t>(line));
    m_field->Refresh();
    Changed();
    UpdateButtons();
}

void CScrRptListSubEdit::ClearReports()
{
    CUserMessage question;
    ui::IWindow* w = Window();
    question.AskYesNoId(kTextClearQuestion, ui::NativeWidget(w));
    if (!question.IsYes())
        return;
    m_session.GetList().Clear();
    m_field->Refresh();
    Changed();
    UpdateButtons();
}

bool CScrRptListSubEdit::MoveUp()
{
    const int line = m_field->GetSelection();
    if (line < 0 || !m_session.GetList().MoveUp(static_cast<std::size_t>(line)))
        return false;
    m_field->Refresh();
    m_field->SetSelection(line - 1, true);
    Changed();
    UpdateButtons();
    return true;
}

bool CScrRptListSubEdit::MoveDown()
{
    const int line = m_field->GetSelection();
    if (line < 0 || !m_session.GetList().MoveDown(static_cast<std::size_t>(line)))
        return false;
    m_field->Refresh();
    m_field->SetSelection(line + 1, true);
    Changed();
    UpdateButtons();
    return true;
}

void CScrRptListSubEdit::UpdateButtons()
{
    CScrRpt* report = m_field->ReportAt(m_field->GetSelection());
    CKVBaseView* view = GetView();
    if (!view)
        return;
    if (CKVField* edit = FindField(kEdit))
        edit->Enable(report && report->HasEditor());
    if (CKVField* remove = FindField(kDelete))
        remove->Enable(report != nullptr);
}

void CScrRptListSubEdit::InsertReportsFrom(const CScrRptList& other)
{
    m_session.GetList().InsertCopiesFrom(other, NewPosition());
    m_field->Refresh();
    Changed();
    UpdateButtons();
}

CScrRptListSubEdit::CScrRptListSubEdit(std::int32_t flavour, CKVBaseView* view,
                                       std::unique_ptr<CScrReportOptList> session)
    : CScrRptListSubEdit(flavour, view, *session)
{
    m_ownSession = std::move(session);
}

void CScrRptListSubEdit::Refresh()
{
    if (m_ownSession)
        m_ownSession->Reload();
    m_field->Refresh();
    UpdateButtons();
}

// ---------------------------------------------------------------- editor (1124)

CScrReportOptEditor::CScrReportOptEditor(CScrReportOpt* options, CContainer* host)
    : CKVIEditor(kTemplate, host, options, options->GetHub(), options->GetFileSpec()), m_options(options),
      m_session(std::make_unique<CScrReportOptList>(*options))
{
    auto* description = new CKVTextEditField(kDescription, &options->Description(), kDescriptionLength, 0, 0, 0u);
    AddField(description);
    AddLockableField(description, kDescriptionLockMask);
    const std::pair<unsigned, int> buttons[] = {{kLoad, 0}, {kAppend, 1}, {kSaveAs, 2}};
    for (const auto& [id, action] : buttons) {
        if (!HasFormControl(*this, id))
            continue;
        auto* button = new CKVButtonField(id);
        AddField(button);
        if (id != kSaveAs)
            AddLockableField(button, kFileLockMask);
        button->AddCallback(evClicked, this, [this, action = action](zEvent*) {
            switch (action) {
            case 0: OnLoadOptions(); break;
            case 1: OnAppendReports(); break;
            default: OnSaveOptionsAs(); break;
            }
            return 0;
        });
    }
    m_sub = new CScrRptListSubEdit(options->GetFlavour(), this, *m_session);
    InitializeFields();
    m_sub->Refresh();
    // The document's lock state (a running analysis holds the file).
    QueryFieldLocks();
}

CScrReportOptEditor::~CScrReportOptEditor() = default;

bool CScrReportOptEditor::LoadOptions(const CFileSpec& path)
{
    if (path.IsEmpty())
        return false;
    if (!m_options->LoadFrom(path, accessvalue::kRead)) {
        ReportPartFileError(*m_options, path);
        m_session->Reload();
        m_sub->Refresh();
        return false;
    }
    m_session->Reload();
    RefreshHostViews(*this);
    m_sub->Refresh();
    SetModified(true);
    return true;
}

bool CScrReportOptEditor::AppendReports(const CFileSpec& path)
{
    if (path.IsEmpty())
        return false;
    CFileManager* manager = GetDocumentFileManager();
    if (!manager)
        return false;
    CScrReportOpt other(m_options->GetFlavour(), manager, path, accessvalue::kRead);
    if (!other.GetSubsetFile()) {
        ReportPartFileError(other, path);
        return false;
    }
    const CScrReportOptList otherList(other);
    m_sub->InsertReportsFrom(otherList.GetList());
    return true;
}

bool CScrReportOptEditor::SaveOptionsAs(const CFileSpec& path)
{
    if (path.IsEmpty())
        return false;
    if (!m_options->SaveAs(path)) {
        CUserMessage::ShowErrorId(scrtext::kSaveFailed);
        SetModified(true);
        return false;
    }
    return true;
}

bool CScrReportOptEditor::OnLoadOptions()
{
    const CStr pattern = ReportOptionsPattern(m_options->GetFlavour());
    return LoadOptions(ChooseScriptFile(4, kTextLoadTitle, kTextSelectLabel, kScriptFolderKind, pattern,
                                        ReportSourceKinds(m_options->GetFlavour())));
}

bool CScrReportOptEditor::OnAppendReports()
{
    const CStr pattern = ReportOptionsPattern(m_options->GetFlavour());
    return AppendReports(ChooseScriptFile(4, kTextAppendTitle, kTextSelectLabel, kScriptFolderKind, pattern,
                                          ReportSourceKinds(m_options->GetFlavour())));
}

bool CScrReportOptEditor::OnSaveOptionsAs()
{
    const CStr pattern = ReportOptionsPattern(m_options->GetFlavour());
    return SaveOptionsAs(ChooseScriptFile(16, kTextSaveTitle, kTextSaveLabel, kScriptFolderKind, pattern));
}

// ---------------------------------------------------------------- check marks (1254)

CScrReportOptListDialog::CScrReportOptListDialog(ui::IWindow* parent, CScrReportOpt& options)
    : CMessageFormDlg(parent, kTemplate), m_session(options)
{
    RegisterScrReportOptTemplates();
    // The dialog works on its own reading of the list: Cancel drops it, so
    // every mark stays as it was.
    m_field = new CScrRptListField(m_session.GetList(), kList, false);
    AddField(m_field);
}

void CScrReportOptListDialog::OnOK()
{
    CMessageFormDlg::OnOK();
    if (!IsCancelled())
        m_session.Store();
}

// ---------------------------------------------------------------- hooks

int OpenScrReportOptEditor(CScrReportOpt& options, CContainer* parent)
{
    RegisterScrReportOptTemplates();
    if (!parent)
        return 0;
    Editor* raw = CHostedEditors::Adopt(parent, std::make_unique<CScrReportOptEditor>(&options, parent));
    if (!raw)
        return 0;
    parent->SetView(raw);
    return 1;
}

bool RunScrReportOptListDialog(CScrReportOpt& options, ui::IWindow* parent)
{
    CScrReportOptListDialog dialog(parent, options);
    return dialog.RunModal();
}

void RegisterScrReportOptTemplates()
{
    if (ui::FindDialogTemplate(CScrReportOptEditor::kTemplate))
        return;
    {
        using E = CScrReportOptEditor;
        using L = CScrRptListSubEdit;
        ui::CTemplateBuilder b(E::kTemplate, 0, u"Report Options"_s);
        b.Static(1511, 0, u"Description:"_s).Edit(E::kDescription);
        b.Add(EControlKind::CheckList, L::kList);
        b.Button(L::kAddData, 0, u"Add Data Report..."_s);
        b.Button(L::kAddSummary, 0, u"Add Summary..."_s);
        b.Button(L::kAddLog, 0, u"Add Log Report"_s);
        b.Button(L::kEdit, 0, u"Edit..."_s).Button(L::kDelete, 0, u"Delete"_s);
        b.Button(L::kClear, 0, u"Clear All"_s);
        b.Button(L::kUp, 0, u"Move Up"_s).Button(L::kDown, 0, u"Move Down"_s);
        b.Button(E::kLoad, 0, u"Load..."_s).Button(E::kAppend, 0, u"Append..."_s);
        b.Button(E::kSaveAs, 0, u"Save As..."_s);
        b.Register();
    }
    {
        ui::CTemplateBuilder b(CScrReportOptListDialog::kTemplate, 0, u"Reports"_s);
        b.Add(EControlKind::CheckList, CScrReportOptListDialog::kList);
        b.Ok().Cancel().Register();
    }
}

void InstallScrReportOptEditors()
{
    CScrReportOpt::SetEditorOpener(&OpenScrReportOptEditor);
    CScrReportOpt::SetListDialogRunner(&RunScrReportOptListDialog);
    CScrSimpleSampleEditor::SetReportListAdder([](CKVBaseView& form, CScrReportOpt& reports) {
        return static_cast<CSubEditor*>(
            new CScrRptListSubEdit(reports.GetFlavour(), &form, std::make_unique<CScrReportOptList>(reports)));
    });
}
