/*
 * Extends the pressure grid with buttons that insert, delete, append and clear rows and with one
 * that offers preset surface-area pressures. A click on the latter goes through OnPresets and
 * ChoosePreset to InsertPreset, which merges the chosen set into the table's values, rewrites the
 * table and refreshes the grid.
 */
#include "reports/framework_ui/CReportInterpTableSubEditor.h"

#include <vector>

#include "conditions/CPressureTable.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVFormDialog.h"
#include "forms/CKVRadioField.h"
#include "platform/ui/DialogTemplate.h"
#include "conditions/PressureTableRules.h"

void RegisterSurfaceAreaPresetTemplate()
{
    using RI = CReportInterpTableSubEditor;
    if (ui::FindDialogTemplate(RI::kPresetTemplate))
        return;
    ui::CTemplateBuilder b(RI::kPresetTemplate, 0, u"Surface area pressures"_s);
    b.Radio(RI::kFirstPreset, 0, u"None"_s);
    b.Radio(RI::kFirstPreset + 1, 0, u"Single point: 0.30"_s);
    b.Radio(RI::kFirstPreset + 2, 0, u"Three points: 0.08, 0.14, 0.20"_s);
    b.Radio(RI::kFirstPreset + 3, 0, u"Five points: 0.06 to 0.20"_s);
    b.Radio(RI::kFirstPreset + 4, 0, u"Five points: 0.01 to 0.10 (micropores)"_s);
    b.Ok().Cancel().Register();
}

CReportInterpTableSubEditor::CReportInterpTableSubEditor(CPressureTable* table, CKVBaseView* owner, int kind)
    : CPTable(owner, kGrid, kind, table, kind == kInterpAbsolute ? 3 : 1, false)
{
    // The order matters: SetRowButtons takes the first four by position, and Enable treats index 4
    // as the presets button.
    const unsigned ids[5] = {kInsert, kDelete, kAppend, kClear, kPresets};
    for (int i = 0; i < 5; ++i) {
        m_buttons[i] = new CKVButtonField(ids[i]);
        owner->AddField(m_buttons[i]);
    }
    SetRowButtons(m_buttons[0], m_buttons[1], m_buttons[2], m_buttons[3]);
    m_buttons[4]->AddHandler(evClicked, this, &CReportInterpTableSubEditor::OnPresets);
}

void CReportInterpTableSubEditor::Enable(bool on)
{
    SetReadOnly(!on);
    for (int i = 0; i < 4; ++i)
        m_buttons[i]->Enable(on);
    m_buttons[4]->Enable(on && GetKind() == kInterpRelative);
}

// Merges into a copy of the values. When nothing is inserted, the table and the view's modified
// mark stay untouched, and the first-row value put in for an empty list is not stored.
std::size_t CReportInterpTableSubEditor::InsertPreset(int choice)
{
    CPressureTable* table = GetTable();
    std::vector<double> values;
    for (std::uint16_t i = 0; i < table->GetCount(); ++i)
        values.push_back(table->GetAt(i).ValueAtConst(1));
    // An empty list shows its first row (1e-9): the presets replace it.
    if (values.empty())
        values.push_back(FirstValue());
    const std::size_t inserted = InsertSurfaceAreaPreset(values, choice);
    if (inserted > 0) {
        table->Clear();
        for (double v : values) {
            CPressureData row;
            row.ValueAt(1) = v;
            table->Append(row);
        }
        m_view->SetModified(true);
    }
    Refresh();
    return inserted;
}

bool CReportInterpTableSubEditor::ChoosePreset()
{
    RegisterSurfaceAreaPresetTemplate();
    // Choices count from 0 at kFirstPreset, so 3 is button 11464, the five points from 0.06 to
    // 0.20.
    int choice = 3;
    ui::IWindow* parent = m_view != nullptr ? m_view->GetWnd() : nullptr;
    CMessageFormDlg dialog(parent, kPresetTemplate, false, CStr(), false);
    dialog.AddField(new CKVRadioField(kFirstPreset, kLastPreset, &choice));
    if (!dialog.RunModal())
        return false;
    // The count is dropped: true means that the dialog was accepted, even if no value was
    // inserted.
    InsertPreset(choice);
    return true;
}

int CReportInterpTableSubEditor::OnPresets(zEvent*)
{
    if (GetKind() == kInterpRelative)
        ChoosePreset();
    return 1;
}
