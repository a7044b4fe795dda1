#pragma once
// The BET report's pressures dialog: the report-pressures dialog with the
// list of pressures at which the report interpolates, used while the
// interpolation switch (11434) is ticked. The list is relative pressures
// for a relative pressure range and absolute pressures otherwise. Like the
// range, the switch and the list are edited as copies and given back only
// on OK.

#include <vector>

#include "conditions/CPressureTable.h"
#include "reports/framework_ui/CReportPressuresDialog.h"

class CKVCheckField;
class CReportInterpTableSubEditor;

class CReportPressuresDialogBET : public CReportPressuresDialog {
public:
    static constexpr int kTemplate = 5173;
    static constexpr unsigned kInterpolate = 11434;

    CReportPressuresDialogBET(ui::IWindow* parent, CPressureTable* points, std::uint16_t reportId, const CStr& title,
                              CPressureRange& range, bool highAbsolute, std::vector<CStr> captions,
                              std::vector<double>& interpolation, std::uint16_t& interpolate);
    ~CReportPressuresDialogBET() override;

    bool InitializeFields() override;
    bool CanAccept() override;
    CReportInterpTableSubEditor* GetInterpolationEditor() const { return m_interp; }

private:
    int OnInterpolateClicked(zEvent* event);

    std::vector<double>& m_interpolation;
    std::uint16_t& m_interpolateOut;
    std::uint16_t m_interpolate;
    bool m_relativeList;
    CPressureTable m_list;
    CKVCheckField* m_check = nullptr;
    CReportInterpTableSubEditor* m_interp = nullptr;
};
