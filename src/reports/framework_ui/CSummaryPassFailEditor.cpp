/*
 * Edits one pass/fail check on a private copy whose fields are bound directly to its members. The
 * chosen value drives the rest: it enables the matching pressure field and, through
 * OnValueChanged, gives the limits that value's format. InitializeFields does the same on opening,
 * but only if the stored limits have another format. CanAccept copies the result back to the
 * caller's check.
 */
#include "reports/framework_ui/CSummaryPassFailEditor.h"

#include "forms/CKVCheckField.h"
#include "forms/CKVEditField.h"
#include "forms/CKVNumericEditField.h"
#include "forms/CKVRadioField.h"
#include "forms/CUnitText.h"
#include "foundation/UnitCategories.h"
#include "foundation/CFormat.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Windows.h"
#include "reports/isotherm/CSummaryReportType.h"

namespace {

enum : unsigned {
    kValueGroup = 11500,
    kAdsorptionLabel = 11571,
    kDesorptionLabel = 11573,
    kMaximumLabel = 11563,
    kMinimumLabel = 11565,
    kMaximumTextLabel = 11564,
    kMinimumTextLabel = 11566,
};

// A value's limits are in its own format already when their formatter is
// that of the value (a stored check keeps its limits).
bool LimitsInFormatOf(const CSummaryPassFail& check, int value)
{
    // Formatters are compared by address, not by content, so this relies on GetLimitFormat giving
    // the same object each time for the same value.
    const TFormatter<double>& format = CSummaryPassFail::GetLimitFormat(value);
    return &check.minimum.GetFormatter() == &format && &check.maximum.GetFormatter() == &format;
}

// The unit label beside a pore-width value (13, 14, 29, 30): the pore
// dimension the user shows (width, radius or diameter); 0 for other values.
unsigned PoreDimLabelOf(int value)
{
    switch (value) {
    case 13: return 11536;
    case 14: return 11537;
    case 29: return 11550;
    case 30: return 11551;
    default: return 0;
    }
}

} // namespace

void RegisterSummaryPassFailTemplate()
{
    if (ui::FindDialogTemplate(CSummaryPassFailEditor::kTemplate))
        return;
    ui::CTemplateBuilder b(CSummaryPassFailEditor::kTemplate, 8783);
    b.Group(kValueGroup, static_cast<int>(kValueGroup));
    // Value v gets control kFirstValue + v, so value 30 is 11531, which is kLastValue. A new value
    // needs both this bound and kLastValue raised, or the radio field would not cover its button.
    for (int v = 0; v <= 30; ++v) {
        b.Radio(CSummaryPassFailEditor::kFirstValue + static_cast<unsigned>(v), 0, SummaryItemLabel(v)())
            .InGroup(kValueGroup);
        if (const unsigned unit = PoreDimLabelOf(v); unit != 0)
            b.Unit(unit).InGroup(kValueGroup);
    }
    b.Static(kAdsorptionLabel, static_cast<int>(kAdsorptionLabel)).Edit(CSummaryPassFailEditor::kAdsorptionPressure);
    b.Static(kDesorptionLabel, static_cast<int>(kDesorptionLabel)).Edit(CSummaryPassFailEditor::kDesorptionPressure);
    b.Check(CSummaryPassFailEditor::kMaximumOn, static_cast<int>(CSummaryPassFailEditor::kMaximumOn));
    b.Static(kMaximumLabel, static_cast<int>(kMaximumLabel)).Edit(CSummaryPassFailEditor::kMaximum);
    b.Static(kMaximumTextLabel, static_cast<int>(kMaximumTextLabel)).Edit(CSummaryPassFailEditor::kMaximumText);
    b.Check(CSummaryPassFailEditor::kMinimumOn, static_cast<int>(CSummaryPassFailEditor::kMinimumOn));
    b.Static(kMinimumLabel, static_cast<int>(kMinimumLabel)).Edit(CSummaryPassFailEditor::kMinimum);
    b.Static(kMinimumTextLabel, static_cast<int>(kMinimumTextLabel)).Edit(CSummaryPassFailEditor::kMinimumText);
    b.Ok().Cancel().Register();
}

// The caption counts from one: index 0 is shown as 1 and index 3 as 4. The fields keep pointers
// into m_edit, so that copy has to live as long as they do.
CSummaryPassFailEditor::CSummaryPassFailEditor(ui::IWindow* parent, CSummaryPassFail& check, int templateId,
                                               int index, bool* ownerModified)
    : CMessageFormDlg(parent, templateId, false,
                      (FormatFromText(u"%s %d") % CStr(8783) % (index + 1)).Str()),
      m_check(check), m_edit(check), m_ownerModified(ownerModified)
{
    m_value = new CKVRadioField(kFirstValue, kLastValue, &m_edit.value);
    AddField(m_value);
    m_value->AddHandler(evClicked, this, &CSummaryPassFailEditor::OnValueClicked);

    auto* adsorption = new CKVNumericEditField<double>(kAdsorptionPressure, &m_edit.adsorptionPressure, 8, 4,
                                                       kAdsorptionLabel);
    auto* desorption = new CKVNumericEditField<double>(kDesorptionPressure, &m_edit.desorptionPressure, 8, 4,
                                                       kDesorptionLabel);
    // Both pressures are relative, hence the range from 0 to 1.
    adsorption->SetLimits(0.0, 1.0);
    desorption->SetLimits(0.0, 1.0);
    AddField(adsorption);
    AddField(desorption);
    // The pressures belong to the total pore volumes (values 7 and 8).
    m_value->EnableWhenSelected(adsorption, kFirstValue + 7);
    // Value 7, control 11508, opens the adsorption pressure and value 8, control 11509, the
    // desorption pressure; with another value chosen neither applies.
    m_value->EnableWhenSelected(desorption, kFirstValue + 8);

    auto* maximumOn = new CKVCheckField(kMaximumOn, MakeFieldData(&m_edit.maximumOn));
    auto* maximum = new CKVNumericEditField<double>(kMaximum, &m_edit.maximum, kMaximumLabel);
    auto* maximumText = new CKVTextEditField(kMaximumText, &m_edit.maximumText, CSummaryPassFail::kLegacyTextLength,
                                             kMaximumTextLabel);
    auto* minimumOn = new CKVCheckField(kMinimumOn, MakeFieldData(&m_edit.minimumOn));
    auto* minimum = new CKVNumericEditField<double>(kMinimum, &m_edit.minimum, kMinimumLabel);
    auto* minimumText = new CKVTextEditField(kMinimumText, &m_edit.minimumText, CSummaryPassFail::kLegacyTextLength,
                                             kMinimumTextLabel);
    for (CKVField* f : std::initializer_list<CKVField*>{maximumOn, maximum, maximumText, minimumOn, minimum,
                                                        minimumText})
        AddField(f);
    // Each switch governs its limit together with the text for it, and the two sides are
    // independent: a check may have only a maximum, only a minimum, both or neither.
    maximumOn->EnableWhenChecked(maximum);
    maximumOn->EnableWhenChecked(maximumText);
    minimumOn->EnableWhenChecked(minimum);
    minimumOn->EnableWhenChecked(minimumText);
    // Kept so that OnValueChanged can redraw the limits. Both are null until this point although
    // the click handler is already attached, which is why OnValueChanged tests them.
    m_maximum = maximum;
    m_minimum = minimum;
    // These must be the values for which PoreDimLabelOf gives a label. A value listed only here
    // would ask for control 0, and one listed only there would have a label in the template
    // without a field behind it.
    for (int v : {13, 14, 29, 30})
        AddField(new CUnitText(PoreDimLabelOf(v), &units::BJHPoreDim, {{{29, 10107}, {30, 10011}, {31, 10009}}}));
}

bool CSummaryPassFailEditor::InitializeFields()
{
    // The limits open in the format of the stored value; limits already in
    // that format keep their values (resetting them here would lose what the
    // user stored).
    if (!LimitsInFormatOf(m_edit, m_edit.value))
        m_edit.ResetLimits(m_edit.value);
    // The limits are settled before the base class initialises the fields, so that the fields
    // start from the final values and formats.
    return CMessageFormDlg::InitializeFields();
}

int CSummaryPassFailEditor::OnValueClicked(zEvent* event)
{
    (void)event;
    OnValueChanged();
    return 0; // others may react to the choice as well
}

void CSummaryPassFailEditor::OnValueChanged()
{
    // Limits entered for the previous value are dropped, because a number in one value's format
    // means nothing in another's. The radio field has to have stored the new choice in
    // m_edit.value before this runs.
    m_edit.ResetLimits(m_edit.value);
    // The reset changed only the data, so the controls have to be told to show it.
    if (m_maximum)
        m_maximum->UpdateControl();
    if (m_minimum)
        m_minimum->UpdateControl();
}

bool CSummaryPassFailEditor::CanAccept()
{
    // The base class checks the fields first; if it refuses, the caller's check stays as it was.
    if (!CMessageFormDlg::CanAccept())
        return false;
    m_check = m_edit;
    // The flag is only raised, never cleared, so one owner flag can collect the changes of several
    // checks. OK without a change leaves it alone.
    if (IsModified() && m_ownerModified)
        *m_ownerModified = true;
    return true;
}
