/*
 * Describes the conditions forms in code and registers them as dialog templates. The Ce helpers
 * each append a block of controls to a builder, and RegisterConditionsEditorTemplates() combines
 * these blocks into one template per form id, so a change in a helper reaches each form that uses
 * it. The control ids are repeated across forms but have to stay distinct within one. Two helpers
 * for open pages stand apart from this: a status query sent through the hub and a layout pass for
 * a page that has outgrown its frame.
 */
#include "conditions_ui/ConditionsEditorSupport.h"

#include "datafiles/CodeRequest.h"
#include "forms/CContainer.h"
#include "forms/Editor.h"
#include "platform/ui/DialogTemplate.h"

namespace {

using ui::CTemplateBuilder;
using ui::EControlKind;

// Label, edit and unit text on one row.
void CeRow(CTemplateBuilder& b, unsigned label, const char16_t* caption, unsigned edit, unsigned unit)
{
    b.Static(label, 0, CStr(caption));
    // Room for the widest value these rows show (999.00000 in the volume
    // increment's five decimals) without cutting digits off.
    b.Edit(edit).Width(10);
    // A unit id of 0 leaves the unit text out, as for the dose amount and the maximum decants.
    // Otherwise the control starts empty, since the template holds no unit name.
    if (unit)
        b.Add(EControlKind::Static, unit, 0, CStr(), true);
}

// Id 2163 is Append here but Reset in CeDoseList(), so these two blocks must not be put on the
// same form.
void CeRowButtons(CTemplateBuilder& b)
{
    b.Button(2162, 0, u"Insert"_s);
    b.Add(EControlKind::PushButton, 2164, 0, u"Delete"_s, true);
    b.Add(EControlKind::PushButton, 2163, 0, u"Append"_s, true);
    b.Add(EControlKind::PushButton, 2160, 0, u"Clear"_s, true);
}

// The two tolerance rows use the same ids as those the kPressureOptions1047 form adds directly,
// because that form has neither the low-pressure dose nor the volume increment.
void CeFixedDose(CTemplateBuilder& b)
{
    b.Check(11621, 0, u"Low-pressure dose"_s);
    CeRow(b, 11620, u"Dose:", 11622, 11623);
    b.Check(11624, 0, u"Maximum volume increment"_s);
    CeRow(b, 11619, u"Increment:", 11625, 11626);
    CeRow(b, 11630, u"Absolute pressure tolerance:", 11627, 11631);
    CeRow(b, 11633, u"Relative pressure tolerance:", 11632, 11634);
}

void CeDelay(CTemplateBuilder& b)
{
    // The page names the relative pressure in the user's symbols later; the
    // caption here makes the layout leave room for that label.
    b.Static(11605, 6208);
    b.Edit(11604);
    b.Add(EControlKind::Static, 11606, 0, CStr(), true);
}

// The decants row is optional: the pressure options forms with a range group pass true, the dosing
// form passes false and has no control 11638.
void CeRangeGroup(CTemplateBuilder& b, bool decants)
{
    b.Check(11635, 0, u"Range dosing"_s);
    CeRow(b, 11647, u"Range dose:", 11636, 11637);
    if (decants)
        CeRow(b, 11639, u"Maximum decants:", 11638, 0);
    b.Static(11640, 0, u"Dosing range"_s);
    CeRow(b, 11642, u"Minimum:", 11641, 11643);
    CeRow(b, 11645, u"Maximum:", 11644, 11646);
}

void CeDoseList(CTemplateBuilder& b)
{
    b.Static(11650, 0, u"Dosing entries"_s);
    b.Add(EControlKind::Static, 11653, 0, CStr());
    b.Add(EControlKind::Static, 11654, 0, CStr(), true);
    b.Add(EControlKind::ListBox, 11651);
    b.Button(11655, 0, u"Add..."_s);
    b.Add(EControlKind::PushButton, 11652, 0, u"Edit..."_s, true);
    b.Add(EControlKind::PushButton, 2163, 0, u"Reset"_s, true);
    b.Add(EControlKind::PushButton, 11657, 0, u"Delete"_s, true);
}

// The full set adds the buttons for target pressures and pressure options. The table forms pass
// false and carry the target grid themselves.
void CePageButtons(CTemplateBuilder& b, bool full)
{
    if (full) {
        b.Button(11505, 0, u"Target pressures..."_s);
        b.Add(EControlKind::PushButton, 11506, 0, u"Pressure options..."_s, true);
        b.Add(EControlKind::PushButton, 11507, 0, u"Dosing..."_s, true);
    } else {
        b.Button(11507, 0, u"Dosing..."_s);
    }
    b.Button(11510, 0, u"Preparation..."_s);
    b.Add(EControlKind::PushButton, 11511, 0, u"Free space..."_s, true);
    b.Add(EControlKind::PushButton, 11512, 0, u"Po and T..."_s, true);
    b.Button(11513, 0, u"Equilibration..."_s);
    b.Add(EControlKind::PushButton, 11514, 0, u"Backfill..."_s, true);
}

// The file combo's id is a parameter because it differs by form: 11502 on the full editor, 11478
// on the table forms.
void CeConditionsHead(CTemplateBuilder& b, unsigned fileCombo)
{
    b.Static(11501, 0, u"Conditions from file:"_s);
    b.Add(EControlKind::ComboBox, fileCombo, 0, CStr(), true);
    b.Static(129, 0, u"Adsorptive:"_s);
    // Typing a name here renames the conditions' adsorptive.
    b.Add(EControlKind::ComboBox, 130, 0, CStr(), true).Editable();
    b.Add(EControlKind::PushButton, 12672, 0, u"Edit..."_s, true);
    b.Check(11515, 0, u"Absolute pressures"_s);
    // The conditions' second flag changes nothing the analysis does: the
    // form offers no box for it (the editors make its field only where
    // the box exists); it is kept in the file and listed as it is.
}

// Registers the template with its grid widened to show the target columns.
void CeRegisterWideGrid(const CTemplateBuilder& b, unsigned gridId, int widthChars)
{
    // The width is set on the finished description, so it has to be changed before the template is
    // registered. An id that matches no control leaves the layout as built.
    ui::SDialogTemplate t = b.Get();
    for (ui::SControlTemplate& c : t.controls)
        if (c.id == gridId)
            c.widthChars = widthChars;
    ui::RegisterDialogTemplate(t);
}

// The three table forms get the same controls and differ only in their template id.
void CePtEditor(int id)
{
    CTemplateBuilder b(id, 0, u"Analysis conditions"_s);
    CeConditionsHead(b, 11478);
    b.Static(11551, 0, u"Target pressures"_s);
    b.Add(EControlKind::Grid, 1479);
    CeRowButtons(b);
    CePageButtons(b, false);
    CeRegisterWideGrid(b, 1479, 100);
}

} // namespace

void RegisterConditionsEditorTemplates()
{
    // The initializer of a function-local static runs once, even when several threads arrive
    // together, so the first call registers all the forms and later calls skip the block.
    static const bool registered = [] {
        {
            CTemplateBuilder b(condforms::kFullEditor, 0, u"Analysis conditions"_s);
            CeConditionsHead(b, 11502);
            b.Radio(11503, 0, u"By target table"_s);
            b.Add(EControlKind::RadioButton, 11504, 0, u"By dosing"_s, true);
            CePageButtons(b, true);
            b.Register();
        }
        CePtEditor(condforms::kTableEditor);
        CePtEditor(condforms::kTableEditor1047);
        CePtEditor(condforms::kTableEditor1041);
        {
            CTemplateBuilder b(condforms::kTargetTable, 0, u"Target pressures"_s);
            b.Add(EControlKind::Grid, 1479);
            CeRowButtons(b);
            CeRegisterWideGrid(b, 1479, 100);
        }
        {
            CTemplateBuilder b(condforms::kPressureOptions, 0, u"Pressure options"_s);
            CeFixedDose(b);
            CeDelay(b);
            CeRangeGroup(b, true);
            b.Register();
        }
        {
            CTemplateBuilder b(condforms::kPressureOptionsShort, 0, u"Pressure options"_s);
            CeFixedDose(b);
            CeDelay(b);
            b.Register();
        }
        {
            CTemplateBuilder b(condforms::kPressureOptions1047, 0, u"Pressure options"_s);
            CeRow(b, 11630, u"Absolute pressure tolerance:", 11627, 11631);
            CeRow(b, 11633, u"Relative pressure tolerance:", 11632, 11634);
            CeDelay(b);
            CeRangeGroup(b, true);
            b.Register();
        }
        // Both dosing forms share the entry list and the fixed-dose block; only kDosingRange gets
        // the range group as well.
        for (int id : {condforms::kDosingList, condforms::kDosingRange}) {
            CTemplateBuilder b(id, 0, u"Dosing"_s);
            CeDoseList(b);
            CeFixedDose(b);
            if (id == condforms::kDosingRange)
                CeRangeGroup(b, false);
            b.Register();
        }
        {
            // The entry dialog holds the rows for both dose kinds, increment and amount, next to
            // the radio buttons that choose between them. Its title is left empty in the template.
            CTemplateBuilder b(condforms::kDoseEntry, 0, CStr());
            CeRow(b, 11660, u"Pressure:", 11661, 11662);
            b.Radio(11663, 0, u"Dose by increment"_s);
            b.Add(EControlKind::RadioButton, 11664, 0, u"Dose by amount"_s, true);
            CeRow(b, 11668, u"Dose increment:", 11665, 11666);
            CeRow(b, 11670, u"Dose amount:", 11667, 0);
            b.Ok().Cancel();
            b.Register();
        }
        {
            CTemplateBuilder b(condforms::kEquilibrationTable, 0, u"Equilibration"_s);
            b.Add(EControlKind::Grid, 11700);
            CeRowButtons(b);
            CeDelay(b);
            b.Register();
        }
        {
            CTemplateBuilder b(condforms::kEquilibrationSingle, 0, u"Equilibration"_s);
            b.Radio(11607, 0, u"Equilibration interval"_s);
            b.Add(EControlKind::RadioButton, 11608, 0, u"Second method"_s, true);
            CeRow(b, 11602, u"Interval:", 11601, 11603);
            CeDelay(b);
            b.Register();
        }
        {
            // The prompt's text control 2017 is created empty, so the template itself carries no
            // message.
            CTemplateBuilder b(condforms::kSealPrompt, 0, CStr());
            b.Add(EControlKind::Static, 2017, 0, CStr());
            b.Ok().Cancel();
            b.Register();
        }
        return true;
    }();
    (void)registered;
}

int AskDocumentState(Hub* hub, CBaseKVI* asker, const SHubKey& key, std::uint16_t& code)
{
    // Cleared first, so that the caller gets a defined code of 0 even when there is no hub or the
    // key is null and nobody is asked.
    code = 0;
    if (!hub || key.IsNull())
        return 0;
    CodeRequest request(0, CodeRequest::kStatusQuery);
    const int result = hub->NotifyIfRegistered(asker, key, request);
    // The request object carries the answer back: it is passed to the hub, and its code is read
    // only after the call returns. The code is copied whatever the result is, so callers need the
    // result to tell whether somebody answered.
    code = request.GetCode();
    return result;
}

void FitHostToPage(Editor& page)
{
    ui::IWindow* window = page.GetWnd();
    CContainer* host = page.GetHost();
    // Only a page whose host sits inside another container can be laid out again. A page without a
    // host or parent, or one whose window is missing or hidden, is left alone.
    CContainer* parent = host ? host->GetParentContainer() : nullptr;
    if (!window || !parent || !window->IsVisible())
        return;
    const ui::SSize least = window->GetMinimumSize();
    const ui::SRect client = window->GetClientRect();
    // Both directions must fit for the frame to stay as it is. A page that needs 420 by 300 in a
    // client area of 400 by 320 is too wide, so it is laid out again although its height fits.
    if (least.cx <= client.Width() && least.cy <= client.Height())
        return;
    // LayoutChild() takes an index, so the host is looked up among the parent's children by
    // pointer. The loop ends at the first null child, and if the host is not found nothing
    // changes.
    for (int i = 0; CContainer* child = parent->GetChildWindow(i); ++i)
        if (child == host) {
            parent->LayoutChild(i);
            return;
        }
}
