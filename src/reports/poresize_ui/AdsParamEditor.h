#pragma once
// The adsorbate parameter editors: AdsParamEditor shows the eight rows of an
// AdsParameters set (adsorptive combo 11070 + row, first value 11110 + row,
// second value 11120 + row when the template has it); BJHAdsEditor is its
// BJH and Dollimore-Heal form (templates 5125 and 5326): the adsorbate
// property factor in the user's length unit (label 11147), 0 to 100.
//
// A row's adsorptive is chosen from the list (an empty choice clears the
// row back to the default row); an adsorptive another row holds already
// is refused with text 5052 and the row's choice goes back to empty. Every
// stored change tells the opening editor (onChanged), which recalculates;
// so does Undo, which restores the set as it was on opening.

#include <array>
#include <functional>
#include <vector>

#include "foundation/CCompositeUnit.h"
#include "foundation/CUnitSelectionChangeNotify.h"
#include "reports/poresize_ui/CPoreSizeEditor.h"

class AdsParameters;
class CKVComboBoxField;
template <typename T>
class CKVNumericEditField;

class AdsParamEditor : public CPoreSizeEditor {
public:
    static constexpr unsigned kFirstName = 11070, kFirstValue = 11110, kFirstSecond = 11120;
    static constexpr int kTextUsedAlready = 5052;

    AdsParamEditor(int templateId, CContainer* host, AdsParameters* parameters, const CReportType* type,
                   const CCompositeUnit& firstUnit, const CCompositeUnit& secondUnit);
    ~AdsParamEditor() override;

    // The limits of every field of value column 0 or 1.
    void SetValueLimits(unsigned column, double minimum, double maximum);
    void Undo() override;
    void UpdateAllFields() override;

    // The adsorptive chosen in a row's combo as the user would (an empty
    // text: the empty choice); false when the list has no such entry.
    bool ChooseName(unsigned row, const CStr& name);
    CStr GetShownName(unsigned row) const;
    const CStr& GetStatus() const { return m_status; }

    // Told after every stored change.
    std::function<void()> onChanged;

    // The names the combos offer besides the empty choice and the names the
    // set holds: the usual analysis gases.
    static const std::vector<CStr>& CommonAdsorptives();

protected:
    // Selects each row's stored name (a name the list lacks is added).
    void SelectStoredNames();

private:
    void OnNameChanged(unsigned row);
    void Changed();

    AdsParameters* m_parameters;
    std::array<CKVComboBoxField*, 8> m_names{};
    std::array<CKVNumericEditField<double>*, 8> m_first{};
    std::array<CKVNumericEditField<double>*, 8> m_second{};
    CStr m_status;
    bool m_selecting = false;
};

// The factors are lengths: their fields follow the user's length unit on
// their own, and the heading naming that unit is written again when the
// unit changes while the editor is open.
class BJHAdsEditor : public AdsParamEditor, public CUnitSelectionChangeNotify {
public:
    static constexpr int kTemplateBJH = 5125, kTemplateDH = 5326;
    static constexpr unsigned kUnitLabel = 11147;

    BJHAdsEditor(int templateId, CContainer* host, AdsParameters* parameters, const CReportType* type);
    static void RegisterTemplates();

    void OnUnitChanged(const CUnitCategory& category, std::int16_t newCode) override;
    void OnUnitsReset() override;

private:
    void ShowUnitLabel();
};
