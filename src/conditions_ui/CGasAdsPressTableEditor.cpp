/*
 * Builds the pressure-table page and decides which parts of it can be edited. The constructor
 * creates the grid, hands it the four row buttons, sets the pressure mode and only then applies
 * the document's state. Each lock decision asks for that state afresh through AskState, while
 * m_lockState merely records what the opening applied. UpdateAllFields repaints the grid and runs
 * the pressure mode again, so the row buttons are decided anew on each refresh.
 */
#include "conditions_ui/CGasAdsPressTableEditor.h"

#include "conditions/CGasAdsAnalysisCond.h"
#include "conditions_ui/CPTable.h"
#include "conditions_ui/ConditionsEditorSupport.h"
#include "datafiles/CSubsetOptions.h"
#include "forms/CContainer.h"
#include "forms/CKVButtonField.h"

CGasAdsPressTableEditor::CGasAdsPressTableEditor(int templateId, CContainer* host, CPressureTable* table, Hub* hub,
                                                 const CFileSpec& file, CGasAdsAnalysisCond* conditions)
    : CKVIEditor(templateId, host, table, hub, file), m_table(table), m_conditions(conditions)
{
    const bool high = conditions && conditions->GetSubsetOptions().GetFieldFlag(8204);
    m_grid = new CPTable(this, kGridId, conditions ? CPTable::kTarget : CPTable::kPlain, table, 1, high);
    m_grid->SetMinRows(1);
    m_grid->SetDoseColumns(conditions && conditions->GetSubsetOptions().GetFieldFlag(1047));
    if (conditions)
        m_grid->SetAbsolute(conditions->absolutePressure != 0);
    PushUndoState();
    auto button = [this](unsigned id) {
        auto* b = new CKVButtonField(id);
        AddField(b);
        return b;
    };
    m_insert = button(2162);
    m_delete = button(2164);
    m_append = button(2163);
    m_clear = button(2160);
    m_grid->SetRowButtons(m_insert, m_delete, m_append, m_clear);
    InitializeFields();
    if (conditions)
        ApplyPressureMode(conditions->absolutePressure != 0);
    ApplyInitialLocks();
}

CGasAdsPressTableEditor::~CGasAdsPressTableEditor() = default;

int CGasAdsPressTableEditor::AskState(std::uint16_t& code)
{
    return AskDocumentState(m_observer.GetHub(), &m_observer, m_fileKey, code);
}

void CGasAdsPressTableEditor::ApplyInitialLocks()
{
    std::uint16_t code = 0;
    const int result = AskState(code);
    if (result == 0)
        return;
    const std::uint16_t state = result == 2 ? 8 : code;
    m_lockState = state;
    ApplyFieldLocks(state, false);
    // Status 8 is not in this list, so result 2 never reaches the grid. With status 2 the call is
    // still made, and SetGridReadOnly may turn it round under flag 8202.
    if (state == 1 || state == 2 || state == 4)
        SetGridReadOnly(true);
}

void CGasAdsPressTableEditor::SetGridReadOnly(bool readOnly)
{
    // This can only loosen the request: a call with false stays false whatever the status.
    if (m_conditions && m_conditions->GetSubsetOptions().GetFieldFlag(8202)) {
        std::uint16_t code = 0;
        if (AskState(code) != 0 && (code == 2 || code == 32))
            readOnly = false;
    }
    m_grid->SetReadOnly(readOnly);
}

void CGasAdsPressTableEditor::UpdateAllFields()
{
    CKVIEditor::UpdateAllFields();
    if (m_grid)
        m_grid->Refresh();
    if (m_conditions && m_grid)
        ApplyPressureMode(m_conditions->absolutePressure != 0);
}

void CGasAdsPressTableEditor::ApplyPressureMode(bool absolute)
{
    if (absolute != m_grid->IsAbsolute())
        m_grid->SetAbsolute(absolute);
    if (!IsModified() && GetHost())
        GetHost()->UpdateSaveButtons(this);
    // A read-only grid ends the method here, so the row buttons keep the state they have.
    if (m_grid->AreCellsReadOnly())
        return;
    std::uint16_t code = 0;
    if (AskState(code) == 0 || code == 4)
        return;
    for (CKVButtonField* b : {m_insert, m_append, m_clear})
        b->Enable(true);
    // The grid keeps its minimum of one row: delete is off with one row and on with two.
    m_delete->Enable(m_grid->GetRowCount() > m_grid->GetMinRows());
}
