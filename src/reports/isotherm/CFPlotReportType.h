#pragma once
// The f-plot (comparison plot) report type (report id 117): the ratio of
// the sample's quantity adsorbed to a reference isotherm's at the same
// relative pressure, over the sample's adsorption points that lie within
// the report's relative-pressure range and the reference's span.
//
// Stored options (version 4, after the version byte): reference point count
// (16-bit) and the point records, the reference file record, the reference
// text record, the table and plot switches (16-bit each), the plot record,
// the relative-pressure range record (Fields(), in that order). Version 1
// has no text (the file's path stands for it); below 3 the range is two
// numbers; below 4 the old report-type head comes first.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "datafiles/CFileSpec.h"
#include "foundation/CKVPoint.h"
#include "reports/framework/CPlotData.h"
#include "reports/framework/CReportType.h"
#include "reports/framework/CShownReportItems.h"
#include "reports/framework/ReportTypeDeclaration.h"

class CExportOptions;
class CReportGraphData;
class CRSGraphCurveData;

class CFPlotReportType : public TDeclaredReportType<CFPlotReportType, CReportType> {
public:
    static constexpr std::uint16_t kReportId = 117;
    // Its plausibility checks take part in the validation report (type flag 1).
    static constexpr const SReportTypeRow& kRow = ReportTypeRowOf(kReportId);
    static constexpr std::uint8_t kVersion = kRow.version;
    static std::span<const TOptionField<CFPlotReportType>> Fields();

    explicit CFPlotReportType(CBaseDataContainer* parent = nullptr);

    // The options listing (a label/value table below lastTable, then the plots' settings).
    using CReportType::AddOptionsTable;
    CReportDataItemBase* AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                         const CExportOptions* exportOptions, CReportDataItemBase* lastTable) override;
    bool WantsOverlaySamples() const override { return m_items[1] != 0 && m_plot.overlays != 0; }
    bool CheckWarnings(const GADList& list) const override
    {
        (void)list;
        return false;
    }

    // The declared fields, with the older layouts' text and range.
    bool ReadBody(std::istream& is) override;

    bool DoInitReport(GADList& list, unsigned n) override;
    // 0, or the number of the error text: 7346 no reference file, 7347 no
    // sample point in range, 7345 empty reference, 7344 no sample point in
    // the reference's span.
    unsigned CalcReferenceQuantities(const GAD& set, const std::vector<CKVPoint>& reference);
    const std::vector<CKVPoint>& GetSamplePoints() const { return m_samplePoints; }
    const std::vector<CKVPoint>& GetReferenceAtSample() const { return m_referenceAtSample; }

    unsigned GetItemCount() const override;
    CStr GetItemName(unsigned k) const override;
    CReportDataItemBase* DoReport(unsigned k, CReportModel& model, CReportTypeData& report, GADList& list,
                                  CReportDataItemBase* previous) override;

    std::vector<CKVPoint>& ReferencePoints() { return m_reference; }
    CFileSpec& ReferenceFile() { return m_referenceFile; }
    CStr& ReferenceText() { return m_referenceText; }
    std::array<std::uint16_t, 2>& ItemSwitches() { return m_items; }
    CPlotData& PlotSettings() { return m_plot; }

private:
    // The items in their order, each shown or not by its switch.
    CShownReportItems ShownItems() const;
    CReportDataItemBase* AddTable(CReportTypeData& report, CReportModel& model, CReportDataItemBase* previous) const;
    CReportDataItemBase* AddPlot(CReportTypeData& report, CReportModel& model, GADList& list,
                                 CReportDataItemBase* previous);
    CRSGraphCurveData* AddRatioCurve(CReportModel& model, CReportGraphData& graph, unsigned index) const;

    std::vector<CKVPoint> m_reference;
    CFileSpec m_referenceFile;
    CStr m_referenceText;
    std::array<std::uint16_t, 2> m_items{1, 1};
    CPlotData m_plot;

    std::vector<CKVPoint> m_samplePoints;
    std::vector<CKVPoint> m_referenceAtSample;
    bool m_notGenerated = false;
};
