#pragma once
// The common frame of the micropore report types that calculate each data
// set on their own and show a few items, each behind its switch
// (Horvath-Kawazoe, MP, Dubinin): the start of a calculation over the data
// sets and which of them failed, the run of an item (the error table, the
// no-data error, the validation warning note above it) and the frame of a
// plot: its graph, the fixed axis ranges the plot stores, and the note in
// its place when the main data set has too few points. The type numbers its
// items, writes each of them and calculates; the rest is done here, the same
// way for every such type.

#include <array>
#include <cstdint>
#include <functional>

#include "reports/framework/CReportType.h"

class CDataSetColumn;
class CPlotData;
class CReportGraphData;
class CReportTextData;
class CRSGraphAxisData;
class CRSGraphCurveData;

class CPoreSizeReportType : public CReportType {
public:
    static constexpr unsigned kMaxDataSets = 26;

    // errorKind: the kind GetItemKind gives the error table.
    CPoreSizeReportType(CBaseDataContainer* parent, int availabilitySwitch, unsigned errorKind)
        : CReportType(parent, availabilitySwitch), m_errorKind(errorKind)
    {
    }

    // The kind of output item k in the type's own numbering.
    virtual unsigned GetItemKind(unsigned k) const = 0;
    // The error table when item k is it or when the calculation failed; the
    // no-data error for an empty list; else the item of its kind, below the
    // validation warning note when the report has one.
    CReportDataItemBase* DoReport(unsigned k, CReportModel& model, CReportTypeData& report, GADList& list,
                                  CReportDataItemBase* previous) final;
    bool HasFailed(unsigned n) const { return n < kMaxDataSets && m_failed[n]; }

protected:
    // Writes the item of that kind (never the error table) below previous.
    virtual CReportDataItemBase* DoItem(unsigned kind, CReportModel& model, CReportTypeData& report, GADList& list,
                                        CReportDataItemBase* previous) = 0;

    // The start of a calculation over the first n data sets: no data set has
    // failed, and the calculation counts as failed until EndDataSets. No
    // data set: the no-data error and false. Else n becomes the number of
    // data sets calculated (at most the list's and kMaxDataSets).
    bool BeginDataSets(const GADList& list, unsigned& n);
    // The calculation went through: its items are reported.
    void EndDataSets() { m_initFailed = false; }

    // A plot's note in place of its graph (text textId, 220 to 775 wide,
    // that high) gap below previous, at the top when there is none.
    static CReportTextData* AddNoPointsNote(CReportTypeData& report, CReportDataItemBase* previous, int textId,
                                            std::int32_t height, std::int32_t gap);
    // A plot's graph (75 to 775 wide, that high) 6 below previous, at the
    // top when there is none, titled; no legend (the report type sets one).
    static CReportGraphData* AddPlotGraph(CReportTypeData& report, CReportDataItemBase* previous, std::int32_t height,
                                          const CStr& title);
    // The plot's stored fixed ranges on its axes, in display units through
    // the conversions (the plot stores them in the calculation's units); an
    // x range stored from high to low is shown reversed. An automatic axis
    // is left as it is.
    static void ApplyStoredAxisRanges(const CPlotData& plot, CRSGraphAxisData& x, CRSGraphAxisData& y,
                                      const std::function<double(double)>& xToDisplay,
                                      const std::function<double(double)>& yToDisplay);
    // A curve of data set index on the two columns, drawn as the plot's
    // switches say, in the default colour and symbol of the index; null
    // when the graph takes no more curves.
    static CRSGraphCurveData* AddDataSetCurve(CReportGraphData& graph, const CStr& title, CDataSetColumn* x,
                                              std::uint32_t xAxis, CDataSetColumn* y, std::uint32_t yAxis,
                                              const CPlotData& plot, unsigned index);

    std::array<bool, kMaxDataSets> m_failed{};

private:
    unsigned m_errorKind;
    bool m_initFailed = false;
};
