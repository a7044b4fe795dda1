/*
 * Builds the dialog templates of the Po/T and free-space pages in code and registers each under
 * its form id. The register functions share small helpers for value rows, radio buttons and the
 * common Po/T controls, so a change to a helper reaches every form that uses it.
 * RegisterConditionsPageTemplates runs them all behind a once flag. A lookup such as
 * ConditionsFormHasControl finds these forms only after that, so registration has to come first.
 */
#include "conditions/ConditionsPageForms.h"

#include "platform/ui/DialogTemplate.h"

#include <mutex>

namespace {

using ui::CTemplateBuilder;
using ui::EControlKind;

// A value row: label, edit, unit text.
void PageRow(CTemplateBuilder& b, unsigned label, const char16_t* caption, unsigned edit, unsigned unit,
             unsigned group = 0)
{
    b.Static(label, 0, CStr(caption));
    // Group 0 means no group. InGroup is called after each control because label, edit and unit
    // text are added one at a time.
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

void RadioIn(CTemplateBuilder& b, unsigned id, const char16_t* caption, unsigned group)
{
    b.Radio(id, 0, CStr(caption)).InGroup(group);
}

// The controls every Po/T form shares after its choice buttons.
void PoAndTValues(CTemplateBuilder& b, bool psatTable)
{
    b.Static(11742, 0, u"Po"_s);
    b.Edit(11741);
    b.Add(EControlKind::Static, 11743, 0, CStr(), true);
    b.Add(EControlKind::Static, 11744, 0, CStr(), true);
    PageRow(b, 11746, u"Bath temperature:", 11745, 11747);
    PageRow(b, 11749, u"Measurement interval:", 11748, 11750);
    PageRow(b, 12617, u"Po while the temperature is calculated:", 12618, 12619);
    PageRow(b, 11776, u"Ambient temperature:", 11777, 11778);
    // Only the combined forms take these controls; RegisterSeparate passes false and adds its own
    // gas button, 12615.
    if (psatTable) {
        b.Static(11740, 0, u"Saturation-pressure gas:"_s);
        b.Add(EControlKind::ComboBox, 11751, 0, CStr(), true);
        b.Static(11752);
        b.Add(EControlKind::PushButton, 11754, 0, u"Saturation pressures..."_s, true);
        b.Static(11755);
        b.Static(11756);
        b.Static(11757);
    }
}

// The buttons take consecutive ids from firstButton: 11710 with 10 buttons gives 11710 to 11719,
// 11762 with 9 gives 11762 to 11770.
void RegisterCombined(int id, unsigned firstButton, int buttons)
{
    CTemplateBuilder b(id, 0, u"Po and temperature"_s);
    b.Group(11700, 0, u"Po and temperature"_s);
    // The buttons follow each other (one group); each button shows its
    // choice's caption, which the pages also keep in the caption controls
    // 11720 + code (hidden here, as this layout has no room beside them).
    for (int i = 0; i < buttons; ++i)
        RadioIn(b, firstButton + static_cast<unsigned>(i), u"", 11700);
    for (int i = 0; i < buttons; ++i)
        b.Static(11720u + static_cast<unsigned>(i));
    PoAndTValues(b, true);
    // The captions are hidden on a copy taken from the builder, so t has to be registered below;
    // registering b would leave them visible.
    ui::SDialogTemplate t = b.Get();
    for (auto& c : t.controls)
        if (c.id >= 11720 && c.id <= 11730)
            c.hidden = true;
    ui::RegisterDialogTemplate(t);
}

void RegisterSeparate(int id)
{
    CTemplateBuilder b(id, 0, u"Po and temperature"_s);
    b.Group(12620, 0, u"Po"_s);
    // The position in this array is the button's offset from 12600: "Entered" at position 6
    // becomes 12606. A text inserted in the middle would shift every id after it.
    const char16_t* options[] = {u"Measured for each point",
                                 u"Measured over the sample",
                                 u"Measured and adjusted",
                                 u"Measured over the source",
                                 u"Calculated from the saturation-pressure gas",
                                 u"Calculated from the bath temperature",
                                 u"Entered",
                                 u"Measured at an interval"};
    for (unsigned i = 0; i < 8; ++i)
        RadioIn(b, 12600 + i, options[i], 12620);
    b.Group(12621, 0, u"Bath temperature"_s);
    RadioIn(b, 12610, u"Entered", 12621);
    RadioIn(b, 12611, u"Calculated from Po", 12621);
    PageRow(b, 12612, u"Po over the sample:", 12613, 12614);
    b.Static(12616);
    b.Add(EControlKind::PushButton, 12615, 0, u"Saturation-pressure gas..."_s, true);
    PoAndTValues(b, false);
    b.Register();
}

void RegisterFreeSpaceOptions(int id, int buttons, bool presets)
{
    CTemplateBuilder b(id, 0, u"Free space"_s);
    b.Group(11520, 0, u"Free space"_s);
    // The button count may be at most 8, the length of this array. Five buttons stop at
    // "Calculate" with id 11525; eight run to "None" with id 11528.
    const char16_t* kinds[] = {u"Measure",    u"Measure with preset values", u"Enter",
                               u"Quasi-Halvard", u"Calculate", u"Calculate from a blank",
                               u"Measure (alternate)", u"None"};
    for (int i = 0; i < buttons; ++i)
        RadioIn(b, 11521u + static_cast<unsigned>(i), kinds[i], 11520);
    PageRow(b, 11530, u"Ambient free space:", 11531, 11532);
    PageRow(b, 11533, u"Analysis free space:", 11534, 11535);
    b.Check(11536, 0, u"Evacuate"_s);
    PageRow(b, 11537, u"Evacuation time:", 11540, 11545);
    b.Check(11541, 0, u"Outgas test"_s);
    PageRow(b, 11542, u"Outgas test duration:", 11543, 11544);
    if (presets) {
        PageRow(b, 12516, u"Preset evacuation time:", 12517, 12518);
        PageRow(b, 12519, u"Preset ambient free space:", 12520, 12521);
        PageRow(b, 12522, u"Preset analysis free space:", 12523, 12524);
    }
    b.Register();
}

void RegisterCollectedFreeSpace(int id, bool classic)
{
    CTemplateBuilder b(id, 0, u"Free space"_s);
    b.Group(99, 0, u"Free space"_s);
    const char16_t* kinds[] = {u"Measured",    u"Measured with preset values", u"Entered",
                               u"Quasi-Halvard", u"Calculated", u"Calculated from a blank",
                               u"Measured (alternate)", u"None"};
    const int buttons = classic ? 8 : 5;
    for (int i = 0; i < buttons; ++i)
        RadioIn(b, 100u + static_cast<unsigned>(i), kinds[i], 99);
    b.Static(115);
    // The classic form ends after this one row. Id 113 is the row's label here but the unit text
    // of the same row in the longer form, while 111 is the edit in both, so code that works on 113
    // has to know which form it is on.
    if (classic) {
        PageRow(b, 113, u"Analysis free space:", 111, 0);
        b.Register();
        return;
    }
    b.Static(116);
    PageRow(b, 109, u"Ambient free space:", 108, 110);
    PageRow(b, 112, u"Analysis free space:", 111, 113);
    b.Static(137);
    b.Group(11947, 0, u"Non-ideality"_s);
    RadioIn(b, 11943, u"Gas-property table", 11947);
    RadioIn(b, 11944, u"Non-ideality factor", 11947);
    b.Check(11945, 0, u"Correct the adsorbed phase"_s);
    b.Static(11940);
    b.Add(EControlKind::PushButton, 11941, 0, u"Load table..."_s, true);
    b.Add(EControlKind::PushButton, 11942, 0, u"Export table..."_s, true);
    b.Static(11946);
    PageRow(b, 119, u"Non-ideality factor:", 118, 0);
    b.Register();
}

} // namespace

void RegisterConditionsPageTemplates()
{
    // Callers on other threads wait until the first registration has finished. If it throws, the
    // flag stays unset and the next call tries again.
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace conditionsforms;
        RegisterCombined(kPoAndTCombined, 11710, 10);
        RegisterCombined(kPoAndTCombinedNoEach, 11710, 10);
        RegisterCombined(kPoAndTCombinedAlt, 11710, 10);
        RegisterCombined(kPoAndTShort, 11762, 9);
        RegisterCombined(kPoAndTCombinedTable, 11710, 10);
        RegisterSeparate(kPoAndTSeparate);
        RegisterFreeSpaceOptions(kFreeSpace, 8, false);
        RegisterFreeSpaceOptions(kFreeSpaceClassic, 5, false);
        RegisterFreeSpaceOptions(kFreeSpacePreset, 8, true);
        RegisterCollectedFreeSpace(kCollFreeSpaceClassic, true);
        RegisterCollectedFreeSpace(kCollFreeSpace, false);
        RegisterCollectedFreeSpace(kCollFreeSpaceAlt, false);
    });
}

// Returns the id unchanged, so a caller can wrap a form id in an expression and have the templates
// registered before the id is used.
int WithConditionsPageTemplates(int formId)
{
    RegisterConditionsPageTemplates();
    return formId;
}

// False both for a form that is not registered and for one without the control. It registers
// nothing itself, so asking too early also gives false.
bool ConditionsFormHasControl(int formId, unsigned controlId)
{
    const ui::SDialogTemplate* t = ui::FindDialogTemplate(formId);
    return t && t->Find(controlId);
}
