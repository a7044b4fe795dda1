/*
 * Offers the choice between fixed and calculated pore-size intervals for the tabular report, and
 * opens the fixed table's editor and the column dialog. The controls and child dialogs work
 * directly on the report type's own members, so a change is in the report at once. Changes made in
 * any of the three places are passed on through onChanged.
 */
#include "reports/poresize_ui/BJHTabularEditor.h"

#include "forms/CKVButtonField.h"
#include "forms/CKVRadioField.h"
#include "foundation/CFormat.h"
#include "platform/ui/DialogTemplate.h"
#include "reports/poresize/CBJHBaseReportType.h"
#include "reports/poresize_ui/BJHPoreTableEditor.h"
#include "reports/poresize_ui/CColumnArrayDialog.h"

void BJHTabularEditor::RegisterTemplate()
{
    if (ui::FindDialogTemplate(kTemplate))
        return;
    ui::CTemplateBuilder b(kTemplate, 0, u"Tabular Report Options"_s);
    b.Group(100, 0, u"Intervals"_s);
    b.Radio(kFixedTable, 0, u"Fixed pore sizes"_s).InGroup(100);
    b.Radio(kCalculated, 0, u"Calculated intervals"_s).InGroup(100);
    b.Button(kEditTable, 0, u"Fixed Pore Sizes..."_s);
    b.Button(kColumns, 0, u"Columns..."_s);
    b.Register();
}

// The comma expression registers the template before the base class is built with its number. The
// interval choice is copied in the initializer list, before the radio field below is bound to it.
BJHTabularEditor::BJHTabularEditor(CContainer* host, CBJHBaseReportType* type)
    : CPoreSizeEditor((RegisterTemplate(), kTemplate), 0, host, type, type), m_type(type),
      m_savedChoice(type->intervalSource)
{
    SetTitle((CFormat(CStr(type->IsBJHMethod() ? 5251 : 7849)) % type->GetName()).Str());
    auto* intervals = new CKVRadioField(kFixedTable, kCalculated, &type->intervalSource);
    AddField(intervals);
    auto* table = new CKVButtonField(kEditTable);
    AddField(table);
    // The table button must exist before it can be tied to the radio choice.
    intervals->EnableWhenSelected(table, kFixedTable);
    intervals->AddCallback(evClicked, this, [this](zEvent*) {
        if (onChanged)
            onChanged();
        return 0;
    });
    table->AddCallback(evClicked, this, [this](zEvent*) {
        OpenPoreTable();
        return 0;
    });
    auto* columns = new CKVButtonField(kColumns);
    AddField(columns);
    columns->AddCallback(evClicked, this, [this](zEvent*) {
        RunColumns();
        return 0;
    });
    FinishForm();
}

Editor* BJHTabularEditor::OpenPoreTable()
{
    CBJHBaseReportType* type = m_type;
    // The child edits the report's own fixedPoreTable, so the report must outlive it. Its changes
    // are forwarded to whichever onChanged is set at that moment.
    return OpenChild(GetHost(), this, BJHPoreTableEditor::kTemplate,
                     (BJHPoreTableEditor::RegisterTemplate(), BJHPoreTableEditor::kTemplate),
                     [this, type](CContainer* child) -> std::unique_ptr<Editor> {
                         auto editor = std::make_unique<BJHPoreTableEditor>(child, &type->fixedPoreTable, type,
                                                                            static_cast<int>(type->GetTitleId()));
                         editor->onChanged = [this]() {
                             if (onChanged)
                                 onChanged();
                         };
                         return editor;
                     });
}

bool BJHTabularEditor::RunColumns()
{
    // A false result means no accepted change, so the editor is not marked modified and the owner
    // is not told.
    if (!poresize_ui::RunColumnDialog(m_type->columns, m_type->GetName()))
        return false;
    SetModified(true);
    if (onChanged)
        onChanged();
    return true;
}

void BJHTabularEditor::Undo()
{
    // The radio field is bound to this member, so the value is put back first and the fields are
    // then updated from it.
    m_type->intervalSource = m_savedChoice;
    UpdateAllFields();
}
