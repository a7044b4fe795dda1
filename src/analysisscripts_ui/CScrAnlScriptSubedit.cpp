/*
 * Shows a script as a list with one row per step plus a blank last row, and turns button clicks,
 * double-clicks and the list's move keys into changes of the script. An action works from the
 * selected row, lets the script make or refuse the change, and on success calls Changed, which
 * rebuilds the list, selects a row and marks the form modified. Selecting a row runs
 * UpdateControls, which sets the buttons and detail text for that step. The snapshot pushed at
 * construction is popped in the destructor, so a cancelling form must restore it before this
 * object goes.
 */
#include "analysisscripts_ui/CScrAnlScriptSubedit.h"

#include "analysisscripts/CScrAnlScript.h"
#include "analysisscripts_ui/CScrAnlSelStep.h"
#include "forms/CKVButtonField.h"
#include "datafiles/CDocumentHost.h"
#include "datafiles/CFileSpec.h"
#include "datafiles/SScriptFlavour.h"
#include "forms/CKVStaticField.h"
#include "foundation/CFormat.h"
#include "sample_ui/CScrSimpleSampleEditor.h"
#include "scripttest/CScrAnalysisCond.h"
#include "scripttest/ScrTextIds.h"
#include "foundation/CUserMessage.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"

namespace {

constexpr std::uint32_t kBlockColour = 0x00FF0000; // blue, 0x00BBGGRR
constexpr int kTextClearQuestion = 2387;
constexpr int kTextEdit = 2164;
constexpr int kTextView = 2165;
constexpr int kTextImportInsideBlock = 2562;
constexpr int kTextImportDiffers = 2563;
constexpr int kTextImportUnreadable = 2564;
constexpr int kTextImportTitle = 2082;
constexpr std::int32_t kStepSourceFolderKind = 3; // the script folder

} // namespace

// Selects the row first because Move works on the selection, not on an index. A key other than
// kKeyUp counts as down, and the result is 1 only when the step moved.
int CScrStepsListCtrl::OnMoveEntry(int key, int index)
{
    m_owner.SelectRow(index);
    return m_owner.Move(key == kKeyUp) ? 1 : 0;
}

CScrAnlScriptSubedit::CScrAnlScriptSubedit(CKVBaseView* form, CScrAnlScript& script, bool editable)
    : CSubEditor(form), m_form(form), m_script(script), m_editable(editable)
{
    // The owning form restores this on Cancel.
    m_script.PushSnapshot();
    auto button = [&](unsigned id, auto action) {
        auto* b = new CKVButtonField(id);
        AddField(b);
        b->AddCallback(evClicked, this, [action](zEvent*) {
            action();
            return 0;
        });
    };
    button(kInsert, [this] { Insert(); });
    button(kEdit, [this] { EditSelected(); });
    button(kDelete, [this] { DeleteSelected(); });
    button(kClear, [this] {
        CUserMessage question;
        question.AskYesNoId(kTextClearQuestion);
        if (question.IsYes()) {
            m_script.SetDefaults();
            Changed(0);
        }
    });
    button(kCopy, [this] { CopySelected(); });
    button(kImport, [this] { Import(); });
    button(kMoveUp, [this] { Move(true); });
    button(kMoveDown, [this] { Move(false); });
    m_list = new CScrStepsListCtrl(form, kList, *this);
    form->AddSubEditor(m_list);
    // Choosing a step only looks at it; the buttons mark the form changed
    // when they change the script.
    m_list->GetListField()->StopNotifyingOwner();
    m_list->GetListField()->AddCallback(evSelChanged, this, [this](zEvent*) {
        UpdateControls();
        return 0;
    });
    // The blank last row has index GetStepCount(), so a double-click there inserts at the end.
    // With three steps, rows 0 to 2 open the editor and row 3 inserts.
    m_list->GetListField()->AddCallback(evDoubleClicked, this, [this](zEvent*) {
        if (GetSelectedRow() >= m_script.GetStepCount())
            Insert();
        else
            EditSelected();
        return 0;
    });
    m_detailField = new CKVStaticField(kDetail);
    AddField(m_detailField);
}

CScrAnlScriptSubedit::~CScrAnlScriptSubedit()
{
    m_script.PopSnapshot();
}

void CScrAnlScriptSubedit::Refresh()
{
    Fill(GetSelectedRow() < 0 ? 0 : GetSelectedRow());
}

int CScrAnlScriptSubedit::GetRowCount() const
{
    return m_script.GetStepCount() + 1;
}

CStr CScrAnlScriptSubedit::GetRowText(int row) const
{
    return row >= 0 && row < m_script.GetStepCount() ? m_script.GetRowText(static_cast<std::size_t>(row)) : CStr();
}

void CScrAnlScriptSubedit::Fill(int select)
{
    m_list->ResetContent();
    // One row more than there are steps is filled, so GetStep is also asked for the index just
    // past the end, and the null test gives that row colour 0.
    for (int row = 0; row < GetRowCount(); ++row) {
        const CScrAnlStep* step = m_script.GetStep(static_cast<std::size_t>(row));
        const std::uint32_t colour = step && step->IsBlockStep() ? kBlockColour : 0;
        m_list->InsertItem(row, row < m_script.GetStepCount() ? GetRowText(row) : CStr(u" "), row, false, colour);
    }
    // Keeps the wanted row inside the list, since callers may pass a row that a change has
    // removed. With three steps the rows are 0 to 3, so 7 becomes 3 and -1 becomes 0.
    SelectRow(std::min(std::max(select, 0), GetRowCount() - 1));
}

void CScrAnlScriptSubedit::SelectRow(int row)
{
    m_list->GetListField()->SetSelection(row, true);
    UpdateControls();
}

int CScrAnlScriptSubedit::GetSelectedRow() const
{
    return m_list->GetListField()->GetSelection();
}

// No selection, like the blank last row, means the end of the script. With three steps, row 1
// gives 1, while row 3 and -1 both give 3.
std::size_t CScrAnlScriptSubedit::InsertPosition() const
{
    const int row = GetSelectedRow();
    return row < 0 || row > m_script.GetStepCount() ? m_script.GetStepCount() : static_cast<std::size_t>(row);
}

void CScrAnlScriptSubedit::Changed(int select)
{
    Fill(select);
    m_form->SetModified(true);
}

void CScrAnlScriptSubedit::UpdateControls()
{
    // No selection is handled as the blank last row, where there is no step to edit, delete or
    // copy.
    int a = GetSelectedRow();
    if (a < 0)
        a = m_script.GetStepCount();
    const CScrAnlStep* step = m_script.GetStep(static_cast<std::size_t>(a));
    auto enable = [this](unsigned id, bool on) {
        if (!m_form->EnableField(id, on))
            m_form->EnableControl(id, on);
    };
    if (ui::IWindow* w = m_form->GetWnd())
        if (ui::IControl* c = w->FindControl(kEdit))
            c->SetText(CStr(m_editable ? kTextEdit : kTextView));
    enable(kInsert, m_editable);
    enable(kImport, m_editable);
    // Does not depend on m_editable: on a read-only form the same button shows the step and is
    // labelled with kTextView.
    enable(kEdit, step && step->HasEditor() && step->HasEditorRunner());
    enable(kDelete, m_editable && step);
    enable(kClear, m_editable);
    enable(kCopy, m_editable && step && m_script.CanCopy(static_cast<std::size_t>(a)));
    m_detail = step ? step->GetDetailText() : CStr(u" ");
    if (ui::IWindow* w = m_form->GetWnd())
        if (ui::IControl* c = w->FindControl(kDetail))
            c->SetText(m_detail);
}

bool CScrAnlScriptSubedit::Insert()
{
    if (!m_editable)
        return false;
    RegisterSelStepTemplate();
    CScrAnlSelStep chooser(m_form->GetWnd(), m_script, InsertPosition());
    if (!chooser.RunModal())
        return false;
    return InsertKind(chooser.GetChosenKind());
}

bool CScrAnlScriptSubedit::InsertKind(std::uint16_t kind)
{
    const std::size_t position = InsertPosition();
    std::unique_ptr<CScrAnlStep> step = m_script.CreateStep(kind);
    if (!step)
        return false;
    // The step is edited before it joins the script. When the editor returns false, the unique_ptr
    // drops the step and neither the script nor the list has changed.
    if (step->HasEditor() && step->HasEditorRunner()
        && !step->Edit(m_form->GetWnd(), true, m_script.GetRecordSet(), true, m_script.GetSteps(), position))
        return false;
    m_script.InsertNewStep(std::move(step), position);
    // Selects the row after the new step, so inserts made one after another keep their order. A
    // step inserted at 2 leaves row 3 selected.
    Changed(static_cast<int>(position) + 1);
    return true;
}

bool CScrAnlScriptSubedit::EditSelected()
{
    const int row = GetSelectedRow();
    CScrAnlStep* step = row >= 0 ? m_script.GetStep(static_cast<std::size_t>(row)) : nullptr;
    if (!step || !step->HasEditor())
        return false;
    if (!step->Edit(m_form->GetWnd(), m_editable, m_script.GetRecordSet(), false, m_script.GetSteps(),
                    static_cast<std::size_t>(row)))
        return false;
    Changed(row);
    return true;
}

bool CScrAnlScriptSubedit::DeleteSelected()
{
    const int row = GetSelectedRow();
    if (!m_editable || row < 0 || row >= m_script.GetStepCount())
        return false;
    std::size_t first = 0, last = 0;
    m_script.DeleteBlockAware(static_cast<std::size_t>(row), first, last);
    Changed(static_cast<int>(last));
    return true;
}

bool CScrAnlScriptSubedit::CopySelected()
{
    const int row = GetSelectedRow();
    if (!m_editable || row < 0 || !m_script.Copy(static_cast<std::size_t>(row)))
        return false;
    Changed(row + 1);
    return true;
}

bool CScrAnlScriptSubedit::Move(bool up)
{
    const int row = GetSelectedRow();
    if (!m_editable || row < 0 || !m_script.MoveStep(static_cast<std::size_t>(row), up))
        return false;
    // The selection follows the step, so repeated clicks carry the same step along: from row 2, up
    // selects 1 and down selects 3.
    Changed(up ? row - 1 : row + 1);
    return true;
}

bool CScrAnlScriptSubedit::Import()
{
    if (!m_editable)
        return false;
    // Checked before the file dialog so that the user does not choose a file in vain. ImportFrom
    // checks again because it can be called directly.
    if (m_script.BlockBalanceBefore(InsertPosition()) != 0) {
        CUserMessage::ShowErrorId(kTextImportInsideBlock);
        return false;
    }
    // Steps come from script-test files and from analysis-script files
    // alike: the dialog lists both kinds, script-test files first.
    const SScriptFlavour& kinds = GetScriptFlavour(m_script.GetFlavour());
    return ImportFrom(ChooseScriptFile(4, kTextImportTitle, scrtext::kSelectLabel, kStepSourceFolderKind,
                                       kinds.ServiceScriptPattern(),
                                       {kinds.ServiceScriptKind(), kinds.AnalysisScriptKind()}));
}

bool CScrAnlScriptSubedit::ImportFrom(const CFileSpec& path)
{
    if (!m_editable || path.IsEmpty())
        return false;
    const std::size_t position = InsertPosition();
    if (m_script.BlockBalanceBefore(position) != 0) {
        CUserMessage::ShowErrorId(kTextImportInsideBlock);
        return false;
    }
    // Analysis-script files and service-test files both hold the
    // conditions section with its script; it is read on its own.
    CScrAnalysisCond source(m_script.GetFlavour(), GetDocumentFileManager(), path, accessvalue::kRead);
    // The tests run left to right, so the script is looked at only once the file exists and the
    // source is valid. A failure names the file and leaves the edited script untouched.
    if (!path.FileExists() || !source.IsValid() || !source.GetLastResult()
        || source.GetScript().HoldsUnreadBytes()) {
        CUserMessage::ShowError(FormatFromResource(kTextImportUnreadable) % path.GetFullPath());
        return false;
    }
    CStr refused;
    // ImportSteps returns 0 on success. kTextImportDiffers comes with the text for its message in
    // refused, and any other value is itself the id of the message to show.
    const int result = m_script.ImportSteps(source.GetScript(), position, refused);
    if (result == kTextImportDiffers) {
        CUserMessage::ShowError(FormatFromResource(kTextImportDiffers) % refused);
        return false;
    }
    if (result != 0) {
        CUserMessage::ShowErrorId(result);
        return false;
    }
    // Selects the row just after the imported steps: three steps imported at 2 leave row 5
    // selected.
    Changed(static_cast<int>(position + source.GetScript().GetStepCount()));
    return true;
}
