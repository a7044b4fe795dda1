#pragma once
// The common frame of the report types that fit a straight line through a
// transform of the isotherm (Freundlich: log Q against log P; Temkin: Q
// against ln P) and show three items, each behind its own switch: the
// results tables, the plot of the transform with its fit line, and the
// isotherm with the fitted quantities. Further samples overlay the plots
// when a plot asks for them.
//
// The type answers the items it shows, fits a data set, writes its results
// and describes its plots and curves; the report run, the graphs and the
// curves are built here, the same way for every such type.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/CStr.h"
#include "reports/framework/CReportType.h"
#include "reports/framework/CShownReportItems.h"

class CPlotData;
class CReportGraphData;
class CReportOptionsTable;
class CReportTableData;
class CRSGraphCurveData;
template <typename T>
class TFormatter;

class CLineFitReportType : public CReportType {
public:
    // The item kinds in their order (the shown items' numbers).
    enum ELineFitItem : int { kErrorItem = 0, kResultsItem = 1, kTransformPlotItem = 2, kIsothermItem = 3 };

    explicit CLineFitReportType(CBaseDataContainer* parent = nullptr) : CReportType(parent, 0) {}

    unsigned GetItemCount() const override;
    int GetItemKind(unsigned k) const;
    // The display name followed by the item's own name.
    CStr GetItemName(unsigned k) const override;
    // The error, the results tables or a plot of the main sample, with the
    // overlays the plot asks for; the kept fit is the main sample's after.
    CReportDataItemBase* DoReport(unsigned k, CReportModel& model, CReportTypeData& report, GADList& list,
                                  CReportDataItemBase* previous) override;
    bool IsDataSetFailed(unsigned n) const { return n < m_failed.size() && m_failed[n] != 0; }

protected:
    // One plot's look: its title, the axis titles, the stored axis choices
    // and the formatters that bring them to display units.
    struct SPlotLook {
        CStr title;
        CStr xTitle;
        CStr yTitle;
        const CPlotData* plot = nullptr;
        const TFormatter<double>* xFormatter = nullptr;
        const TFormatter<double>* yFormatter = nullptr;
    };
    // One data set's curve, in display units: its points and, on the
    // transform plot, the fit line; on the isotherm plot, the fitted
    // quantities chained behind the points.
    struct SFitCurve {
        int xName = 0;
        int yName = 0;
        std::vector<double> x;
        std::vector<double> y;
        std::optional<std::pair<double, double>> line; // slope, intercept
        bool chainFitted = false;
        CStr fittedTitle;
        int fittedYName = 0;
        std::vector<double> fittedX;
        std::vector<double> fittedY;
    };

    // The items in their order, each shown or not by its switch.
    virtual CShownReportItems ShownItems() const = 0;
    // Fits one data set, replacing the kept fit.
    virtual void FitDataSet(const GAD& set) = 0;
    virtual CReportDataItemBase* AddResultsTables(CReportTypeData& report, CReportModel& model,
                                                  CReportDataItemBase* previous) const = 0;
    virtual SPlotLook PlotLook(bool isotherm) const = 0;
    // The kept fit's curve for data set n.
    virtual SFitCurve FitCurve(unsigned n, bool isotherm) const = 0;
    // The legend label of overlay data set n.
    virtual CStr OverlayLabel(const GAD& set, unsigned n) const = 0;

    // The calculation over the first n data sets, each fitted on its own;
    // usable tells whether the kept fit of a data set is one to report.
    bool FitEachDataSet(GADList& list, unsigned n, const std::function<bool()>& usable);
    // A data set of the last calculation gave no usable fit.
    bool IsNotGenerated() const { return m_notGenerated; }
    // The options listing's rows of the three item switches below the
    // type's own rows in table, then the settings of each plot shown;
    // returns the last table.
    CReportTableData* AddItemAndPlotOptions(CReportOptionsTable& table, CReportTypeData& report, CReportModel& context,
                                            bool labels, std::uint16_t results, std::uint16_t transform,
                                            std::uint16_t isotherm, const CPlotData& transformPlot,
                                            const CPlotData& isothermPlot) const;

private:
    // Item kind (not the error item) below result, the item above it, with
    // the main sample fitted.
    CReportDataItemBase* DoFitItem(int kind, CReportModel& model, CReportTypeData& report, GADList& list,
                                   CReportDataItemBase* result);
    CReportGraphData* AddPlot(CReportTypeData& report, CReportDataItemBase* previous, bool isotherm) const;
    CRSGraphCurveData* AddCurve(CReportGraphData& graph, CReportModel& model, unsigned n, bool isotherm,
                                const CStr& label) const;

    std::array<std::uint8_t, 26> m_failed{};
    bool m_notGenerated = false;
};
