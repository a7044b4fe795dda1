/*
 * Edits one adsorbent record and one adsorptive record of a parameter table through a modal
 * dialog. The fields are bound to two working copies, not to the table; choosing another name
 * writes the current copy into the table, loads the chosen record and redraws the fields. The
 * table therefore changes while the dialog is still open, and RunHKAdsOptionsEditor relies on a
 * snapshot taken beforehand to undo this on cancel. Accepting writes both copies back and makes
 * them the selected pair.
 */
#include "reports/poresize_ui/HKAdsOptionsEditor.h"

#include <algorithm>

#include "forms/CKVComboBoxField.h"
#include "forms/CKVNumericEditField.h"
#include "foundation/UnitCategories.h"
#include "platform/ui/DialogTemplate.h"
#include "reports/poresize_ui/AdsParamEditor.h"
#include "reports/poresize_ui/CScientificField.h"

namespace {

// A diameter field in the user's length unit.
CKVNumericEditField<double>* Diameter(unsigned id, unsigned unitId, double* member, int width, double low, double high)
{
    auto* f = new CKVNumericEditField<double>(id, member, width, 3, 0, unitId, CCompositeUnit({&units::Length}));
    f->SetLimits(low, high);
    return f;
}

} // namespace

void HKAdsOptionsEditor::RegisterTemplate()
{
    if (ui::FindDialogTemplate(kTemplate))
        return;
    ui::CTemplateBuilder b(kTemplate, 0, u"Horvath-Kawazoe Physical Parameters"_s);
    // Both halves of the form have the same rows. Each diameter's unit label takes the edit's id
    // plus one, and the constructor passes that same id to Diameter(), so the two must change
    // together.
    const auto block = [&b](unsigned group, const char16_t* title, unsigned combo, unsigned diameter, unsigned zero,
                            unsigned polarizability, unsigned susceptibility, unsigned density) {
        b.Group(group, 0, CStr(title));
        b.Static(0, 0, u"Name:"_s).InGroup(group).Add(ui::EControlKind::ComboBox, combo, 0, CStr(), true).InGroup(group);
        b.Static(0, 0, u"Diameter:"_s).InGroup(group).Edit(diameter).InGroup(group).Unit(diameter + 1).InGroup(group);
        b.Static(0, 0, u"Diameter at zero energy:"_s).InGroup(group).Edit(zero).InGroup(group).Unit(zero + 1).InGroup(group);
        b.Static(0, 0, u"Polarizability (cm3):"_s).InGroup(group).Edit(polarizability).InGroup(group);
        b.Static(0, 0, u"Magnetic susceptibility (cm3):"_s).InGroup(group).Edit(susceptibility).InGroup(group);
        b.Static(0, 0, u"Density (molecules/cm2):"_s).InGroup(group).Edit(density).InGroup(group);
    };
    block(100, u"Adsorbent", kAdsorbent, kAdsorbentDiameter, kAdsorbentZero, kAdsorbentPolarizability,
          kAdsorbentSusceptibility, kAdsorbentDensity);
    block(101, u"Adsorptive", kAdsorptive, kAdsorptiveDiameter, kAdsorptiveZero, kAdsorptivePolarizability,
          kAdsorptiveSusceptibility, kAdsorptiveDensity);
    b.Ok().Cancel();
    b.Register();
}

// The comma expression registers the template before the base constructor receives its number.
// Both working copies are taken from the table's current selection here, before any field is bound
// to them.
HKAdsOptionsEditor::HKAdsOptionsEditor(ui::IWindow* owner, CHKPhysicalParams& table, bool calculated)
    : CKVFormDialog(owner, (RegisterTemplate(), kTemplate)), m_table(table), m_calculated(calculated),
      m_editedIndex(table.GetSelected()), m_adsorbent(table.GetEntry(table.GetSelected())),
      m_adsorptive(table.Lookup(table.GetSelectedAdsorptive()))
{
    // The copy carries the selected name whatever record Lookup returned, because Store files it
    // by that name.
    m_adsorptive.SetName(table.GetSelectedAdsorptive());
    m_adsorbentCombo = new CKVComboBoxField(kAdsorbent);
    // Unnamed records are skipped, so an item's position can differ from its table index, and the
    // index travels as item data. With only records 0 and 2 named, the second item is at position
    // 1 but carries 2.
    for (std::uint16_t i = 0; i < table.Adsorbents().GetCount(); ++i) {
        const CStr& name = table.Adsorbents().GetAt(i).GetName();
        if (!name.IsEmpty())
            m_adsorbentCombo->AddItem(name, i, i == m_editedIndex);
    }
    AddField(m_adsorbentCombo);
    m_adsorbentCombo->AddCallback(evSelChanged, this, [this](zEvent*) {
        const int sel = m_adsorbentCombo->GetSelection();
        if (sel >= 0)
            ChooseAdsorbent(static_cast<std::uint16_t>(m_adsorbentCombo->GetItemData(sel)));
        return 0;
    });
    // The adsorptive names: the table's, then the usual gases.
    std::vector<CStr> names;
    for (std::uint16_t i = 0; i < table.GetCount(); ++i)
        if (!table.GetAt(i).GetName().IsEmpty())
            names.push_back(table.GetAt(i).GetName());
    // A usual gas is added only when no listed name matches it, ignoring case, so a gas with a
    // table record appears once, spelled as in the table.
    for (const CStr& gas : AdsParamEditor::CommonAdsorptives())
        if (std::none_of(names.begin(), names.end(), [&](const CStr& n) { return n.CompareNoCase(gas) == 0; }))
            names.push_back(gas);
    m_adsorptiveCombo = new CKVComboBoxField(kAdsorptive);
    for (std::size_t i = 0; i < names.size(); ++i)
        m_adsorptiveCombo->AddIndexedItem(names[i], static_cast<std::int32_t>(i),
                                          names[i].CompareNoCase(m_adsorptive.GetName()) == 0);
    AddField(m_adsorptiveCombo);
    m_adsorptiveCombo->AddCallback(evSelChanged, this, [this](zEvent*) {
        const int sel = m_adsorptiveCombo->GetSelection();
        if (sel >= 0)
            ChooseAdsorptive(m_adsorptiveCombo->GetItemText(sel));
        return 0;
    });

    // The fields keep the addresses of members inside the two copies. Switching records must
    // therefore assign into m_adsorbent and m_adsorptive, as the Choose methods do, and the fields
    // need no rebinding, only a redraw.
    AddField(Diameter(kAdsorbentDiameter, kAdsorbentDiameter + 1, &m_adsorbent.diameter, 7, 2.0, 100.0));
    AddField(Diameter(kAdsorbentZero, kAdsorbentZero + 1, &m_adsorbent.zeroEnergyDiameter, 6, 1.0, 10.0));
    AddField(Diameter(kAdsorptiveDiameter, kAdsorptiveDiameter + 1, &m_adsorptive.diameter, 7, 2.0, 100.0));
    AddField(Diameter(kAdsorptiveZero, kAdsorptiveZero + 1, &m_adsorptive.zeroEnergyDiameter, 6, 1.0, 10.0));
    CKVField* scientific[] = {
        new CScientificField(kAdsorbentPolarizability, 0, 0, &m_adsorbent.polarizability, 1e-25, 9.99e-23),
        new CScientificField(kAdsorbentSusceptibility, 0, 0, &m_adsorbent.magneticSusceptibility, 1e-30, 9.99e-28),
        new CScientificField(kAdsorbentDensity, 0, 0, &m_adsorbent.density, 1e13, 9.99e15),
        new CScientificField(kAdsorptivePolarizability, 0, 0, &m_adsorptive.polarizability, 1e-25, 9.99e-23),
        new CScientificField(kAdsorptiveSusceptibility, 0, 0, &m_adsorptive.magneticSusceptibility, 1e-30, 9.99e-28),
        new CScientificField(kAdsorptiveDensity, 0, 0, &m_adsorptive.density, 1e13, 9.99e15),
    };
    for (CKVField* f : scientific) {
        AddField(f);
        // An entered interaction parameter does not use them.
        if (!m_calculated)
            f->Disable();
    }
}

HKAdsOptionsEditor::~HKAdsOptionsEditor() = default;

bool HKAdsOptionsEditor::InitializeFields()
{
    return CKVFormDialog::InitializeFields();
}

void HKAdsOptionsEditor::ChooseAdsorbent(std::uint16_t index)
{
    if (index == m_editedIndex)
        return;
    // The copy goes back under the old index before m_editedIndex moves; in the other order the
    // typed values would overwrite the newly chosen record.
    m_table.Adsorbents().GetAt(m_editedIndex) = m_adsorbent;
    m_editedIndex = index;
    m_adsorbent = m_table.Adsorbents().GetAt(index);
    UpdateAllFields();
}

void HKAdsOptionsEditor::ChooseAdsorptive(const CStr& name)
{
    if (name.CompareNoCase(m_adsorptive.GetName()) == 0)
        return;
    // A copy without a name has no key to be stored under, so it is dropped.
    if (!m_adsorptive.GetName().IsEmpty())
        m_table.Store(m_adsorptive);
    // A negative result from FindByName means the name has no record yet. The copy then starts
    // from default values under the new name, and reaches the table only on the next switch or on
    // accept.
    if (m_table.FindByName(name) >= 0) {
        m_adsorptive = m_table.Lookup(name);
    } else {
        m_adsorptive = CPhysParameter();
        m_adsorptive.SetName(name);
    }
    UpdateAllFields();
}

// Despite its name this also commits: it writes both copies to the table and always accepts. An
// unnamed adsorptive leaves the table's selected adsorptive as it was.
bool HKAdsOptionsEditor::CanAccept()
{
    m_table.Select(m_editedIndex);
    m_table.Adsorbents().GetAt(m_editedIndex) = m_adsorbent;
    if (!m_adsorptive.GetName().IsEmpty()) {
        m_table.Store(m_adsorptive);
        m_table.SetSelectedAdsorptive(m_adsorptive.GetName());
    }
    return true;
}

// Returns a reference to the one shared runner, so assigning to the result changes how later
// dialogs run. If it is set to an empty function, RunHKAdsOptionsEditor calls RunModal itself.
std::function<bool(CKVFormDialog&)>& HKAdsDialogRun()
{
    static std::function<bool(CKVFormDialog&)> run = [](CKVFormDialog& dialog) { return dialog.RunModal(); };
    return run;
}

bool RunHKAdsOptionsEditor(CHKPhysicalParams& table, bool calculated, ui::IWindow* owner)
{
    // The snapshot has to precede the dialog, since switching names already writes to the table.
    // It is popped on both paths, after any restore, to keep pushes and pops balanced.
    table.PushSnapshot();
    bool accepted = false;
    {
        HKAdsOptionsEditor dialog(owner, table, calculated);
        accepted = HKAdsDialogRun() ? HKAdsDialogRun()(dialog) : dialog.RunModal();
    }
    if (!accepted)
        table.RestoreSnapshot();
    table.PopSnapshot();
    return accepted;
}
