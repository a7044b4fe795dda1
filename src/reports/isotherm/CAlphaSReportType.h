#pragma once
// The alpha-s report type (the alpha-s comparison plot of K. S. W. Sing):
// a reference isotherm is given as a table of relative pressure and alpha-s
// (the reference's quantity adsorbed divided by its quantity at relative
// pressure 0.4); every adsorption point of a data set gets the alpha-s of
// its pressure by interpolation in that table, and the quantity adsorbed is
// fitted against alpha-s inside an alpha-s window. The intercept gives a
// micropore volume; the slope gives the surface area
//   S = S_ref x slope / n_ref(0.4)
// with S_ref the reference's surface area and n_ref(0.4) the reference's
// quantity adsorbed at 0.4 (cm3/g STP), both entered with the reference.
//
// Options record, version 6 (after the version byte): reference point count
// (16-bit), the points (18 bytes each), lower and upper alpha-s bound
// (doubles), relative-pressure range record, tabular and plot switches
// (16-bit), plot settings record, reference name (text record), reference
// surface area (double, m2/g), reference quantity at 0.4 (double, cm3/g
// STP; 0 = not known). Version 5 ends before the quantity (read as not
// known); below 5 the old report-type head comes first, below 3 the range is
// two plain doubles, below 2 the reference area is missing (0). The fields
// are declared in Fields(), in that order.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "calc/SLinearFit.h"
#include "foundation/CKVPoint.h"
#include "reports/framework/CPlotData.h"
#include "reports/framework/CReportType.h"
#include "reports/framework/CShownReportItems.h"
#include "reports/framework/ReportTypeDeclaration.h"

class CReportOptionsTable;
class CRSGraphAxisData;

// What the alpha-s comparison gives for one data set: its points (relative
// pressure, quantity adsorbed), each point's alpha-s and quantity ((-1, -1)
// outside the reference's span), whether it lies in the reference's span
// and in the window, the line through the window's points, and the error
// rows of a data set without two points in the window.
struct SAlphaSResult {
    std::vector<CKVPoint> samplePoints;
    std::vector<CKVPoint> alphaPoints;
    std::vector<std::int16_t> inReference;
    std::vector<std::int16_t> inFit;
    SLinearFit fit;
    std::vector<CStr> errors;
    // A result to report: more than one point and a line.
    bool Reportable() const { return samplePoints.size() > 1 && fit.valid; }
    // The sample's quantity adsorbed at relative pressure 0.4 (linear
    // between the points either side); false when the points do not reach
    // 0.4 or start above it.
    bool GetSampleQuantityAt04(double& quantity) const;
};

class CAlphaSReportType : public TDeclaredReportType<CAlphaSReportType, CReportType> {
public:
    static constexpr std::uint16_t kReportId = 116;
    static constexpr const SReportTypeRow& kRow = ReportTypeRowOf(kReportId);
    static constexpr std::uint8_t kVersion = kRow.version;
    static std::span<const TOptionField<CAlphaSReportType>> Fields();
    // Registers the member table of the type's options with the reflection
    // layer (once, at start-up).
    static bool RegisterMembers();

    explicit CAlphaSReportType(CBaseDataContainer* parent = nullptr);

    // The declared fields, with the older layouts' range and window.
    bool ReadBody(std::istream& is) override;
    // The options listing: reference, window, areas and output switches.
    using CDataContainer::AddOptionsTable;
    CReportDataItemBase* AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                         const CExportOptions* exportOptions,
                                         CReportDataItemBase* lastTable) override;

    bool DoInitReport(GADList& list, unsigned n) override;
    unsigned GetItemCount() const override;
    CStr GetItemName(unsigned k) const override;
    bool WantsOverlaySamples() const override { return plotSwitch != 0 && plot.overlays != 0; }
    bool CheckWarnings(const GADList& list) const override
    {
        (void)list;
        return false;
    }
    CReportDataItemBase* DoReport(unsigned k, CReportModel& model, CReportTypeData& report, GADList& list,
                                  CReportDataItemBase* previous) override;

    // Data set set's result under options: the reference and window of the
    // set's own sample's alpha-s (the options' own without one), the points
    // of the options' range. Writes no member.
    static SAlphaSResult Compute(const CAlphaSReportType& options, const GAD& set);
    // The result of data set n of the last initialisation, each data set
    // computed once and kept; an empty result when there is none.
    const SAlphaSResult& ResultOf(std::size_t n) const;
    const SAlphaSResult& MainResult() const { return ResultOf(0); }
    // The alpha-s surface area of a result (m2/g) against this type's
    // reference; false when the fit is invalid or the reference's area or
    // quantity at 0.4 is not known.
    bool GetAlphaSSurfaceArea(const SAlphaSResult& result, double& area) const;
    double GetReferenceSurfaceArea() const { return referenceArea; }
    void SetAlphaSRange(double lower, double upper)
    {
        lowerBound = lower;
        upperBound = upper;
    }
    bool HasProblem() const { return m_problem != 0; }

    void AddResultRows(CReportOptionsTable& table, const GADList& list);

    // The interactive editor's alpha-s plot: set up once with one curve pair
    // per data set used (the points in the fit window with the fit line, the
    // other compared points chained to it), refilled from the kept results
    // after every calculation, its axis ranges from the plot settings each
    // time (as the printed graph's). Both give the number of data sets used.
    unsigned SetupEditorGraph(CReportModel& model, CReportGraphData& graph, const GADList& list);
    unsigned RefreshEditorGraph(CReportGraphData& graph, const GADList& list);

    // ---- options
    CStr referenceName;
    std::int16_t tabular = 1;
    std::int16_t plotSwitch = 1;
    CPlotData plot;
    double referenceArea = 0.0;
    std::vector<CKVPoint> referenceTable;
    double lowerBound = 0.2;
    double upperBound = 0.4;
    // The reference's quantity adsorbed at relative pressure 0.4 (cm3/g
    // STP); 0 while not known (records written before it was kept).
    double referenceQuantityAt04 = 0.0;

private:
    // The items in their order, each shown or not by its switch.
    CShownReportItems ShownItems() const;
    CReportDataItemBase* AddGraph(CReportModel& model, CReportTypeData& report, GADList& list,
                                  CReportDataItemBase* previous);
    CReportDataItemBase* AddTabular(CReportModel& model, CReportTypeData& report, GADList& list,
                                    CReportDataItemBase* previous);
    void AddDataSetCurves(CReportModel& model, CReportGraphData& graph, unsigned i, const SAlphaSResult& result,
                          const CStr& label) const;
    // Data set n's kept result; computed and kept when the results kept are
    // another list's or do not reach n (an overlay after a failed main data
    // set, items asked for without a calculation on the list).
    const SAlphaSResult& ResultOn(const GADList& list, unsigned n);
    // The axis ranges of the plot settings: automatic, or fixed (x swapped
    // and flagged unless stored low to high).
    void ApplyPlotRanges(CRSGraphAxisData& x, CRSGraphAxisData& y) const;

    std::vector<std::optional<SAlphaSResult>> m_results;
    // The list the kept results are of (its serial; 0: none).
    std::uint64_t m_resultsList = 0;
    std::array<std::uint8_t, 26> m_setProblems{};
    std::uint8_t m_problem = 0;
};
