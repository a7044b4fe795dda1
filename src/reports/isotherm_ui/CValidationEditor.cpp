/*
 * Binds the validation switches to check boxes that edit them in place, with the size of the
 * switch array deciding how many controls are looked for.
 */
#include "reports/isotherm_ui/CValidationEditor.h"

#include "datafiles/CFileSpec.h"
#include "forms/CKVCheckField.h"
#include "reports/isotherm/CValidationReportType.h"
#include "reports/isotherm_ui/IsothermOptionFields.h"

using namespace isoeditors;

CValidationEditor::CValidationEditor(int templateId, CValidationReportType& type, CContainer* host)
    : CKVIEditor(templateId, host, &type, nullptr, CFileSpec())
{
    PushUndoState();
    for (std::size_t i = 0; i < type.switches.size(); ++i) {
        // Switch 3, for example, looks for control 103.
        const auto id = static_cast<unsigned>(kFirstSwitch + i);
        if (HasControl(*this, id))
            AddField(new CKVCheckField(id, Switch(type.switches[i])));
    }
    FinishOptionsEditor(*this);
}
