#pragma once
// CGasMixtureEditor: the dialog of an adsorptive's gas mixture: up to five
// rows, each a gas of the mass-spectrometer gas table (or a gas of the
// mixture that the table lacks or holds with other data, listed first and
// marked) and its percentage. The same gas in two rows is an error of the
// form: the status line says so and OK stays disabled until every gas is
// chosen at most once. A warning shows while the chosen rows do not add up
// to 100 %. OK stores the rows in order (empty rows left out) and marks the
// adsorptive editor modified.

#include "forms/CKVFormDialog.h"
#include "foundation/QuantityTypes.h"
#include "gasprops/CMassSpecList.h"

#include <array>
#include <vector>

class CGasAdsAdsorptiveDataEditor;
class CKVComboBoxField;
template <typename T>
class CKVNumericEditField;

class CGasMixtureEditor : public CMessageFormDlg {
public:
    static constexpr int kRows = 5;
    static constexpr unsigned kFirstGasCombo = 100;
    static constexpr unsigned kFirstPercent = 105;
    static constexpr unsigned kSumWarning = 115;

    CGasMixtureEditor(CGasAdsAdsorptiveDataEditor* parent, CMassSpecList* gases, std::vector<double>* percents);
    ~CGasMixtureEditor() override;

    bool InitializeFields() override;
    bool IsModified() const override;
    // A form whose rows name one gas twice holds an error.
    bool HasErrors() const override;
    bool CanAccept() override;
    bool CanCancel() override;

    void FillGasCombos();
    void OnGasChanged();
    void OnPercentChanged();
    void StoreMixture();

    bool HasDuplicate() const { return m_duplicate; }
    bool IsRowMarked(int row) const { return m_marks[static_cast<std::size_t>(row)] != 0; }
    const CMassSpecList& GetDisplayList() const { return m_display; }
    CKVComboBoxField* GetGasCombo(int row) const { return m_combos[static_cast<std::size_t>(row)]; }

private:
    int Selection(int row) const;
    const SMassSpecTableEntry& ChosenGas(int selection) const;

    std::array<DGasMixturePercent, kRows> m_percents;
    bool m_duplicate = false;
    CMassSpecList m_display;
    CGasAdsAdsorptiveDataEditor* m_parent;
    CMassSpecList* m_gases;
    std::vector<double>* m_mixturePercents;
    std::array<int, kRows> m_openSelections{};
    std::array<double, kRows> m_openPercents{};
    std::array<int, kRows> m_marks{};
    std::array<CKVComboBoxField*, kRows> m_combos{};
    std::array<CKVNumericEditField<double>*, kRows> m_percentFields{};
};
