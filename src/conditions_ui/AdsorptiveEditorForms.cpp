/*
 * Declares the dialog templates of the adsorptive editors in code. One function builds the
 * variants of the adsorptive form from two switches, and another builds the gas-mixture dialog;
 * registration then runs them all once, together with the saturation-pressure table template. The
 * control numbers are the contract with the editor, which looks controls up by number and skips
 * many of the fields whose control a form lacks. A number changed here must therefore be changed
 * there too.
 */
#include "conditions_ui/AdsorptiveEditorForms.h"

#include "conditions_ui/PSatTableEditor.h"
#include "foundation/CStr.h"
#include "platform/ui/DialogTemplate.h"

namespace {

using ui::CTemplateBuilder;
using ui::EControlKind;

// Adds a caption, its edit field and, when unit is not 0, an empty text that can show the unit.
// With unit 0 the row has no third control.
void AdsRow(CTemplateBuilder& b, unsigned label, const char16_t* caption, unsigned edit, unsigned unit = 0)
{
    b.Static(label, 0, CStr(caption));
    b.Edit(edit);
    if (unit)
        b.Add(EControlKind::Static, unit, 0, CStr(), true);
}

// One adsorptive form; `properties` adds the compressibility and
// vapor-pressure-equation controls, `mixture` the dilution and gas-mixture
// controls.
void AdsorptiveForm(int id, bool properties, bool mixture)
{
    CTemplateBuilder b(id, 0, u"Adsorptive properties"_s);
    b.Static(131, 0, u"Description:"_s);
    // The adsorptive's description: typed here, or taken with the values of
    // the listed file chosen.
    b.Add(EControlKind::ComboBox, 130, 0, CStr(), true).Editable().Width(20);
    // The controls from here down to the dosing group are on every variant, so the editor can
    // count on them, as it does for the area field 102.
    AdsRow(b, 115, u"Adsorptive:", 114);
    b.Button(119, 0, u"Saturation pressure table..."_s);
    b.Check(116, 0, u"Supercritical (no saturation pressure)"_s);
    AdsRow(b, 112, u"Maximum manifold pressure:", 111, 113);
    AdsRow(b, 123, u"Hard-sphere diameter:", 122, 124);
    AdsRow(b, 103, u"Cross-sectional area:", 102, 104);
    AdsRow(b, 133, u"Molecular weight:", 132);
    AdsRow(b, 108, u"Mass-flow gas factor:", 107);
    AdsRow(b, 152, u"Thermal conductivity:", 153);
    b.Group(135, 0, u"Dosing"_s);
    // The numbers must stay consecutive and in the order of EDosingMode: the editor binds the
    // range starting at 140 to the stored mode, and 143 pairs with kDosingVapor, which is 3.
    const struct {
        unsigned id;
        const char16_t* caption;
    } modes[] = {{140, u"Standard"}, {141, u"Fast"}, {142, u"Fixed dose"}, {143, u"Vapor"}, {144, u"Gas mixture"}};
    for (const auto& m : modes) {
        b.Radio(m.id, 0, CStr(m.caption));
        b.InGroup(135);
    }
    b.Check(100, 0, u"Dose option 1"_s).InGroup(135);
    b.Check(120, 0, u"Dose option 2"_s).InGroup(135);
    b.Check(101, 0, u"Vapor temperature below the standard range"_s).InGroup(135);
    b.Static(126, 0, u"Vapor temperature:"_s).InGroup(135);
    b.Edit(125).InGroup(135);
    b.Add(EControlKind::Static, 127, 0, CStr(), true).InGroup(135);
    // Forms built without this block have no controls 150 or 172, so the editor creates neither
    // the radio pair for the compressibility source nor the one for the vapor-pressure relation.
    if (properties) {
        b.Group(136, 0, u"Compressibility"_s);
        b.Radio(150, 0, u"Gas-property table"_s).InGroup(136);
        b.Radio(151, 0, u"Non-ideality factor"_s).InGroup(136);
        b.Check(109, 0, u"Adsorbed-phase correction"_s).InGroup(136);
        b.Static(128, 3364).InGroup(136);
        b.Add(EControlKind::Static, 129, 0, CStr(), true).InGroup(136);
        b.Button(110, 0, u"Import..."_s).InGroup(136);
        b.Add(EControlKind::PushButton, 121, 0, u"Export..."_s, true).InGroup(136);
        AdsRow(b, 118, u"Non-ideality factor:", 117);
        AdsRow(b, 106, u"Density conversion factor:", 105);
        b.Static(170, 0, u"Vapor pressure:"_s);
        b.Radio(172, 0, u"From the saturation pressure table"_s);
        b.Radio(173, 0, u"From the equation"_s);
        b.Static(175, 0, u"ln P = A - B / (T + C)"_s);
        AdsRow(b, 176, u"A:", 177);
        AdsRow(b, 178, u"B:", 179);
        AdsRow(b, 180, u"C:", 181);
        AdsRow(b, 182, u"Lowest temperature:", 183, 184);
        AdsRow(b, 185, u"Highest temperature:", 186, 187);
    }
    b.Check(169, 0, u"Vapor"_s);
    // The editor tests for check box 160 before it makes the component combos; without this block
    // it holds no component gases.
    if (mixture) {
        b.Static(161, 3363).Wrap();
        b.Check(160, 0, u"Diluted"_s);
        AdsRow(b, 163, u"Active gas concentration:", 162, 164);
        b.Static(166, 0, u"Carrier gas:"_s);
        b.Add(EControlKind::ComboBox, 165, 0, CStr(), true);
        b.Static(168, 0, u"Active gas:"_s);
        b.Add(EControlKind::ComboBox, 167, 0, CStr(), true);
        b.Button(11439, 0, u"Gas mixture..."_s);
    }
    b.Register();
}

void GasMixtureForm()
{
    CTemplateBuilder b(adsorptiveforms::kGasMixture, 0, u"Gas mixture"_s);
    // Three number ranges run side by side, so row i is found by adding i: row 2 has combo 102,
    // percentage 107 and percent sign 112. More than five rows would make the ranges overlap.
    for (unsigned i = 0; i < 5; ++i) {
        b.Add(EControlKind::ComboBox, 100 + i);
        b.Edit(105 + i);
        b.Add(EControlKind::Static, 110 + i, 0, u"%"_s, true);
    }
    b.Static(115, 0, u"The percentages do not add up to 100."_s);
    b.Static(116, 0, u"*"_s);
    b.Static(118, 3247);
    b.Static(117, 0, u"**"_s);
    b.Static(119, 3248);
    b.Ok().Cancel();
    b.Register();
}

} // namespace

void RegisterAdsorptiveEditorTemplates()
{
    // The initializer of a local static runs once, on the first call. Editors can therefore call
    // this function each time they open without registering a template twice.
    static const bool registered = [] {
        AdsorptiveForm(adsorptiveforms::kPlain, false, false);
        AdsorptiveForm(adsorptiveforms::kModelProperties, true, true);
        AdsorptiveForm(adsorptiveforms::kModelDosing, false, true);
        AdsorptiveForm(adsorptiveforms::kModelDefault, false, true);
        AdsorptiveForm(adsorptiveforms::kModelSimple, false, false);
        AdsorptiveForm(adsorptiveforms::kModelFlag1029, true, true);
        AdsorptiveForm(adsorptiveforms::kOptionSwitch11, false, false);
        GasMixtureForm();
        RegisterPsatTableTemplate();
        return true;
    }();
    (void)registered;
}
