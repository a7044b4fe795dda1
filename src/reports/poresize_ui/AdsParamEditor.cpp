/*
 * Edits a set of adsorptive parameters as rows of a name list and one or two numbers. The
 * AdsParamEditor constructor builds the rows on the entries of the set; a number edit reports
 * through Changed, while a name choice first passes OnNameChanged, which turns down a name another
 * row holds. SelectStoredNames works the other way, from the entries to the lists, after a refresh
 * or an undo. Both share m_selecting, which marks selections made by the code so that they are not
 * taken as the user's. BJHAdsEditor adds the dialog templates, the length unit and its label.
 */
#include "reports/poresize_ui/AdsParamEditor.h"

#include <algorithm>

#include "forms/CKVComboBoxField.h"
#include "forms/CKVNumericEditField.h"
#include "foundation/UnitCategories.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "reports/poresize/AdsParameters.h"

const std::vector<CStr>& AdsParamEditor::CommonAdsorptives()
{
    static const std::vector<CStr> names{u"Ar"_s, u"CH4"_s, u"CO2"_s, u"H2"_s, u"Kr"_s, u"N2"_s, u"O2"_s, u"Xe"_s};
    return names;
}

AdsParamEditor::AdsParamEditor(int templateId, CContainer* host, AdsParameters* parameters, const CReportType* type,
                               const CCompositeUnit& firstUnit, const CCompositeUnit& secondUnit)
    : CPoreSizeEditor(templateId, 0, host, parameters, type), m_parameters(parameters)
{
    // Taken before the fields are created, so the snapshot holds the set as it was when the editor
    // opened.
    parameters->PushSnapshot();
    // Every row offers the same list: the empty choice, then the usual gases
    // and whatever names the set holds, in text order.
    std::vector<CStr> names = CommonAdsorptives();
    for (std::size_t i = 0; i < AdsParameters::kEntries; ++i) {
        const CStr& n = parameters->GetAt(i).name;
        // Names are compared without case, so a stored n2 adds no second entry beside N2.
        if (!n.IsEmpty() && std::none_of(names.begin(), names.end(), [&](const CStr& x) { return x.CompareNoCase(n) == 0; }))
            names.push_back(n);
    }
    std::sort(names.begin(), names.end());
    const bool withSecond = TemplateHasControl(templateId, kFirstSecond);
    for (unsigned i = 0; i < AdsParameters::kEntries; ++i) {
        AdsData& row = parameters->GetAt(i);
        auto* name = new CKVComboBoxField(kFirstName + i);
        name->AddIndexedItem(CStr(), 0, row.name.IsEmpty());
        for (std::size_t k = 0; k < names.size(); ++k)
            name->AddIndexedItem(names[k], static_cast<std::int32_t>(k + 1), names[k].CompareNoCase(row.name) == 0);
        AddField(name);
        name->AddCallback(evSelChanged, this, [this, i](zEvent*) {
            OnNameChanged(i);
            return 0;
        });
        m_names[i] = name;
        // The field is given the address of the entry's value, so the parameter set has to outlive
        // the field and keep its entries in place.
        auto* first = new CKVNumericEditField<double>(kFirstValue + i, &row.value, 9, 5, 0, 0, firstUnit);
        first->SetLimits(0.0, 100.0);
        AddField(first);
        first->AddCallback(evValueCommitted, this, [this](zEvent*) {
            Changed();
            return 0;
        });
        m_first[i] = first;
        if (withSecond) {
            auto* second = new CKVNumericEditField<double>(kFirstSecond + i, &row.second, 9, 5, 0, 0, secondUnit);
            AddField(second);
            second->AddCallback(evValueCommitted, this, [this](zEvent*) {
                Changed();
                return 0;
            });
            m_second[i] = second;
        }
    }
}

AdsParamEditor::~AdsParamEditor() = default;

void AdsParamEditor::SetValueLimits(unsigned column, double minimum, double maximum)
{
    for (CKVNumericEditField<double>* f : column == 0 ? m_first : m_second)
        if (f != nullptr)
            f->SetLimits(minimum, maximum);
}

void AdsParamEditor::Changed()
{
    SetModified(true);
    if (onChanged)
        onChanged();
}

CStr AdsParamEditor::GetShownName(unsigned row) const
{
    if (row >= m_names.size())
        return CStr();
    const int selected = m_names[row]->GetSelection();
    return selected >= 0 ? m_names[row]->GetItemText(selected) : CStr();
}

bool AdsParamEditor::ChooseName(unsigned row, const CStr& name)
{
    if (row >= m_names.size())
        return false;
    CKVComboBoxField* combo = m_names[row];
    int index = -1;
    for (int k = 0; k < combo->GetItemCount() && index < 0; ++k)
        if (combo->GetItemText(k).CompareNoCase(name) == 0)
            index = k;
    if (index < 0)
        return false;
    // Without a window there is no control to choose in, so the field's own selection is set
    // instead.
    if (ui::IControl* c = combo->GetWnd())
        c->ChooseItem(index);
    else
        combo->SetSelection(index, true);
    return true;
}

void AdsParamEditor::OnNameChanged(unsigned row)
{
    if (m_selecting)
        return;
    m_status = CStr();
    SetStatusText(CStr());
    CKVComboBoxField* combo = m_names[row];
    const int selected = combo->GetSelection();
    if (selected < 0)
        return;
    const CStr chosen = combo->GetItemText(selected);
    AdsData& entry = m_parameters->GetAt(row);
    if (chosen.IsEmpty()) {
        // The empty choice frees the row: the default row's values.
        entry.SetDefaults();
        if (m_first[row])
            m_first[row]->UpdateControl();
        if (m_second[row])
            m_second[row]->UpdateControl();
        Changed();
        return;
    }
    const std::uint16_t holder = m_parameters->IndexOf(chosen);
    // Choosing the name the row already holds is accepted, since IndexOf then gives the row
    // itself. If row 0 holds N2 and row 3 chooses it, holder is 0 and the code goes on to the
    // refusal below.
    if (holder == AdsParameters::kNotFound || holder == row) {
        entry.name = chosen;
        Changed();
        return;
    }
    // Without the flag, a callback from this selection would enter OnNameChanged with the empty
    // choice, reset the entry and clear the status.
    m_selecting = true;
    combo->SetSelection(0, true);
    m_selecting = false;
    m_status = CStr(kTextUsedAlready);
    SetStatusText(m_status);
}

void AdsParamEditor::SelectStoredNames()
{
    m_selecting = true;
    for (unsigned i = 0; i < m_names.size(); ++i) {
        CKVComboBoxField* combo = m_names[i];
        const CStr& stored = m_parameters->GetAt(i).name;
        int index = -1;
        for (int k = 0; k < combo->GetItemCount() && index < 0; ++k)
            if (combo->GetItemText(k).CompareNoCase(stored) == 0)
                index = k;
        // A stored name the list lacks is appended at its end, so that index is valid and the row
        // can show it. An empty stored name finds the empty choice.
        if (index < 0)
            index = combo->InsertIndexedItem(static_cast<int>(i) + 1, stored, combo->GetItemCount(), false);
        combo->SetSelection(index, true);
    }
    m_selecting = false;
}

void AdsParamEditor::UpdateAllFields()
{
    CPoreSizeEditor::UpdateAllFields();
    // The name lists are created without a target to read from, so the base refresh is followed by
    // selecting the names from the entries.
    SelectStoredNames();
}

void AdsParamEditor::Undo()
{
    CPoreSizeEditor::Undo();
    // The base undo comes first because the names are read from the entries. onChanged is called
    // directly, so this step does not go through Changed and its SetModified(true).
    SelectStoredNames();
    if (onChanged)
        onChanged();
}

void BJHAdsEditor::RegisterTemplates()
{
    for (int id : {kTemplateBJH, kTemplateDH}) {
        // An id that is already registered is skipped, so the function can run again for each
        // editor constructed.
        if (ui::FindDialogTemplate(id))
            continue;
        ui::CTemplateBuilder b(id, 0,
                               id == kTemplateBJH ? u"BJH Adsorbate Property Factors"_s
                                                  : u"Dollimore-Heal Adsorbate Property Factors"_s);
        b.Static(0, 0, u"Adsorptive"_s).Add(ui::EControlKind::Static, kUnitLabel, 0, u"Factor"_s, true);
        for (unsigned i = 0; i < 8; ++i)
            b.Add(ui::EControlKind::ComboBox, kFirstName + i).Edit(kFirstValue + i, true);
        b.Register();
    }
}

// The comma expression registers the templates while the base arguments are evaluated, before the
// base constructor looks into templateId to see whether the rows have a second value.
BJHAdsEditor::BJHAdsEditor(int templateId, CContainer* host, AdsParameters* parameters, const CReportType* type)
    : AdsParamEditor((RegisterTemplates(), templateId), host, parameters, type,
                     CCompositeUnit({&units::Length}), CCompositeUnit({&units::Length}))
{
    SetValueLimits(0, 0.0, 100.0);
    InitializeFields();
    SelectStoredNames();
    ShowUnitLabel();
    QueryFieldLocks();
    ApplyRestrictedUser();
}

void BJHAdsEditor::ShowUnitLabel()
{
    if (ui::IWindow* w = GetWnd())
        if (ui::IControl* c = w->FindControl(kUnitLabel)) {
            CStr label(u"Factor ("_s);
            label.Append(units::Length.GetUnitText(true));
            label.Append(u")"_s);
            c->SetText(label);
        }
}

// The category is not looked at: a change of any unit reported here rewrites the label from the
// current length unit.
void BJHAdsEditor::OnUnitChanged(const CUnitCategory&, std::int16_t)
{
    ShowUnitLabel();
}

void BJHAdsEditor::OnUnitsReset()
{
    ShowUnitLabel();
}
