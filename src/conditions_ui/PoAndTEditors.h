#pragma once
// The Po and temperature page of the analysis conditions, in two forms:
// CCombinedPoAndTEditor offers one choice (EPoSel) that fixes the Po type
// and the temperature type together; CSeparatePoAndTEditor offers the Po
// option and the temperature type side by side. CPoAndTEditor holds what
// both share: the edited options, the saved Psat gas the page was opened
// with, the title that follows the Po symbol, and the announcement of every
// change to the file's other holders.
//
// A page shows the pair a run uses (PoAndTDC::PairInUse): a stored pair
// the form has no button for, such as Po type 8 or Po type 2 with an
// entered temperature, shows as the choice the run takes for it and stays
// stored until the user chooses (the report, the analysis request and the
// collected data read the same pair). Only a choice, a typed value or the
// absolute-pressure switch of the conditions editor writes, and two cases at
// opening: on a model without "measure each" the separate page turns a
// stored "measure each" into "at an interval" and marks the page changed;
// with absolute pressures a page writes the entered pair it shows (the run
// reads that pair anyway, so the page is not marked changed).

#include "conditions/PoAndTDC.h"
#include "conditions_ui/ConditionsPages.h"
#include "forms/CKVRadioField.h"
#include "forms/Editor.h"
#include "foundation/CUnitSelectionChangeNotify.h"
#include "foundation/TFormattedNumeric.h"
#include "gasprops/CPsatVsTDC.h"

#include <cstdint>
#include <functional>
#include <memory>

class CAdsorptiveComboBox;
class CLocalAdsorptiveCombo;
class CGasAdsAnalysisCond;
class CGasAdsAdsorptiveData;
class CKVStaticField;
class CSeparatePoAndTEditor;

// The page's form for the conditions' field flags. The full conditions
// editor: 5222 (1024), 5030 (1029), 5219 (1054 or option switch 20), else
// 5217. The table editor: with 1049 5219 or 5217, 1032 5030, 1024 5222,
// 1044 5510, else 5216. Flag 1044 chooses the separate editor, which has
// the layout 5510 of its own (also with 1049).
int PoAndTEditorTemplate(const CGasAdsAnalysisCond& conditions, bool tableEditor);
// The form with the separate layout (the Po option buttons): 5510.
bool IsSeparatePoAndTForm(int formId);

// Opens the Psat gas's saturation-pressure list (button 11754): the
// saturation-pressure table editor installs it; without one the button is
// disabled.
using PsatTableOpener = std::function<void(Editor& page, CPsatVsTDC& list, const CStr& title)>;
void SetPsatTableOpener(PsatTableOpener opener);
const PsatTableOpener& GetPsatTableOpener();

// Opens the editor of the conditions' Psat adsorptive (button 12615 of the
// separate form): the adsorptive editors install it; without one the
// button is hidden.
using PsatAdsorptiveOpener = std::function<void(CSeparatePoAndTEditor& page, CGasAdsAnalysisCond& conditions)>;
void SetPsatAdsorptiveOpener(PsatAdsorptiveOpener opener);
const PsatAdsorptiveOpener& GetPsatAdsorptiveOpener();

// A Psat gas's own editor in a new child window of the page's frame, beside
// the page (brought to the front when it is open already). While it is
// open the page's gas selector (may be null) waits; when the child closes
// the selector lists the files again and takes the gas's name. False when
// no new editor opened (none could be made, the page has no frame, or one
// is open already).
bool OpenPsatAdsorptiveInChild(Editor& page, CGasAdsAdsorptiveData& gas, CLocalAdsorptiveCombo* selector);

class CPoAndTEditor : public CKVIEditor, public CUnitSelectionChangeNotify, public IAbsolutePressurePage {
public:
    ~CPoAndTEditor() override;

    // The absolute-pressure switch of the conditions changed (the
    // conditions editors tell every open page that follows it).
    void SetAbsolutePressureMode(bool absolute) override = 0;

    // Tells the file's other holders that the data changed, then marks.
    void SetModified(bool modified) override;
    void OnFileStateNotify(const SHubKey& key, const CBaseRequest& request) override;
    // The Psat table button is on only where a table can be opened.
    void ReapplyOwnEnables(std::uint16_t state) override;
    void OnUnitChanged(const CUnitCategory& category, std::int16_t newCode) override;
    void OnUnitsReset() override {}
    // Restores the snapshot taken when the page opened and shows its choice.
    void Undo() override;

    PoAndTDC& GetOptions() const { return *m_options; }
    CAdsorptiveComboBox* GetPsatGasCombo() const { return m_psatGasCombo; }
    CGasAdsAnalysisCond& GetConditions() const { return *m_conditions; }

protected:
    CPoAndTEditor(int formId, CGasAdsAnalysisCond& conditions, CContainer* host);
    // 8202 gives mask 5, else 7.
    std::uint16_t LockMask() const;
    // Asks the other holders for the file's state: 0 when one refused, 2
    // when nobody answered, else 1 with the state in code.
    int QueryFileState(std::uint16_t& code);
    void AddValueField(unsigned id, TFormattedNumeric<double>* value, unsigned label, unsigned unit,
                       std::uint16_t mask);
    void AddPoSymbolLabel(unsigned id, std::uint16_t mask);
    void AddPsatTableButton(std::uint16_t mask);
    // The Psat gas combo on 11751 (when the form has it).
    void AddPsatGasCombo();
    // The user chose a Psat gas: its name, description, saturation-pressure
    // list and manifold pressure; the first item (the gas the page was
    // opened with) puts the saved ones back. byUser: a choice in the combo,
    // which marks the page modified when it changed the conditions; the
    // page's own reading when it opens changes nothing the user made.
    void OnPsatGasSelected(bool byUser = true);
    void UpdateRangeCaptions();
    void OnEditPsatTable();
    // The Po symbol in the title and the captions.
    virtual void UpdatePoCaptions() = 0;
    // The choice of the options as they are now.
    virtual void ShowStoredChoice() = 0;
    // Once the current event is handled, the page's frame grows to rows and
    // captions the page showed since it was laid out.
    void FitFrameLater();

    CGasAdsAnalysisCond* m_conditions;
    PoAndTDC* m_options;
    CAdsorptiveComboBox* m_psatGasCombo = nullptr;
    CStr m_savedPsatGasName;
    CStr m_savedPsatGasDescription;
    CPsatVsTDC m_savedPsatGasPsatVsT;
    double m_savedPsatGasManifoldPressure;
    // Expires with the page, so that a fit posted before it closed does nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

class CCombinedPoAndTEditor : public CPoAndTEditor {
public:
    CCombinedPoAndTEditor(int formId, CGasAdsAnalysisCond& conditions, CContainer* host, bool absolute);

    void SetAbsolutePressureMode(bool absolute) override;
    // The choice stays off in an absolute-pressure analysis or a locked file.
    void ReapplyOwnEnables(std::uint16_t state) override;
    // The user chose a code: writes its pair (codes 0 to 9) and updates the controls.
    void OnSelectionChanged();

    std::uint16_t GetSelection() const { return m_selection; }
    std::uint16_t GetLockState() const { return m_lockState; }
    CKVRadioField* GetSelectionField() const { return m_selectionField; }

private:
    void UpdateControls();
    void UpdatePoCaptions() override;
    void ShowStoredChoice() override;
    bool Locked() const { return m_lockState == 1 || m_lockState == 2 || m_lockState == 4; }

    std::uint16_t m_selection = 5;
    std::uint16_t m_lockState = 8;
    bool m_absolute = false;
    bool m_short = false;
    CKVRadioField* m_selectionField = nullptr;
};

class CSeparatePoAndTEditor : public CPoAndTEditor {
public:
    CSeparatePoAndTEditor(int formId, CGasAdsAnalysisCond& conditions, CContainer* host, bool absolute);

    void SetAbsolutePressureMode(bool absolute) override;
    // The option's and temperature type's own greyed buttons and values.
    void ReapplyOwnEnables(std::uint16_t state) override;
    // The user chose a Po option or a temperature type.
    void OnPoOptionChanged();
    // The inherited undo, then the Psat gas the selector loaded or renamed
    // goes back to what it was when the page opened.
    void Undo() override;

    std::int32_t GetOption() const { return m_option; }
    CKVRadioField* GetOptionField() const { return m_optionField; }
    CKVRadioField* GetTemperatureField() const { return m_temperatureField; }
    // The Psat gas selector of the newer form (no Psat table button), else null.
    CLocalAdsorptiveCombo* GetPsatGasSelector() const { return m_psatGasSelector; }

private:
    void UpdateControls();
    void UpdatePoCaptions() override;
    // The option of the stored Po type as a run uses it: entered in an
    // absolute-pressure analysis (unless calculated from the temperature),
    // "at an interval" for "measure each" on a model without it.
    std::int32_t ShownOption() const;
    // The stored temperature type as a run uses it with the shown option.
    std::uint16_t ShownTemperatureType() const;
    void ShowStoredChoice() override;

    std::int32_t m_option = 6;
    std::uint16_t m_temperatureType = 0;
    bool m_absolute = false;
    CKVRadioField* m_optionField = nullptr;
    CKVRadioField* m_temperatureField = nullptr;
    CLocalAdsorptiveCombo* m_psatGasSelector = nullptr;
};

// The page for a form: the separate editor for separate forms, else the
// combined one.
CPoAndTEditor* NewPoAndTEditor(int formId, CGasAdsAnalysisCond& conditions, CContainer* host, bool absolute);
