/*
 * Builds the options form of the reference isotherm report, entirely in the constructor, with each
 * field bound to a member of the report.
 */
#include "reports/isotherm_ui/CManuIsothermEditor.h"

#include "datafiles/CFileSpec.h"
#include "forms/CKVCheckField.h"
#include "reports/isotherm/CManuIsothermReport.h"
#include "reports/isotherm_ui/IsothermOptionFields.h"

using namespace isoeditors;

CManuIsothermEditor::CManuIsothermEditor(int templateId, CManuIsothermReport& type, CContainer* host)
    : CKVIEditor(templateId, host, &type, nullptr, CFileSpec())
{
    PushUndoState();
    auto* first = new CKVCheckField(11451, Switch(type.blocks[0]));
    AddField(first);
    SetPreferredFirstField(first);
    auto* second = new CKVCheckField(11452, Switch(type.blocks[1]));
    AddField(second);
    auto* scale = new CBoundedField(11455, &type.scale, 9, 4, 10.0, 2000.0, 11456, 11457);
    AddField(scale);
    // Follows the creation of both fields because it links the two objects. Only blocks[1] has a
    // value to govern; the other switches stand alone.
    second->EnableWhenChecked(scale);
    AddField(new CKVCheckField(11453, Switch(type.blocks[2])));
    AddField(new CKVCheckField(11454, Switch(type.blocks[3])));
    AddField(new CKVCheckField(11460, Switch(type.drawDataSets)));
    FinishOptionsEditor(*this);
}
