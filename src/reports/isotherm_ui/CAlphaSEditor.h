#pragma once
// CAlphaSEditor: the options form of the alpha-s report (template 5276; the
// interactive editor builds it on template 5463). It edits the
// CAlphaSReportType in place: the reference isotherm table (grid 100,
// CAlphaSTable, with its insert, delete, append and clear buttons), its
// reference files ("*.ALS", buttons 103 open and 104 save), the alpha-s
// window of the line fit (101, 102), the reference's surface area (107) and
// quantity adsorbed at 0.4 (109; both are needed for the alpha-s area), and
// the outputs with the plot's axis scaling. Fields whose control the
// template does not hold are not made.
//
// The table's rules and the file format are alphas_reference's
// (reports/isotherm/AlphaSReferenceTable.h): the grid never shows an empty
// table, typed values keep both columns rising, a row at the lowest values
// takes nothing before it (message 5053). A file that cannot be opened
// shows message 5593 and changes nothing; one without a usable point, or
// with the 10000-point cap reached, shows message 5595 and keeps what was
// read.

#include <functional>

#include "forms/CKVGridSubEditor.h"
#include "forms/Editor.h"
#include "forms/SFileSelectParams.h"

class CAlphaSReportType;
class CAlphaSEditor;

// The file dialog of the reference's Save reference... (save) and Open
// reference... buttons.
SFileSelectParams AlphaSReferenceFileParams(bool save);

class CAlphaSTable : public CKVGridSubEditor {
public:
    static constexpr unsigned kGridId = 100;

    CAlphaSTable(CAlphaSEditor* editor, CAlphaSReportType* type);

    void FillGrid() override;
    void Refresh() override;
    bool ValidateText(int row, int column, const CStr& text) override;
    void OnCellEdited(int row, int column, const CStr& text) override;
    bool InsertRow(int row) override;
    bool DeleteRow(int row) override;
    void ClearRows() override;
    bool AppendRow() override;

private:
    void FillRows();
    void Changed();

    CAlphaSEditor* m_editor;
    CAlphaSReportType* m_type;
    bool m_columnsBuilt = false;
    int m_xColumn = -1, m_yColumn = -1;
};

class CAlphaSEditor : public CKVIEditor {
public:
    static constexpr int kTemplate = 5276;
    static constexpr int kInteractiveTemplate = 5463;
    enum : unsigned {
        kLower = 101,
        kUpper = 102,
        kOpen = 103,
        kSave = 104,
        kFileName = 105,
        kAreaLabel = 106,
        kArea = 107,
        kAreaUnit = 108,
        kQuantityAt04 = 109,
        kQuantityLabel = 110,
        kQuantityUnit = 111,
        kInsert = 2162,
        kDelete = 2164,
        kAppend = 2163,
        kClear = 2160,
        kTabular = 11016,
        kPlot = 11014,
        kOverlay = 11046,
        kXAuto = 11032,
        kYAuto = 11033,
        kXMin = 11034,
        kXMax = 11035,
        kYMin = 11036,
        kYMax = 11037,
    };

    CAlphaSEditor(int templateId, CAlphaSReportType* type, CContainer* host, const CFileSpec& file);
    ~CAlphaSEditor() override;

    // Reads a reference file into the options (see above); false when it
    // could not be opened.
    bool ReadReferenceFile(const CStr& path);
    // Writes the table as a reference file (replaced whole); false on failure.
    bool WriteReferenceFile(const CStr& path);

    void UpdateEnabling();
    void Undo() override;
    void SetModified(bool modified) override;
    void Recalculate() override
    {
        if (onRecalculate)
            onRecalculate();
    }
    CAlphaSReportType* GetReportType() const { return m_type; }
    CAlphaSTable* GetTable() const { return m_grid; }

    std::function<void()> onRecalculate;
    std::function<void()> onModified;
    // The file choices and the messages (tests replace them); empty path:
    // cancelled.
    std::function<CStr()> chooseOpenFile;
    std::function<CStr()> chooseSaveFile;
    std::function<void(const CStr&)> showMessage;

    static void RegisterTemplates();

private:
    bool Has(unsigned controlId) const;
    void ShowFileName();

    CAlphaSReportType* m_type;
    CAlphaSTable* m_grid = nullptr;
};
