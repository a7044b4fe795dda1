#pragma once
// The SPC options: which sample files form the series, the variables that
// may be charted, the SPC report types (the tabular report 3000 and twelve
// chart slots 3001 to 3012) with their settings, the report destination,
// and optionally the values last computed for each sample, so that a report
// need not reopen every sample file.
//
// Record version 1, body (little-endian): the CReportOptionsBase body, the
// recalculate switch and the point-label switch (u16 each), the sample
// list's record, the variable list's record, the destination's record, the
// sample series' record. Size: the base's plus 4 plus the four records'.
//
// Keeping the values when saved (PrepareSeriesForSave): with the
// recalculate switch on, or an empty series, nothing is asked and the
// series is emptied (no values are written). Otherwise section "public" of
// the settings file decides: "AskAboutSPCWrite" 1 (default) asks the save
// question; afterwards "AskAboutSPCWrite" is written 0 when the user ticked
// "do not ask again", else 1, and "WriteSPCRecalc" 1 when the user
// confirmed, else 0; the values stay when the user confirmed. With
// "AskAboutSPCWrite" not 1, the values stay when "WriteSPCRecalc" is 1
// (default).

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "datafiles/CReportDest.h"
#include "reports/framework/CReportOptions.h"
#include "spc/CBaseSPCVarList.h"
#include "spc/CSPCAllData.h"
#include "spc/CSPCSampleList.h"

class CReportHeaderData;
class CReportModel;
class CSPCReport;

// The save question's answer.
struct SSPCSaveAnswer {
    bool confirmed = false;   // keep the values in the file
    bool dontAskAgain = false; // the check field 1023
};

class CSPCReportOpt : public CReportOptionsBase {
public:
    static constexpr int kNoSeriesText = 2644;
    static constexpr int kNoOutputText = 3075;
    static constexpr int kErrorItemText = 3111;

    CSPCReportOpt(const CReportListBase* prototypes, std::unique_ptr<CBaseSPCVarList> variables);

    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 1; }
    void AddSubclassListingRows(CReportOptionsTable& table) const override;

    // The values of one sample file for the ids: a record with the path and
    // no values here; the gas-adsorption kind computes them.
    virtual std::shared_ptr<CSPCData> ComputeSampleData(const CFileSpec& path,
                                                        const std::vector<std::uint16_t>& ids);

    CBaseSPCVarList& GetVarList() { return *m_variables; }
    const CBaseSPCVarList& GetVarList() const { return *m_variables; }
    CSPCSampleList& GetSampleList() { return m_samples; }
    const CSPCSampleList& GetSampleList() const { return m_samples; }
    CReportDest& GetReportDest() { return m_destination; }
    const CReportDest& GetReportDest() const { return m_destination; }
    CSPCAllData& GetSeries() { return m_series; }
    const CSPCAllData& GetSeries() const { return m_series; }
    std::uint16_t GetRecalculate() const { return m_recalculate; }
    void SetRecalculate(std::uint16_t on) { m_recalculate = on; }
    std::uint16_t& RecalculateRef() { return m_recalculate; }
    std::uint16_t GetPointLabels() const { return m_pointLabels; }
    void SetPointLabels(std::uint16_t on) { m_pointLabels = on; }
    std::uint16_t& PointLabelsRef() { return m_pointLabels; }

    // The save question (installed by the windows; without it the settings
    // decide as when "AskAboutSPCWrite" is not 1).
    using SaveQuestion = std::function<SSPCSaveAnswer()>;
    static void SetSaveQuestion(SaveQuestion question);
    // The question before other options are loaded over kept values (the
    // windows install it; without it the load goes ahead).
    using LoadQuestion = std::function<bool()>;
    static void SetLoadQuestion(LoadQuestion question);
    // Whether other options may be loaded: true without kept values, else
    // the question's answer.
    bool MayLoadOtherOptions() const;
    // Applies the keeping rule above; true when the values stay.
    bool PrepareSeriesForSave();

    // Gives each selected chart that has equal charts before or after it in
    // list order its 1-based place among them (0 when it has none).
    void NumberEqualGraphSets();
    // The SPC reports into the document: recalculates the series when the
    // recalculate switch is set or the series is empty; text 2644 as an
    // error and no report when it stays empty; otherwise every
    // selected SPC report type in report-list order, one report per output
    // item with its header (naming the options file, see FillReportHeader).
    // The number of reports added.
    std::size_t GenerateReports(CReportModel& model, std::vector<CStr>* messages = nullptr,
                                const CFileSpec& optionsPath = CFileSpec());
    // One report's header: title and logo of the options; a file line naming
    // the options file the report was run from (while that file does not
    // exist, its name in the program's data folder; none without a path);
    // the program's name; the first and last analysis of the series and the
    // time of the run.
    void FillReportHeader(CReportHeaderData& header, const CFileSpec& optionsPath = CFileSpec()) const;
    // The report run: the SPC reports into a new document titled with text
    // 2656 and the options' path, sent to the options' destination (the
    // export path in the folder of the series' first sample, base name
    // "SPC"). Message 2644 when the series lists no sample, or when no sample
    // gave values (then 3075 as well, as for any run that made no report);
    // false then.
    bool RunReport(const CFileSpec& optionsPath);
    // The SPC report types of the list, selected or not.
    std::vector<CSPCReport*> GetSPCReports() const;

private:
    std::unique_ptr<CBaseSPCVarList> m_variables;
    std::uint16_t m_recalculate = 1;
    std::uint16_t m_pointLabels = 0;
    CSPCSampleList m_samples;
    CReportDest m_destination;
    CSPCAllData m_series;
};
