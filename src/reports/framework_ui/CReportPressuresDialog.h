#pragma once
// The dialog in which a report's options editor edits the report's
// pressure range together with the measured points the report uses: the
// range's lower and upper bound (12921, label 12922; 12923, label 12924;
// relative pressures for a relative range, else absolute pressures, the
// lower never above the upper) and, when a sample's points are given, the
// points with the report's check column (CReportPressuresSubEdit). Without
// points the points' grid and its two buttons are disabled.
//
// The dialog edits a copy of the range and gives it back only on OK; the
// points' marks go straight into the table it was given (the caller hands
// it a copy and takes the marks over after OK).

#include <cstdint>
#include <vector>

#include "forms/CKVFormDialog.h"
#include "foundation/QuantityTypes.h"
#include "reports/framework/CPressureRange.h"

class CPressureTable;
class CReportPressuresSubEdit;

class CReportPressuresDialog : public CMessageFormDlg {
public:
    static constexpr int kTemplate = 5175;
    static constexpr unsigned kLower = 12921, kLowerLabel = 12922, kUpper = 12923, kUpperLabel = 12924;

    // points: the sample's points (null: none); captions: the points'
    // check-column captions in the table's report-list order.
    CReportPressuresDialog(ui::IWindow* parent, int templateId, CPressureTable* points, std::uint16_t reportId,
                           const CStr& title, CPressureRange& range, bool highAbsolute,
                           std::vector<CStr> captions = {});
    ~CReportPressuresDialog() override;

    bool InitializeFields() override;
    bool CanAccept() override;
    CReportPressuresSubEdit* GetPointsEditor() const { return m_points; }
    double GetEditedLower() const;
    double GetEditedUpper() const;

private:
    CPressureRange& m_range;
    bool m_relative;
    DPressureRel m_relLower, m_relUpper;
    DPressureAbsFull m_absLower, m_absUpper;
    CReportPressuresSubEdit* m_points = nullptr;
};

// Registers the templates of both report-pressures dialogs (5175, 5173).
void RegisterReportPressuresTemplates();
