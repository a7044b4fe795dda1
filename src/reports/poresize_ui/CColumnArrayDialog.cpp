/*
 * Registers the six-combo column dialog on first use and holds the replaceable runner through
 * which RunColumnDialog shows it.
 */
#include "reports/poresize_ui/CColumnArrayDialog.h"

#include "platform/ui/DialogTemplate.h"

namespace poresize_ui {

void RegisterColumnDialogTemplate()
{
    if (ui::FindDialogTemplate(kColumnDialogTemplate))
        return;
    ui::CTemplateBuilder b(kColumnDialogTemplate, 0, u"Tabular Report Columns"_s);
    for (unsigned i = 0; i < 6; ++i)
        b.Static(0, 0, CStr::FromUtf8("Column " + std::to_string(i + 1) + ":"))
            .Add(ui::EControlKind::ComboBox, kFirstColumnCombo + i, 0, CStr(), true);
    b.Ok().Cancel();
    b.Register();
}

ColumnDialogRunner& ColumnDialogRun()
{
    // Stays empty until a caller assigns it; RunColumnDialog then uses the dialog's own modal run.
    static ColumnDialogRunner run;
    return run;
}

} // namespace poresize_ui
