#pragma once
// The equilibration options' page (CGasAdsAnalysisEquilEditor) and its
// interval grid (CEquilIntTableEditor).
//
// The grid has two columns, the pressure and the interval, and one to ten
// rows. Pressures are relative, or absolute (1000 x the stored value, in
// the user's pressure unit; up to 7500 mmHg with field flag 8204) in
// absolute-pressure mode, and are parsed by the formatter that shows them.
// They must rise strictly and may then fall strictly (PressureOrder.h: equal
// means the same edit text). A new row takes the default interval (5) and
// a pressure between its neighbours (insert) or after the last (append:
// half the last pressure, or half of it plus 0.5 while the table rises and
// the last is not 1). The table keeps at least one row; clearing leaves the
// default row (5 at 1.0).
//
// The page shows either the single-interval form (control 11601, with the
// method choice 11607/11608: 0 the interval table, 1 the second method,
// whose value field 11604 is enabled while 11608 is chosen) or the grid
// (control 11700); 11604 otherwise edits the high-pressure delay and is
// hidden in absolute-pressure mode with its labels 11605 and 11606. Fields
// lock with mask 5 under field flag 8202, else 7.

#include "conditions/CGasAdsAnalysisEquil.h"
#include "forms/CKVGridSubEditor.h"
#include "conditions_ui/ConditionsPages.h"
#include "forms/Editor.h"

class CEquilIntTableEditor : public CKVGridSubEditor {
public:
    static constexpr unsigned kGridId = 11700;

    CEquilIntTableEditor(CKVBaseView* view, unsigned gridControlId, CGasAdsAnalysisEquil* options, bool absolute,
                         bool highAbsolute);

    void FillGrid() override;
    void Refresh() override;
    bool OnUnitsChanged() override;
    bool ValidateText(int row, int column, const CStr& text) override;
    void OnCellEdited(int row, int column, const CStr& text) override;
    bool InsertRow(int row) override;
    bool DeleteRow(int row) override;
    void ClearRows() override;
    bool AppendRow() override;

    void SetAbsolute(bool absolute);
    bool IsAbsolute() const { return m_absolute; }
    const TFormatter<double>& PressureFormatter() const;
    double Scale() const { return m_absolute ? 1000.0 : 1.0; }

private:
    void SetupColumns();
    void FillRows();
    void Store(const std::array<CGasAdsAnalysisEquil::SEquil, CGasAdsAnalysisEquil::kMaxRows>& rows,
               std::uint16_t count);

    CGasAdsAnalysisEquil* m_options;
    bool m_absolute;
    bool m_highAbsolute;
    bool m_columnsSet = false;
};

class CGasAdsAnalysisEquilEditor : public CKVIEditor, public IAbsolutePressurePage {
public:
    CGasAdsAnalysisEquilEditor(int templateId, CContainer* host, CGasAdsAnalysisEquil* options, Hub* hub,
                               const CFileSpec& file, bool absolute);
    ~CGasAdsAnalysisEquilEditor() override;

    void SetAbsolutePressureMode(bool absolute) override;
    void UpdateAllFields() override;
    // The interval table takes edits while the state leaves its fields unlocked.
    void ReapplyOwnEnables(std::uint16_t state) override;
    CEquilIntTableEditor* GetTable() const { return m_table; }
    std::uint16_t GetLockMask() const { return m_lockMask; }

private:
    void OnSingleIntervalCommitted();

    CGasAdsAnalysisEquil* m_options;
    CEquilIntTableEditor* m_table = nullptr;
    bool m_absolute;
    std::uint16_t m_lockMask = 7;
    std::uint16_t m_singleInterval = 5;
    bool m_single = false;
};
