#include "reports/binding/DocumentListing.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "datafiles/CCoordSubset.h"
#include "datafiles/CExportOptions.h"
#include "reports/framework/CReportDataItemBase.h"
#include "reports/framework/ReportTitleItem.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/PlainReportTables.h"
#include "collected/CGasAdsCollectedData.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "datafiles/CSampleLogBase.h"
#include "reports/binding/CSampleReportOptions.h"
#include "datafiles/CSubsetOptions.h"
#include "datafiles/ReportRows.h"
#include "sample/CGasAdsSample.h"
#include "sample/CGasAdsSmpInfo.h"
#include "sample/CSampleInformation.h"

namespace {
// Kept apart from the options report's names, which share the unity unit.
namespace exportlisting {

// Headings of a sample's listing.
constexpr int kTextInfoHeading = 1821;
constexpr int kTextTubeHeading = 6961;
constexpr int kTextDegasHeading = 8323;
constexpr int kTextConditionsHeading = 1835;
constexpr int kTextAdsorptiveHeading = 3240;
constexpr int kTextReportOptionsHeading = 1898;
constexpr int kTextMeasuredDataHeading = 1917;
constexpr int kTextEnteredDataHeading = 1916;
// The instrument models that keep a sample tube of their own.
constexpr int kFlagTube = 1036;

// A sample's listing: with flag 3 its parameters (sample information, tube,
// degas conditions, analysis conditions, adsorptive, report options), with
// flag 4 or 5 its collected data once it has been analysed, with flag 2
// its log; each part under its heading when flag 1 asks for headings.
CReportDataItemBase* ListGasAdsSample(CGasAdsSample& sample, CReportTypeData& listing, CReportModel& report,
                                      const CExportOptions& options, CReportDataItemBase* last)
{
    const bool headings = options.flag1 != 0;
    const SReportExportFlags flags = SReportExportFlags::From(&options);
    const auto heading = [&](int text) {
        if (headings)
            last = AddReportTitleItem(text, listing, last);
    };
    const auto tables = [&](int text, SReportTables rows) {
        // A column table without lines (no target pressures entered) is
        // left out rather than printed empty.
        std::erase_if(rows, [](const SReportTable& t) { return t.standard && t.lines.empty(); });
        if (rows.empty())
            return;
        heading(text);
        last = AddReportTablesToReport(rows, &listing, report, last);
    };
    const auto section = [&](int text, const CCoordSubset* part) {
        if (!part)
            return;
        SReportTables rows;
        part->AddReportRows(rows, flags);
        tables(text, std::move(rows));
    };
    const CGasAdsSmpInfo* info = sample.GetInfo();
    const bool entered = info && info->GetCollectedDataType() != kAnalysisData;
    if (options.flag3) {
        section(kTextInfoHeading, sample.GetInfo());
        if (sample.GetSubsetOptions().GetFieldFlag(kFlagTube))
            section(kTextTubeHeading, sample.GetSampleTube());
        section(kTextDegasHeading, sample.GetDegasConditions());
        // Conditions that no analysis ran with (the data were entered) are
        // named only; their own settings would describe no measurement.
        if (const auto* conditions = GetSamplePart<CGasAdsAnalysisCond>(sample)) {
            SReportTables rows;
            conditions->AddReportLines(rows, flags, !entered);
            tables(kTextConditionsHeading, std::move(rows));
        } else {
            section(kTextConditionsHeading, sample.GetAnalysisConditions());
        }
        section(kTextAdsorptiveHeading, sample.GetAdsorptiveData());
        if (auto* reportOptions = GetSamplePart<CSampleReportOptions>(sample)) {
            heading(kTextReportOptionsHeading);
            last = reportOptions->GetOptions().AddOptionsTable(&listing, &report, &options, last);
        }
    }
    // Collected data exist once the sample has been analysed (or its data
    // were imported or entered).
    const std::uint16_t status = sample.GetStatus();
    const bool analysed = status == 1 || status == 2 || status == 4;
    auto* collected = GetSamplePart<CGasAdsCollectedData>(sample);
    if (analysed && collected && (options.flag4 || options.flag5)) {
        CGasAdsCollectedData::SCollectedReportContent content;
        content.listing = headings;
        content.flags = flags;
        SReportTables rows;
        collected->AddReportLines(rows, content);
        tables(entered ? kTextEnteredDataHeading : kTextMeasuredDataHeading, std::move(rows));
    }
    if (options.flag2) {
        if (const std::shared_ptr<CSampleLogBase> log = sample.GetSampleLog()) {
            SReportTable table = log->GetReportTable();
            if (!table.columns.empty()) {
                // The heading names the log; its table needs no title of its own then.
                if (headings) {
                    CReportTextData* item = AddReportTitleItem(0, listing, last);
                    item->SetText(table.title);
                    last = item;
                    table.title = CStr();
                }
                last = AddReportTablesToReport({table}, &listing, report, last);
            }
        }
    }
    return last;
}

} // namespace exportlisting
} // namespace

void ListDocumentContents(CCoordSubset& document, CReportModel& report, const CExportOptions& options,
                          const CStr& reportName)
{
    // A script-test file lists its parameters itself, under its own header
    // and name; its parts are no sections a generic listing could read.
    if (document.AddOwnListing(report))
        return;
    CReportTypeData* listing = report.AddReportTypeData(reportName);
    if (!listing)
        return;
    CReportDataItemBase* last = nullptr;
    const auto heading = [&](const CStr& text) {
        CReportTextData* item = AddReportTitleItem(0, *listing, last);
        item->SetText(text);
        last = item;
    };
    // A record that builds its own tables adds them; a section of a data
    // file gives plain rows, which become tables here.
    const SReportExportFlags flags = SReportExportFlags::From(&options);
    const auto list = [&](CCoordSubset& section) {
        last = section.AddOptionsTable(listing, &report, &options, last);
        SReportTables rows;
        section.AddReportRows(rows, flags);
        last = AddReportTablesToReport(rows, listing, report, last);
    };
    if (options.flag1)
        heading(reportName);
    if (auto* sample = dynamic_cast<CGasAdsSample*>(&document)) {
        exportlisting::ListGasAdsSample(*sample, *listing, report, options, last);
        return;
    }
    list(document);
    if (!options.flag3)
        return;
    // The parts in the order of their sections, so a listing reads the same
    // every time.
    std::vector<CCoordSubset*> parts(document.GetChildren().begin(), document.GetChildren().end());
    std::sort(parts.begin(), parts.end(),
              [](const CCoordSubset* a, const CCoordSubset* b) { return a->GetSubsetType() < b->GetSubsetType(); });
    for (CCoordSubset* part : parts)
        list(*part);
}
