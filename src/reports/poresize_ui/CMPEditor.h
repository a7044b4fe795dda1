#pragma once
// The options form of the MP report (template 5144, also its window
// identity): thickness curve Halsey (11140) or Harkins-Jura (11141), whose
// parameters 11010 opens; the output list 11007 (tabular report, then the
// four plots by their kind, the per-width kinds with the pore-width unit)
// whose selected entry opens its editor (11011 or a double-click): the
// column dialog for the tabular report, the plot form for a plot.

#include "foundation/CUnitSelectionChangeNotify.h"
#include "reports/poresize_ui/CPoreSizeEditor.h"

class CMPMethodReportType;

class CMPEditor : public CPoreSizeEditor, public CUnitSelectionChangeNotify {
public:
    static constexpr int kTemplate = 5144;
    enum : unsigned { kOutputList = 11007, kCurveParameters = 11010, kOpenOutput = 11011, kHalsey = 11140,
                      kHarkins = 11141 };

    CMPEditor(CContainer* host, CMPMethodReportType* type);
    ~CMPEditor() override;
    static void RegisterTemplate();

    void FillOutputList();
    Editor* OpenOutputEditor(int n, bool* accepted = nullptr);
    Editor* OpenThicknessCurveEditor();
    void OnUnitChanged(const CUnitCategory& category, std::int16_t newCode) override;
    void OnUnitsReset() override { FillOutputList(); }

private:
    CMPMethodReportType* m_type;
};
