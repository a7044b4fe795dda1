#pragma once
// CAdsorptiveDataEditor: the form of one adsorptive part: names, dosing
// mode, manifold-pressure limit, molecular and gas-law constants, the
// compressibility source (gas-property table or non-ideality factor), the
// vapor-pressure equation with its temperature range, the vapor
// temperature, the saturation-pressure table (a child editor) and the
// dilution of an active gas in a carrier gas.
//
// One form serves every instrument model: a field exists only when its
// control is in the form's template, and the document's field flags (8192
// to 8208) decide which exist, show and are enabled. Opening the editor
// writes nothing into the part: what the dosing-mode and vapor rules reset
// (dose options, vapor option, the mode chosen by the vapor box) is written
// only when the user changes the mode.
//
// CNoviceAdsDataSubEditor is the one adsorptive-file combo of the
// simplified sample and method forms.

#include "forms/CComboAddBrowseCtrl.h"
#include "forms/Editor.h"

#include <memory>

class CAdsorptiveDataSubset;
class CGasCompressibilityTable;
class CKVButtonField;
class CKVCheckField;
class CKVRadioField;
class CKVStaticField;
class CKVTextEditField;
class CSubsetOptions;
template <typename T>
class CKVNumericEditField;

class CAdsorptiveDataEditor : public CKVIEditor {
public:
    // Manifold-pressure limits (mmHg): vapor mode, flag 8206, older models.
    static constexpr double kVaporManifoldLimit = 800.0;
    static constexpr double kHighManifoldLimit = 1050.0;
    static constexpr double kStandardManifoldLimit = 925.0;
    // The vapor temperature's lower limit (°C) while the vapor option is clear.
    static constexpr double kLowVaporTemperature = -200.0;

    CAdsorptiveDataEditor(int templateId, CAdsorptiveDataSubset* subset, CContainer* host, bool mixture);
    ~CAdsorptiveDataEditor() override;

    void UpdateAllFields() override;
    void OnFileStateNotify(const SHubKey& key, const CBaseRequest& request) override;
    // The dose options follow the dosing mode, the mixture box the vapor mode.
    void ReapplyOwnEnables(std::uint16_t state) override;

    // The rules of the form (public for the form's owners and tests).
    void OnDosingModeChanged();
    void UpdateVaporModeButton();
    void OnVaporModeChanged();
    void OnVaporRelationChanged();
    void UpdateVaporTemperatureLimits();
    void UpdateCorrectionFields();
    void UpdatePropertySourceText();
    void OnNameChanged();
    void OnMixtureChanged();
    void OnActiveGasSelected();
    void OnCarrierGasSelected();
    void OnPropertyChanged();
    void MarkComponentCombos();
    void UpdateMixtureTexts();
    // Shows the saturation-pressure table editor in a child frame.
    void OnPsatTableButton();
    // Takes the values of the chosen adsorptive file; a file that cannot be
    // read is reported with its path and changes nothing.
    bool OnSourceFileSelected();
    // Buttons 110 and 121: the file dialog in the gas-property folder
    // (directory kind 7, "*.FPI"), then the import or export below.
    void ImportGasPropertyFile();
    void ExportGasPropertyFile();
    // Imports a gas-property table file (the adsorptive's import: a file
    // that does not load leaves the record's values alone); true when the
    // values were taken over, which refreshes the form and marks it modified.
    bool ImportGasPropertyFile(const CFileSpec& path);
    // Writes the record's table to the file; false without a table or when
    // it cannot be written.
    bool ExportGasPropertyFile(const CFileSpec& path);

    CAdsorptiveDataSubset* GetSubset() const { return m_subset; }
    CKVRadioField* GetDosingModeGroup() const { return m_dosingMode; }
    CKVNumericEditField<double>* GetManifoldField() const { return m_manifold; }
    CKVNumericEditField<double>* GetVaporTemperatureField() const { return m_vaporTemperature; }
    CFileSelectComboField* GetCarrierCombo() const { return m_carrierCombo; }
    CFileSelectComboField* GetActiveCombo() const { return m_activeCombo; }
    bool IsVaporMode() const { return m_vaporMode; }
    const CAdsorptiveDataSubset* GetActiveGas() const { return m_activeGas.get(); }
    const CAdsorptiveDataSubset* GetCarrierGas() const { return m_carrierGas.get(); }

protected:
    // Reads a gas-property table file for the import; the import calls it
    // under the wait cursor.
    virtual std::int32_t LoadGasPropertyTable(const CFileSpec& path, CGasCompressibilityTable& table);
    const CSubsetOptions& Options() const;
    bool Flag(std::int32_t id) const;
    bool HasControl(unsigned id) const;
    // 0x0004 of the subset's mask is left out for the name (it may be
    // edited while an analysis holds the file).
    std::uint16_t LockMask() const;
    // Asks the file's other holders for its state; 8 when none answers.
    std::uint16_t AskFileState();
    void AddLockable(CKVField* field, std::uint16_t mask);
    // Loads a component adsorptive from the file chosen in its combo (byName:
    // the listed file of that description, as the record names it when the
    // editor opens); a file that cannot be opened empties the slot. True
    // when one is held.
    bool LoadComponentAdsorptive(std::unique_ptr<CAdsorptiveDataSubset>& slot, CFileSelectComboField* combo,
                                 const CStr& fileName, bool byName);
    void LayoutDosingModes();
    void ShowMixtureGroup();
    void EnableDoseOptions();

    CAdsorptiveDataSubset* m_subset;
    CKVRadioField* m_dosingMode = nullptr;
    CKVRadioField* m_correctionMode = nullptr;
    CKVCheckField* m_doseOption1 = nullptr;
    CKVCheckField* m_doseOption2 = nullptr;
    CKVCheckField* m_vaporOption = nullptr;
    CKVCheckField* m_mixtureCheck = nullptr;
    CKVCheckField* m_vaporModeCheck = nullptr;
    CKVTextEditField* m_name = nullptr;
    CKVNumericEditField<double>* m_manifold = nullptr;
    CKVNumericEditField<double>* m_vaporTemperature = nullptr;
    CKVNumericEditField<double>* m_density = nullptr;
    CKVNumericEditField<double>* m_nonIdeality = nullptr;
    CKVNumericEditField<double>* m_gasFactor = nullptr;
    CKVNumericEditField<double>* m_thermalConductivity = nullptr;
    CKVNumericEditField<double>* m_activePercent = nullptr;
    CFileSelectComboField* m_sourceCombo = nullptr;
    CFileSelectComboField* m_carrierCombo = nullptr;
    CFileSelectComboField* m_activeCombo = nullptr;
    CKVRadioField* m_vaporRelation = nullptr;
    bool m_vaporMode = false;
    bool m_mixture = false;
    bool m_constructing = true;
    CStr m_sourceText;
    std::unique_ptr<CAdsorptiveDataSubset> m_activeGas;
    std::unique_ptr<CAdsorptiveDataSubset> m_carrierGas;
};

class CNoviceAdsDataSubEditor : public CSubEditor {
public:
    static constexpr unsigned kDefaultControlId = 10007;

    CNoviceAdsDataSubEditor(CKVBaseView* owner, CAdsorptiveDataSubset* subset, unsigned controlId = kDefaultControlId);
    ~CNoviceAdsDataSubEditor() override;

    CFileSelectComboField* GetCombo() const { return m_combo; }
    // The form shows its parts again (other conditions, a method or another
    // file's parameters were taken): the combo names the gas the part holds now.
    void Refresh() override;

private:
    CAdsorptiveDataSubset* m_subset;
    CFileSelectComboField* m_combo;
    CStr m_description;
};

// What a simple form shows for the adsorptive: its description, or the
// gas's name when the description is empty (a part nobody named read as a
// blank field while the report said N2).
CStr ShownAdsorptive(const CAdsorptiveDataSubset& subset);
// The adsorptive-file combo over the adsorptive folder, listing the files
// of the part's file group (shared by the editor and the simple forms).
CFileSelectComboField* NewAdsorptiveFileCombo(unsigned controlId, const CAdsorptiveDataSubset& subset, CStr* bound);
// The combo group of the simplified forms on the view's control (the
// adsorptive part's AttachSimpleEditor hook); the view owns it.
CSubEditor* NewNoviceAdsDataSubEditor(CKVBaseView& view, CAdsorptiveDataSubset& subset, unsigned controlId);
