#pragma once
// CGasCollFreespaceEditor: revises, after an analysis, how the collected
// data obtain their free space and gas non-ideality: the free-space kind,
// the entered ambient and analysis free space, the non-ideality factor and
// correction switch, the adsorbed-phase flag and the gas-property table
// ("*.FPI") of the collected data. Every change is applied at once and
// followed by OnFreeSpaceChanged, which a derived editor (the interactive
// isotherm editor) overrides to reduce again and redraw.
//
// Opening the editor changes nothing: a measured kind whose values the
// analyzer did not report (while the analysis holds the file), a kind the form has no button for and a
// classic-model analysis value outside -10..10 are shown (as entered, as
// kind 0, as 0) without being written until the user chooses or types. A
// table that fails to load leaves the collected data's table and file name
// as they were.

#include "forms/Editor.h"

#include <cstdint>

class CGasAdsCollectedData;
class CGasCompressibilityTable;
class CGasCollFreespace;
class CKVRadioField;

class CGasCollFreespaceEditor : public CKVIEditor {
public:
    CGasCollFreespaceEditor(int templateId, CContainer* host, CGasAdsCollectedData& data);

    // Loads a gas-property table file into the collected data: statuses 0
    // to 2 take it over (1 and 2 after message 3300 or 3301), 3 to 10 are
    // refused with message 3302 to 3309 and change nothing. True when taken.
    bool LoadGasPropertyTable(const CFileSpec& path);
    // Writes the collected data's table to a file; false when it is empty
    // or cannot be written.
    bool ExportGasPropertyTable(const CFileSpec& path);
    // The interactive editor's rule for the type buttons.
    void SetInteractiveTypeButtons();
    void Undo() override;
    bool InitializeFields() override;
    // The measured values' texts stay live only for a measured kind.
    void ReapplyOwnEnables(std::uint16_t state) override;

    std::uint16_t GetShownType() const { return m_type; }
    CKVRadioField* GetTypeField() const { return m_typeField; }

protected:
    // Called after every change the editor applies: the collected data tell
    // their observers (the sample's open reports follow).
    virtual void OnFreeSpaceChanged();
    // Reads the table file; called under the wait cursor, which a long
    // table keeps up until it is read.
    virtual std::int32_t ReadGasPropertyTable(const CFileSpec& path, CGasCompressibilityTable& table);

private:
    bool IsClassic() const;
    void OnTypeChosen();
    void OnCorrectionChosen();
    void ApplyMeasuredText();
    void ApplyCompressibilityText();
    void ShowStoredType();
    void BrowseTable();
    void BrowseExport();

    CGasAdsCollectedData* m_data;
    CGasCollFreespace* m_fs;
    CKVRadioField* m_typeField = nullptr;
    CKVRadioField* m_correctionField = nullptr;
    std::uint16_t m_type = 0;
    std::uint16_t m_correction = 0;
    std::uint16_t m_adsorbedPhase = 0;
    double m_classicAnalysis = 0.0;
    bool m_bothValid = false;
    bool m_preset = false;
    bool m_analysisRunning = false;
    bool m_layoutAdjusted = false;
};
