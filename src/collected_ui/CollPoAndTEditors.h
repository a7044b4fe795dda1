#pragma once
// The editors of a sample's collected Po and temperature after its
// analysis: CGasCollPoAndTEditor offers one combined choice of Po kind and
// temperature kind (EPoSel), CSeparateCollPoAndTEditor a Po option and a
// temperature type side by side (field flag 1044 chooses it). Every choice
// the user makes is written into the collected Po data at once and told to
// the collected data's observers, so the isotherm is reduced again.
//
// Opening an editor changes nothing: the stored pair stays (also one the
// form has no button for, and one an entered-only analysis cannot use)
// until the user chooses; nothing is reduced again before that.

#include "conditions/PoAndTDC.h"
#include "forms/CKVRadioField.h"
#include "forms/Editor.h"
#include "foundation/CUnitSelectionChangeNotify.h"
#include "foundation/TFormattedNumeric.h"

#include <cstdint>

class CContainer;
class CGasAdsCollectedData;
class CGasCollPoAndT;
class CLocalAdsorptiveCombo;

// Shows the container's child of that form, or builds the Po editor of the
// collected data there (the separate one with field flag 1044); false when
// the form does not exist.
bool OpenCollPoAndTEditor(CGasCollPoAndT& po, int formId, CContainer* container, CGasAdsCollectedData& data,
                          bool enteredOnly);

class CCollPoAndTEditorBase : public CKVIEditor, public CUnitSelectionChangeNotify {
public:
    ~CCollPoAndTEditorBase() override;
    // The inherited undo, then the observers are told.
    void Undo() override;
    void OnUnitsReset() override {}

    CGasCollPoAndT& GetContainer() const { return *m_container; }
    bool IsEnteredOnly() const { return m_enteredOnly; }

protected:
    CCollPoAndTEditorBase(int formId, CGasAdsCollectedData& data, CContainer* host, bool enteredOnly);
    // 0 when another holder refused the state request, else 1 with the
    // state in code (0 when nobody answered).
    int QueryFileState(std::uint16_t& code);
    void ApplyFileLocks();
    // A value field that tells the observers when the user changed it.
    CKVField* AddNotifyingValue(unsigned id, TFormattedNumeric<double>* value, unsigned label, unsigned unit);
    void AddPoSymbolLabel();
    void SetTitleFromPoSymbol();
    void NotifyData();
    virtual void ShowStoredChoice() = 0;
    virtual void OnValueChanged() { NotifyData(); }

    CGasAdsCollectedData* m_data;
    CGasCollPoAndT* m_container;
    bool m_enteredOnly;
};

class CGasCollPoAndTEditor : public CCollPoAndTEditorBase {
public:
    CGasCollPoAndTEditor(int formId, CGasAdsCollectedData& data, CContainer* host, bool enteredOnly);

    // The user chose a code: writes its pair when it differs and tells the
    // observers.
    void OnSelectionChanged();
    void OnUnitChanged(const CUnitCategory& category, std::int16_t newCode) override;
    // The choices without collected data stay off after a state notice.
    void ReapplyOwnEnables(std::uint16_t state) override;

    std::uint16_t GetSelection() const { return m_selection; }
    CKVRadioField* GetSelectionField() const { return m_selectionField; }

private:
    // The selection while the stored pair has no button of its own.
    static constexpr std::uint16_t kNoChoice = 0xFFFF;

    void UpdateControls();
    void ShowStoredChoice() override;
    std::uint16_t ShownSelection() const;
    bool HasButtonFor(std::uint16_t selection) const;
    PoAndTDC::SPair ShownPair() const;
    CStr InUseText() const;

    std::uint16_t m_selection = 5;
    bool m_short = false;
    CKVRadioField* m_selectionField = nullptr;
};

class CSeparateCollPoAndTEditor : public CCollPoAndTEditorBase {
public:
    CSeparateCollPoAndTEditor(int formId, CGasAdsCollectedData& data, CContainer* host, bool enteredOnly);

    // The opener's switch: an entered-only analysis can use entered Po or
    // Po from the temperature only.
    virtual void SetEnteredOnly(bool enteredOnly);
    // The user chose a Po option or a temperature type.
    void OnPoOptionChanged();
    // Falls back to an entered Po (message 6254) or an entered temperature
    // (message 6255) when the source of the stored kinds gives none.
    void CheckMeasuredValues();
    void OnUnitChanged(const CUnitCategory& category, std::int16_t newCode) override;
    // The options without collected data, and the Psat gas the analysis
    // chose, stay off after a state notice.
    void ReapplyOwnEnables(std::uint16_t state) override;

    std::int32_t GetOption() const { return m_option; }
    // The inherited undo with the Psat gas given back as the page found it.
    void Undo() override;
    // The Psat gas's own editor in a child window beside this one (button
    // 12615, flag 8203); the gas selector waits until that window closes.
    void OnEditPsatAdsorptive();
    // The Psat gas's saturation-pressure list in its table editor (button
    // 11754 of a form that holds it, without flag 8203).
    void OnEditPsatTable();
    CLocalAdsorptiveCombo* GetPsatGasSelector() const { return m_psatGasSelector; }

private:
    void UpdateControls();
    void ShowStoredChoice() override;
    void OnValueChanged() override;

    std::int32_t m_option = 6;
    std::uint16_t m_temperatureType = 0;
    CKVRadioField* m_optionField = nullptr;
    CKVRadioField* m_temperatureField = nullptr;
    CLocalAdsorptiveCombo* m_psatGasSelector = nullptr;
};
