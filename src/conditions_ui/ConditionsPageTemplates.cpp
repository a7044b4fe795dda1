#include "conditions_ui/ConditionsPageTemplates.h"

#include "platform/ui/DialogTemplate.h"

#include <mutex>

namespace {

using ui::CTemplateBuilder;
using ui::EControlKind;

// A value row: label, edit, unit text.
void CpfRow(CTemplateBuilder& b, unsigned label, const char16_t* caption, unsigned edit, unsigned unit,
             unsigned group = 0)
{
    b.Static(label, 0, CStr(caption));
    if (group)
        b.InGroup(group);
    b.Edit(edit);
    if (group)
        b.InGroup(group);
    if (unit) {
        b.Add(EControlKind::Static, unit, 0, CStr(), true);
        if (group)
            b.InGroup(group);
    }
}

void CpfRadioIn(CTemplateBuilder& b, unsigned id, const char16_t* caption, unsigned group)
{
    b.Radio(id, 0, CStr(caption)).InGroup(group);
}

// The controls every Po/T form shares after its choice buttons.
void CpfPoAndTValues(CTemplateBuilder& b, bool psatTable)
{
    b.Static(11742, 0, u"Po"_s);
    b.Edit(11741);
    b.Add(EControlKind::Static, 11743, 0, CStr(), true);
    b.Add(EControlKind::Static, 11744, 0, CStr(), true);
    CpfRow(b, 11746, u"Bath temperature:", 11745, 11747);
    CpfRow(b, 11749, u"Measurement interval:", 11748, 11750);
    CpfRow(b, 12617, u"Po while the temperature is calculated:", 12618, 12619);
    CpfRow(b, 11776, u"Ambient temperature:", 11777, 11778);
    if (psatTable) {
        b.Static(11740, 0, u"Saturation-pressure gas:"_s);
        b.Add(EControlKind::ComboBox, 11751, 0, CStr(), true);
        // The separate editor's gas name and gas button (hidden, below).
        b.Static(12616);
        b.Add(EControlKind::PushButton, 12615, 0, u"Saturation-pressure gas..."_s, true);
        b.Static(11752);
        b.Add(EControlKind::PushButton, 11754, 0, u"Saturation pressures..."_s, true);
        b.Static(11755);
        b.Static(11756);
        b.Static(11757);
    }
}

// The separate editor's Po and temperature choices with the Po over the
// sample.
void CpfSeparateChoices(CTemplateBuilder& b)
{
    b.Group(12620, 0, u"Po"_s);
    const char16_t* options[] = {u"Measured for each point",
                                 u"Measured over the sample",
                                 u"Measured and adjusted",
                                 u"Measured over the source",
                                 u"Calculated from the saturation-pressure gas",
                                 u"Calculated from the bath temperature",
                                 u"Entered",
                                 u"Measured at an interval"};
    for (unsigned i = 0; i < 8; ++i)
        CpfRadioIn(b, 12600 + i, options[i], 12620);
    b.Group(12621, 0, u"Bath temperature"_s);
    CpfRadioIn(b, 12610, u"Entered", 12621);
    CpfRadioIn(b, 12611, u"Calculated from Po", 12621);
    CpfRow(b, 12612, u"Po over the sample:", 12613, 12614);
}

// A model with the separate Po choice opens the collected data's separate
// editor on whichever of these forms its layout flags give: its choices are
// there too, hidden, and that editor shows them in place of the combined
// ones.
void CpfRegisterCombined(int id, unsigned firstButton, int buttons)
{
    CTemplateBuilder b(id, 0, u"Po and temperature"_s);
    CpfSeparateChoices(b);
    b.Group(11700, 0, u"Po and temperature"_s);
    // The buttons follow each other (one group); each button shows its
    // choice's caption, which the pages also keep in the caption controls
    // 11720 + code (hidden here, as this layout has no room beside them).
    for (int i = 0; i < buttons; ++i)
        CpfRadioIn(b, firstButton + static_cast<unsigned>(i), u"", 11700);
    for (int i = 0; i < buttons; ++i)
        b.Static(11720u + static_cast<unsigned>(i));
    // Names a stored kind none of the buttons stands for (a sample's
    // collected data may hold one); shown only then.
    b.Static(11731).Wrap();
    CpfPoAndTValues(b, true);
    ui::SDialogTemplate t = b.Get();
    for (auto& c : t.controls)
        if ((c.id >= 11720 && c.id <= 11731) || c.id == 12620 || c.id == 12621 || (c.id >= 12612 && c.id <= 12616))
            c.hidden = true;
    ui::RegisterDialogTemplate(t);
}

void CpfRegisterSeparate(int id)
{
    CTemplateBuilder b(id, 0, u"Po and temperature"_s);
    CpfSeparateChoices(b);
    b.Static(11740, 0, u"Saturation-pressure gas:"_s);
    b.Add(EControlKind::ComboBox, 11751, 0, CStr(), true).Editable().Width(24);
    b.Static(12616);
    b.Add(EControlKind::PushButton, 12615, 0, u"Saturation-pressure gas..."_s, true);
    // The gas's name and its saturation-pressure list, for the collected
    // data's separate editor on a model whose gas properties do not give the
    // bath temperature (the conditions' page picks the gas itself instead).
    b.Static(11752);
    b.Add(EControlKind::PushButton, 11754, 0, u"Saturation pressures..."_s, true);
    CpfPoAndTValues(b, false);
    b.Register();
}

void CpfRegisterFreeSpaceOptions(int id, int buttons, bool presets)
{
    CTemplateBuilder b(id, 0, u"Free space"_s);
    b.Group(11520, 0, u"Free space"_s);
    const char16_t* kinds[] = {u"Measure",    u"Measure with preset values", u"Enter",
                               u"Quasi-Halvard", u"Calculate", u"Calculate from a blank",
                               u"Measure (alternate)", u"None"};
    for (int i = 0; i < buttons; ++i)
        CpfRadioIn(b, 11521u + static_cast<unsigned>(i), kinds[i], 11520);
    CpfRow(b, 11530, u"Ambient free space:", 11531, 11532);
    CpfRow(b, 11533, u"Analysis free space:", 11534, 11535);
    b.Check(11536, 0, u"Evacuate"_s);
    CpfRow(b, 11537, u"Evacuation time:", 11540, 11545);
    b.Check(11541, 0, u"Outgas test"_s);
    CpfRow(b, 11542, u"Outgas test duration:", 11543, 11544);
    if (presets) {
        CpfRow(b, 12516, u"Preset evacuation time:", 12517, 12518);
        CpfRow(b, 12519, u"Preset ambient free space:", 12520, 12521);
        CpfRow(b, 12522, u"Preset analysis free space:", 12523, 12524);
    }
    b.Register();
}

void CpfRegisterCollectedFreeSpace(int id, bool classic)
{
    CTemplateBuilder b(id, 0, u"Free space"_s);
    b.Group(99, 0, u"Free space"_s);
    const char16_t* kinds[] = {u"Measured",    u"Measured with preset values", u"Entered",
                               u"Quasi-Halvard", u"Calculated", u"Calculated from a blank",
                               u"Measured (alternate)", u"None"};
    const int buttons = classic ? 8 : 5;
    for (int i = 0; i < buttons; ++i)
        CpfRadioIn(b, 100u + static_cast<unsigned>(i), kinds[i], 99);
    b.Static(115);
    if (classic) {
        CpfRow(b, 113, u"Analysis free space:", 111, 0);
        b.Register();
        return;
    }
    b.Static(116);
    CpfRow(b, 109, u"Ambient free space:", 108, 110);
    CpfRow(b, 112, u"Analysis free space:", 111, 113);
    b.Static(137);
    b.Group(11947, 0, u"Non-ideality"_s);
    CpfRadioIn(b, 11943, u"Gas-property table", 11947);
    CpfRadioIn(b, 11944, u"Non-ideality factor", 11947);
    b.Check(11945, 0, u"Correct the adsorbed phase"_s);
    b.Static(11940);
    b.Add(EControlKind::PushButton, 11941, 0, u"Load table..."_s, true);
    b.Add(EControlKind::PushButton, 11942, 0, u"Export table..."_s, true);
    b.Static(11946);
    CpfRow(b, 119, u"Non-ideality factor:", 118, 0);
    b.Register();
}

void CpfRegisterPrepOptions(int id, bool heating)
{
    CTemplateBuilder b(id, 0, u"Preparation"_s);
    b.Check(11671, 0, u"Fast evacuation"_s);
    CpfRow(b, 11673, u"Evacuation rate:", 11672, 11674);
    CpfRow(b, 11602, u"Evacuation time:", 11601, 11610);
    CpfRow(b, 11676, u"Unrestricted evacuation from:", 11675, 11677);
    CpfRow(b, 11616, u"Vacuum set point:", 11615, 11617);
    b.Check(11611, 0, u"Leak test"_s);
    CpfRow(b, 11613, u"Leak test duration:", 11612, 11614);
    b.Check(11620, 0, u"Backfill between steps"_s);
    if (heating) {
        b.Check(12506, 0, u"Backfill with the preparation gas"_s);
        b.Static(11707, 0, u"Preparation gas:"_s);
        // A typed name renames the preparation gas.
        b.Add(ui::EControlKind::ComboBox, 12507, 0, CStr(), true).Editable().Width(24);
        b.Check(12509, 0, u"Heat the sample"_s);
        CpfRow(b, 203, u"Target temperature:", 204, 205);
        CpfRow(b, 200, u"Ramp rate:", 201, 202);
        CpfRow(b, 227, u"Hold pressure:", 228, 229);
        b.Add(ui::EControlKind::Grid, 102);
        b.Button(2162, 0, u"Insert"_s);
        b.Add(ui::EControlKind::PushButton, 2164, 0, u"Delete"_s, true);
        b.Add(ui::EControlKind::PushButton, 2163, 0, u"Append"_s, true);
        b.Add(ui::EControlKind::PushButton, 2160, 0, u"Clear"_s, true);
        // The static names the elevator choices; their box needs no title
        // of its own.
        b.Static(12673, 0, u"Elevator:"_s);
        b.Group(12510, 0, CStr());
        CpfRadioIn(b, 12511, u"None", 12510);
        CpfRadioIn(b, 12512, u"Raise", 12510);
        CpfRadioIn(b, 12513, u"Lower", 12510);
    }
    b.Register();
}

} // namespace

void RegisterConditionsPageTemplates()
{
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace conditionsforms;
        CpfRegisterCombined(kPoAndTCombined, 11710, 10);
        CpfRegisterCombined(kPoAndTCombinedNoEach, 11710, 10);
        CpfRegisterCombined(kPoAndTCombinedAlt, 11710, 10);
        CpfRegisterCombined(kPoAndTShort, 11762, 9);
        CpfRegisterCombined(kPoAndTCombinedTable, 11710, 10);
        CpfRegisterSeparate(kPoAndTSeparate);
        CpfRegisterFreeSpaceOptions(kFreeSpace, 8, false);
        CpfRegisterFreeSpaceOptions(kFreeSpaceClassic, 5, false);
        CpfRegisterFreeSpaceOptions(kFreeSpacePreset, 8, true);
        CpfRegisterPrepOptions(kPrep, false);
        CpfRegisterPrepOptions(kPrepShort, false);
        CpfRegisterPrepOptions(kPrepHeating, true);
        CpfRegisterCollectedFreeSpace(kCollFreeSpaceClassic, true);
        CpfRegisterCollectedFreeSpace(kCollFreeSpace, false);
        CpfRegisterCollectedFreeSpace(kCollFreeSpaceAlt, false);
    });
}

int WithConditionsPageTemplates(int formId)
{
    RegisterConditionsPageTemplates();
    return formId;
}

bool ConditionsFormHasControl(int formId, unsigned controlId)
{
    const ui::SDialogTemplate* t = ui::FindDialogTemplate(formId);
    return t && t->Find(controlId);
}
