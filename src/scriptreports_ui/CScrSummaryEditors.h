#pragma once
// The editors of a summary report, three modal dialogs:
// - CScrRptSummaryEdit (template 1300): the summary's title and its two
//   lists, the variables (2274) and the sub-reports (2275), each closed by
//   one empty entry (choosing it and pressing New appends), with New, Edit,
//   Copy, Delete, Delete All, Move Up and Move Down per list. Ctrl+Up and
//   Ctrl+Down in a list run the same move. OK checks the names and the
//   formulas: duplicate variable names or formula errors keep the editor
//   open and are listed in a modeless error window; duplicate labels,
//   titles or sub-report names only warn.
// - CScrRptSummaryVarEdit (1301): one variable: its table, name, label,
//   show flag, decimals, kind and the one- or two-variable choice with its
//   statistic (the statistic sub-editors of the items' editors; only the
//   sub-editor of the chosen kind is enabled, labels included).
// - CScrSummarySubRptEdit (1302): one sub-report: title, show-if, name,
//   formula, units, decimals and the four limits with their messages.
// Each takes a snapshot of what it edits and restores it on Cancel; a
// Cancel of the summary editor also undoes the variables and sub-reports
// edited from it.

#include "forms/CKVFancyListCtrl.h"
#include "forms/CKVFormDialog.h"
#include "scriptreports/CScrRptSummary.h"
#include "scriptreports_ui/CNoviceRpt1DStatSubEditor.h"
#include "scriptreports_ui/CNoviceRpt2DStatSubEditor.h"

#include <array>
#include <memory>
#include <vector>

class CKVComboBoxField;
class CScrRecordSetPool;
class CScrRptSummaryEdit;
struct SScrRecordSet;

// One of the summary editor's two lists.
class CScrSummaryListBox : public CKVFancyListCtrl {
public:
    CScrSummaryListBox(CScrRptSummaryEdit* editor, unsigned controlId);
    // Ctrl+Up / Ctrl+Down: the move buttons' operation on this list; 1 when
    // the entry cannot move, else 0.
    int OnMoveEntry(int key, int index) override;
    int MoveEntry(int key);

private:
    CScrRptSummaryEdit* m_editor;
    unsigned m_id;
};

class CScrRptSummaryEdit : public CMessageFormDlg {
public:
    static constexpr int kTemplate = 1300;
    static constexpr unsigned kTitle = 1551, kVariables = 2274, kSubReports = 2275, kNew = 2276, kEdit = 2278,
                              kCopy = 2280, kDelete = 2284, kDeleteAll = 2286, kUp = 1528, kDown = 1530;
    // The lists: 0 variables, 1 sub-reports; a list's button is the first
    // id plus the list.
    enum EList : unsigned { kVariableList = 0, kSubReportList = 1 };

    CScrRptSummaryEdit(ui::IWindow* parent, CScrRptSummary& summary, const CScrRecordSetPool& tables);
    ~CScrRptSummaryEdit() override;
    bool OnInitDialog() override;
    bool CanAccept() override;
    void OnOK() override;
    void OnCancel() override;

    void OnNew(EList list);
    void OnEdit(EList list);
    void OnCopy(EList list);
    void OnDelete(EList list);
    void OnDeleteAll(EList list);
    // false when the entry cannot move.
    bool OnMoveUp(EList list);
    bool OnMoveDown(EList list);

    void FillLists();
    void UpdateButtons();
    int GetSelection(EList list) const;
    void Select(EList list, int entry);
    CScrSummaryListBox* GetListBox(EList list) const { return m_lists[list]; }
    // The text of the last refusal (duplicate names and formula errors),
    // shown in the modeless error window; empty after an accepted OK.
    const CStr& GetProblems() const { return m_problems; }
    // The modeless error window, while open.
    CKVFormDialog* GetProblemWindow() const;

    // The names of a kind that occur more than once, each with its display
    // text and "\r\n", one more "\r\n" after them; empty when none.
    enum ENames { kVariableNames, kVariableLabels, kSubReportTitles, kSubReportNames };
    CStr FindDuplicateNames(ENames kind) const;

private:
    std::size_t Count(EList list) const;
    bool EditEntry(EList list, std::size_t i);

    CScrRptSummary& m_summary;
    const CScrRecordSetPool& m_tables;
    CStr m_title;
    std::array<CScrSummaryListBox*, 2> m_lists{};
    CStr m_problems;
    std::unique_ptr<CModelessOwner> m_problemWindow;
};

class CScrRptSummaryVarEdit : public CMessageFormDlg {
public:
    static constexpr int kTemplate = 1301;
    enum : unsigned {
        kTable = 1550, kName = 2289, kShow = 2290, kLabel = 2291, kDecimals = 1840,
        kOneVariable = 2293, kTwoVariables = 2294,
        // The one-variable choice: variable, unit, statistic, window length.
        k1DVariable = CNoviceRpt1DStatSubEditor::kVariable, k1DUnit = CNoviceRpt1DStatSubEditor::kUnit,
        k1DStatistic = CNoviceRpt1DStatSubEditor::kStatistic, k1DWindow = CNoviceRpt1DStatSubEditor::kWindow,
        // The two-variable choice: x (time or a variable), its unit, its
        // range, y, its unit, statistic.
        k2DX = CNoviceRpt2DStatSubEditor::kX, k2DXUnit = CNoviceRpt2DStatSubEditor::kXUnit,
        k2DRangeOn = CNoviceRpt2DStatSubEditor::kRangeOn, k2DXMin = CNoviceRpt2DStatSubEditor::kXMin,
        k2DXMax = CNoviceRpt2DStatSubEditor::kXMax, k2DY = CNoviceRpt2DStatSubEditor::kY,
        k2DYUnit = CNoviceRpt2DStatSubEditor::kYUnit, k2DStatistic = CNoviceRpt2DStatSubEditor::kStatistic,
    };

    CScrRptSummaryVarEdit(ui::IWindow* parent, CScrRptSummaryVar& variable, const CScrRecordSetPool& tables);
    ~CScrRptSummaryVarEdit() override;
    bool OnInitDialog() override;
    bool CanAccept() override;
    void OnCancel() override;

    void OnKindChanged();
    void OnTableSelected();
    // The entry of the table combo (0 is the variable's own table name when
    // the table list lacks it).
    std::uint16_t GetTableIndex() const { return m_tableIndex; }

    // The two statistic choices (owned by the form).
    CNoviceRpt1DStatSubEditor* GetOneVariableChoice() const { return m_one; }
    CNoviceRpt2DStatSubEditor* GetTwoVariableChoice() const { return m_two; }

private:
    const SScrRecordSet* Table() const;
    void EnableKind(std::int32_t kind);

    CScrRptSummaryVar& m_variable;
    const CScrRecordSetPool& m_tables;
    std::vector<CStr> m_tableNames;
    std::uint16_t m_tableIndex = 0;
    std::uint16_t m_kind = 0;
    CKVComboBoxField* m_table = nullptr;
    CNoviceRpt1DStatSubEditor* m_one = nullptr;
    CNoviceRpt2DStatSubEditor* m_two = nullptr;
};

class CScrSummarySubRptEdit : public CMessageFormDlg {
public:
    static constexpr int kTemplate = 1302;
    enum : unsigned {
        kTitle = 2307, kShowIf = 2308, kFormula = 2309, kUnits = 2310, kName = 2312, kDecimals = 1840,
        kLimitOn = 2313, kLimitValue = 2314, kLimitMessage = 2315, // + 3k, k = 0 to 3
    };

    CScrSummarySubRptEdit(ui::IWindow* parent, CScrSummarySubRpt& subReport, const CScrRecordSetPool& tables);
    ~CScrSummarySubRptEdit() override;
    bool OnInitDialog() override;
    bool CanAccept() override;
    void OnCancel() override;

private:
    void EditShowIf();

    CScrSummarySubRpt& m_sub;
    CStr m_title;
};

// The editors run modally; true when the user confirmed.
bool RunScrSummaryEditor(CScrRptSummary& summary, ui::IWindow* parent, const CScrRecordSetPool& tables);
bool RunScrSummaryVarEditor(CScrRptSummaryVar& variable, ui::IWindow* parent, const CScrRecordSetPool& tables);
bool RunScrSubReportEditor(CScrSummarySubRpt& subReport, ui::IWindow* parent, const CScrRecordSetPool& tables);

void RegisterScrSummaryTemplates();
