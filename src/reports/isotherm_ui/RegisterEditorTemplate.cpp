/*
 * Registers a copy of the builder's template with each edit field set to editChars; other controls
 * keep their widths.
 */
#include "reports/isotherm_ui/RegisterEditorTemplate.h"

#include "platform/ui/DialogTemplate.h"

void RegisterEditorTemplate(const ui::CTemplateBuilder& builder, int editChars)
{
    ui::SDialogTemplate t = builder.Get();
    for (ui::SControlTemplate& c : t.controls)
        if (c.kind == ui::EControlKind::Edit)
            c.widthChars = editChars;
    ui::RegisterDialogTemplate(t);
}
