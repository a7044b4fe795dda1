#pragma once
// CROBaseEditor: the base of the form editors of a report-options document.
// It shows the report types of the options' list with a check box each
// (ticked = selected for the report run), opens a report type's own options
// editor in a child window, loads the whole options from another options
// file, and edits the header text and logo settings shared by all reports.
//
// Only available report types are listed, so a row is not a position in
// the report list: the editor keeps the list position of every row and
// ticks, selection and opening go through it.

#include <functional>
#include <vector>

#include "forms/Editor.h"

class CCoordSubset;
class CFileSelectComboField;
class CKVButtonField;
class CKVCheckListBoxField;
class CKVField;
class CReportOptionsBase;
class OverlayList;
class CReportTypeBase;

class CROBaseEditor : public CKVIEditor {
public:
    enum : unsigned {
        kOptionsFileCombo = 1171,
        kHeaderShown = 1174,
        kHeaderText = 1175,
        kLogoShown = 1176,
        kLogoText = 1177,
        kLogoImage = 1178,
        kLogoHeight = 1179,
        kLogoWidth = 1210,
        kLogoLayout = 1213,
        kOverlays = 1217,
        kEditReport = 1220,
        kReportList = 1221,
    };
    static constexpr int kHeaderTextLength = 51;
    static constexpr int kLogoTextLength = 41;

    // options: the edited options (not owned); part: the file-backed
    // record holding them (its file, hub and lock state).
    CROBaseEditor(int templateId, CContainer* host, CReportOptionsBase* options, CCoordSubset* part);
    ~CROBaseEditor() override;

    // (Re)fills the check list from the options' report list.
    void FillReportList();
    void UpdateAllFields() override;
    void OnFileStateNotify(const SHubKey& key, const CBaseRequest& request) override;

    // The list position of a row; -1 for none.
    int PositionOfRow(int row) const;
    // A row's check changed / the selection moved / open the selected
    // report type's editor (the list's events call these).
    void OnRowChecked(int row, bool checked);
    void OnRowSelected(int row);
    bool OpenSelectedReport();
    // Loads the options from another file; false (with a message) when it
    // belongs to another file group or cannot be read.
    virtual bool LoadOptionsFrom(const CFileSpec& path);
    // Chooses the overlay files (button 1217, the multi-file picker over
    // the samples folder); true when the list changed.
    virtual bool ChooseOverlays();
    // The picker (tests replace it); answers whether the list changed.
    // `folder` starts as the samples folder and comes back as the folder
    // the user last listed, which the next sample dialog then opens.
    std::function<bool(OverlayList&, CStr& folder)> selectOverlays;

    CReportOptionsBase* GetOptions() const { return m_options; }
    CKVCheckListBoxField* GetReportListField() const { return m_list; }
    CKVButtonField* GetEditButton() const { return m_edit; }

protected:
    // Disables the header and logo fields whose check box is cleared.
    void ApplyShownRules();

    CReportOptionsBase* m_options;
    CCoordSubset* m_part;
    CKVCheckListBoxField* m_list = nullptr;
    CKVButtonField* m_edit = nullptr;
    CFileSelectComboField* m_optionsFile = nullptr;
    CKVField* m_headerText = nullptr;
    std::vector<CKVField*> m_logoFields;
    std::vector<int> m_rowPositions;
};

// The form of the report options editors (template 5110), registered once.
void RegisterReportOptionsTemplate();
