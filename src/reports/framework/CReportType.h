#pragma once
// The report-type interface: the contract between the report run, the report
// list, the option editors and every concrete report type.
//
// CReport        the reporting side of anything that produces report output
//                (report types and the on/off sub-reports of a report type):
//                names, number of output items, interactive editors, result
//                export, and the numbered error rows collected while the
//                report is calculated.
// CReportType    the common base of the gas-adsorption report types: a
//                report-list entry (CReportTypeBase, src/datafiles) that is
//                also a CReport, with the pressure range of its points, the
//                overlay switches and the calculation protocol the report run
//                follows (for each selected type, in report-list order):
//
//                  n  = GetUsedSampleCount(list)      data sets it uses
//                  ok = DoInitReport(list, n)         calculate, keep results
//                  for k in 0 .. GetItemCount() - 1   (1 when !ok)
//                      DoReport(k, model, report, list, previous)
//
//                A report type whose DoInitReport failed still gets one
//                report: its DoReport calls AddNotGeneratedNote, which adds
//                the "... not generated." note.
//
// Error rows are plain texts that begin with a four-digit number and a
// hyphen ("1001-  ...", "1002-  ...", "9997- ..."). With error collection off
// (callers switch it off around a calculation whose rows they do not want)
// the error operations record nothing and answer false.
//
// Report ids (ReportID, GasAdsReportList.h) are 16-bit, 100 to 125; 115 and
// 123 belong to no report. FindReportTypeRow (ReportTypeRows.h) gives the
// row of an id: the identity of its type, its section type code, the
// stand-in's options page, availability switch and data-reduction flag;
// GetDefaultItemName the text of its output items' names.
//
// Layout is in hundredths of an inch; tables span 75 to 775.

#include <array>
#include <cstdint>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "datafiles/CReportListBase.h"
#include "foundation/CStr.h"
#include "reports/framework/CPressureRange.h"
#include "reports/framework/ForeignReportOptions.h"

class CContainer;
class CReportGraphData;
class CRSGraphCurveData;
class CReportDataItemBase;
class CReportModel;
class CReportOptionsTable;
class CReportTableData;
class CReportTypeData;
class GAD;
class GADList;
class IReportSample;

// An axis of an interactive view as the user set it in the axis dialog
// (all but its title, which follows the units): a view made again takes it.
struct SViewAxisChoice {
    std::uint8_t linear = 1, autoMin = 1, autoMax = 1, scaleOption = 0, majorGrid = 0, minorGrid = 0;
    double minimum = 0.0, maximum = 1.0;
};

// One report's named results, as the user-defined reports read them.
struct SReportResults {
    SReportResults() = default;
    explicit SReportResults(const CStr& reportName) : name(reportName) {}
    SReportResults(const CStr& reportName, const CStr& secondText, const std::vector<double>& xValues,
                   const std::vector<double>& yValues)
        : name(reportName), text(secondText), x(xValues), y(yValues)
    {
    }

    CStr name;
    std::map<std::string, double> values;
    CStr text;
    std::vector<double> x;
    std::vector<double> y;
};

class CReport {
public:
    // The framework's own error rows.
    static constexpr const char16_t* kNoDataError = u"1001-  INTERNAL ERROR: No sample data items passed to class ";
    static constexpr const char16_t* kMemoryError = u"1002-  INTERNAL: Memory Exhausted Generating This Report";
    static constexpr const char16_t* kNoErrorsError = u"9997- (INTERNAL) ::DoError called with no errors.";

    CReport() = default;
    explicit CReport(std::int32_t parameter) : m_parameter(parameter) {}
    virtual ~CReport() = default;

    // A text naming the class ("TPlotReportType", "CBaseReport", ...).
    virtual CStr GetClassText() const = 0;
    // The report's name (a resource text).
    virtual CStr GetName() const = 0;
    // Whether the report has a page in the report options editor.
    virtual bool HasOptionsEditor() const = 0;
    // How many output items (reports of the document) the current options give.
    virtual unsigned GetItemCount() const = 0;
    // The name of interactive editor k; empty here.
    virtual CStr GetDisplayText(unsigned k) const
    {
        (void)k;
        return CStr();
    }
    virtual unsigned GetInteractiveEditorCount() const { return 0; }
    // Puts the results for data set n (below 26) into the record's map; nothing here.
    virtual void ExportResults(SReportResults& results, unsigned n) const { (void)results, (void)n; }

    // ---- error rows (each false, recording nothing, with collection off)
    bool AddError(const CStr& text);
    bool AddErrorId(int textNumber);
    bool AddMemoryError();
    // The no-data row followed by the class text.
    bool AddNoDataError();
    const std::vector<CStr>& GetErrors() const { return m_errors; }
    // The first error row that names why a calculation failed: the
    // calculating notes before it are skipped; "could not be generated"
    // only when nothing else was said.
    CStr GetFailureCause() const;
    void ClearErrors() { m_errors.clear(); }
    void SetErrorCollection(bool on) { m_collectErrors = on ? 1 : 0; }
    bool IsErrorCollectionOn() const { return m_collectErrors != 0; }
    // Adds a table titled with the report's name (75, 0, 775, 50; 6 below
    // the previous item, or at the top) holding the error rows in order, or
    // the "9997-" row when there are none, in one column of width 500 on a
    // new data-set column of the document. The rows are kept.
    CReportTableData* DoError(CReportTypeData& report, CReportModel& model, CReportDataItemBase* previous);

    // The axis choices made in this report's interactive views, by graph
    // (a view's pane, or its isotherm range graph) and axis id: another
    // view picked and this one again shows the axes as the user left them.
    // Held for the session, not saved with the options.
    void KeepViewAxisChoice(int graph, std::uint32_t axis, const SViewAxisChoice& choice)
    {
        m_viewAxes[{graph, axis}] = choice;
    }
    const SViewAxisChoice* FindViewAxisChoice(int graph, std::uint32_t axis) const
    {
        const auto found = m_viewAxes.find({graph, axis});
        return found != m_viewAxes.end() ? &found->second : nullptr;
    }

    // Set while an interactive editor works on the report.
    bool IsInteractive() const { return m_interactive != 0; }
    void SetInteractive(bool on) { m_interactive = on ? 1 : 0; }
    // Report types keep their availability switch here, sub-reports their on/off flag.
    std::int32_t GetParameter() const { return m_parameter; }
    void SetParameter(std::int32_t value) { m_parameter = value; }
    const std::int32_t& ParameterRef() const { return m_parameter; }

private:
    std::map<std::pair<int, std::uint32_t>, SViewAxisChoice> m_viewAxes;
    std::uint8_t m_interactive = 0;
    std::uint8_t m_collectErrors = 1;
    std::vector<CStr> m_errors;
    std::int32_t m_parameter = 0;
};

// A calculation made for another report (the summary's, a user-defined
// report's, a control chart's): the report's error collection is off for
// the scope and afterwards as it was before, on or off, whichever way the
// scope is left.
class CErrorCollectionPause {
public:
    explicit CErrorCollectionPause(CReport& report) : m_report(report), m_was(report.IsErrorCollectionOn())
    {
        report.SetErrorCollection(false);
    }
    ~CErrorCollectionPause() { m_report.SetErrorCollection(m_was); }
    CErrorCollectionPause(const CErrorCollectionPause&) = delete;
    CErrorCollectionPause& operator=(const CErrorCollectionPause&) = delete;

private:
    CReport& m_report;
    bool m_was;
};

// The name of a report's output items by report id (empty for an id without
// one); item k above 0 adds " - k+1".
CStr GetDefaultItemName(std::uint16_t reportId, unsigned k);

// The option editor's view from which a report's points are chosen; the
// window layer implements it with the points dialog.
class IPointsEditorView {
public:
    virtual ~IPointsEditorView() = default;
    virtual bool HasWindow() const = 0;
    // The sample whose report options hold the report type; null when the
    // options belong to no sample (a method, a report-options file).
    virtual IReportSample* GetOwningSample() const = 0;
    // Runs the points dialog modally on the data set (template 5175, or
    // 5173 with the second range and the switch), titled and told the
    // report id; it edits the set's exclusion bits and the ranges in place.
    // True when the user confirmed.
    virtual bool RunPointsDialog(std::uint16_t templateId, const CStr& title, std::uint16_t reportId, GAD& set,
                                 CPressureRange& range, CPressureRange* second, std::uint16_t* flag) = 0;
    virtual void SetModified() = 0;
};

class CReportType : public CReportTypeBase, public CReport, public IOldOptionsSource {
public:
    // A report type living in the parent (its report options), offered while
    // the availability switch is set.
    CReportType(CBaseDataContainer* parent, int availabilitySwitch);
    ~CReportType() override = default;

    // ---- CReportTypeBase
    int GetAvailabilitySwitch() const override { return GetParameter(); }
    bool HasOptionsEditor() const override { return true; }
    // The display name, whatever k is.
    CStr GetDisplayText(unsigned k) const override;
    CBaseDataContainer* GetParent() const { return m_parent; }

    // ---- the calculation protocol
    // Writes output item k into the report, its first item below previous
    // (at the top when null); returns the last item it added. The base adds
    // a table (text 6461) naming the first data set's sample file.
    virtual CReportDataItemBase* DoReport(unsigned k, CReportModel& model, CReportTypeData& report,
                                          GADList& list, CReportDataItemBase* previous);
    // Data sets used from the front of the list: 0 for an empty list; else
    // all of them when the options ask for overlays (WantsOverlaySamples, or
    // the overlay-samples switch while interactive), else 1.
    virtual std::uint16_t GetUsedSampleCount(const GADList& list) const;
    virtual bool WantsOverlaySamples() const { return false; }
    // The section the type's options are stored in, beside the report options
    // of the same file: the type code of its report id (a class that keeps
    // the code in a member answers that instead).
    std::uint16_t GetSectionType() const override;
    // The name of output item k, the report's name in the document.
    virtual CStr GetItemName(unsigned k) const { return GetDefaultItemName(GetReportId(), k); }
    virtual void SetOverlaySamples(bool on) { m_overlaySamples = on ? 1 : 0; }
    virtual void SetOverlayImportedData(bool on) { m_overlayImported = on ? 1 : 0; }
    // Opens interactive editor n on the data sets: the editor registered for
    // the report id (InteractiveEditorRegistry.h); false when none is.
    virtual bool OpenInteractiveEditor(unsigned n, CContainer* parent, std::shared_ptr<GADList> data);
    // Whether this program can open the type's interactive editors: an
    // opener is registered for its report id. A type with its own opener
    // answers for it.
    virtual bool HasInteractiveEditor() const;
    // Adds the report's warning output; nothing here.
    virtual CReportDataItemBase* DoWarningReport(GADList& list, CReportTypeData& report, CReportModel& model,
                                                 CReportDataItemBase* previous);
    // Whether any of the report's warning checks applies to the data.
    virtual bool CheckWarnings(const GADList& list) const = 0;
    // 1 for a report type whose warning checks the validation report runs.
    virtual int GetTypeFlag() const { return 0; }
    // Told true while an older options record that lists the report as
    // selected is read.
    virtual void NotifySelected(bool selected) { (void)selected; }
    // The converter that reads the report's options from an older program's
    // record (ForeignReportOptions.h); none here.
    std::unique_ptr<COldReportConverter> CreateOldOptionsConverter() override { return nullptr; }
    // Calculates the report for the first n data sets, keeps the results and
    // records failures as error rows; false: the report cannot be generated.
    virtual bool DoInitReport(GADList& list, unsigned n) = 0;
    // Starts a calculation afresh: the error rows and the calculation notes
    // of the one before go, so the next calculation lists its own, once.
    // The types live with the sample's options from one Report command or
    // interactive recalculation to the next: the report run and every
    // interactive editor start their calculations here. A calculation made
    // for another report (the summary's, with error collection off) does not.
    void BeginCalculation();
    // The last calculation on this list failed (false when the list was
    // not calculated since).
    bool HasCalculationFailed(const GADList& list) const;
    // BeginCalculation, then DoInitReport over the data sets the type uses
    // (GetUsedSampleCount); the outcome is kept for the list's notes
    // (AddNotGeneratedNote).
    bool Recalculate(GADList& list);
    // Forgets the calculation notes a type remembers of its own (overlay
    // labels it keeps apart from CalculateEachDataSet's); nothing here.
    virtual void ForgetCalculationNotes() {}
    // For the validation report type: whether it checks the report of that
    // id (by an option of its own); false for every other report type.
    virtual bool CoversReport(std::uint16_t reportId) const
    {
        (void)reportId;
        return false;
    }

    // ---- notes of the calculation
    // The label of a data set's sample in the calculation notes: text 5416
    // and the sample file's path shortened to 54 characters (the text alone
    // without a data set).
    static CStr OverlayLabel(const GAD* set);
    // Records an overlay data set's note once: when no remembered slot holds
    // the label, text 5417 and the label are recorded and the label takes
    // the first empty slot (none is remembered when every slot is taken).
    // True when recorded.
    bool AddOverlayNoteOnce(const CStr& label, std::span<CStr> remembered);
    // Notes data set i of a calculation, once per calculation started by
    // BeginCalculation: the main sample (5422) for i == 0, else the
    // overlay's label (5417 and the label, AddOverlayNoteOnce). Returns the
    // data set's name in the notes, for an error row below it: the text
    // 5422 or the label.
    CStr NoteDataSet(unsigned i, const GAD* set);
    // Notes "calculated" (5420), once per calculation.
    void NoteDataSetCalculated();
    // The calculation of a report that fits each data set on its own, over
    // the first n data sets (at most the list's): the main sample is noted
    // (5422), each overlay with 5417 and its label; calculate answers
    // whether the data set gave a usable result, noted "calculated" (5420).
    // Any unusable data set sets notGenerated; an unusable main sample ends
    // the run (false), an unusable overlay is marked in failed (one flag per
    // data set). With overlays, calculate runs on the main sample again
    // last, so the kept results answer for it. No data set: the no-data
    // error and false. Each note is added once per calculation started by
    // BeginCalculation (a second pass, such as the not-generated note's,
    // repeats none).
    bool CalculateEachDataSet(GADList& list, unsigned n, std::span<std::uint8_t> failed, bool& notGenerated,
                              const std::function<bool(const GAD&)>& calculate);

    // ---- notes the report types add from DoReport
    // When the calculation on the list failed, a centred "%s not
    // generated." note (0, 0, 775, 25; 6 below previous); else nothing.
    // Returns the last item. The calculation is the one Recalculate made on
    // this list (several reports ask within one run: the validation report
    // and the type's own); on a list it was not made on, DoInitReport runs.
    CReportDataItemBase* AddNotGeneratedNote(GADList& list, CReportTypeData& report, CReportDataItemBase* previous);
    // The warnings item of a report type that checks its results: the note
    // of the data sets not reported when there is one; otherwise a table
    // titled `title` below previous (a note or a table), the rows addChecks
    // writes into it, and a blank row.
    CReportDataItemBase* AddChecksTable(GADList& list, CReportTypeData& report, CReportModel& model,
                                        CReportDataItemBase* previous, const CStr& title,
                                        const std::function<void(CReportOptionsTable&)>& addChecks);
    // The warning note (text 8054) when the validation report covers this
    // report and a warning check applies.
    CReportDataItemBase* AddWarningNote(GADList& list, CReportTypeData& report, CReportDataItemBase* previous);
    // Output item k of a type that writes its items below the warning note
    // (AddWarningNote): the error table below previous when errorItem, the
    // no-data error for an empty list (previous stays the last item), else
    // the item writeItem adds below the note (previous when there is none).
    CReportDataItemBase* DoItemBelowWarningNote(
        bool errorItem, CReportModel& model, CReportTypeData& report, GADList& list, CReportDataItemBase* previous,
        const std::function<CReportDataItemBase*(CReportDataItemBase* below)>& writeItem);
    // The first data set's sample selects the validation report (122) and
    // this report, and its validation report type covers this id.
    bool IsCoveredByValidation(const GADList& list) const;

    // The option editors' command for choosing the points the report uses:
    // on a data set of the owning sample; cancel puts the range (and the
    // second range and switch, when given) back, confirm copies the report's
    // exclusion bits into the sample's points and marks the view modified.
    // False when nothing ran or the user cancelled.
    bool EditPressurePoints(IPointsEditorView& view, CPressureRange* second = nullptr, std::uint16_t* flag = nullptr);

    // Adds an empty, styled curve on two new data-set columns of the model
    // (AddStyledPlotCurve, CurveStyles.h), styled for the interactive
    // editors while the interactive flag is set. Callers pass x option 1 and
    // y option 2; the caller fills the curve's columns.
    CRSGraphCurveData* AddPlotCurve(CReportGraphData& graph, CReportModel& model, const CStr& title,
                                    std::uint32_t xOption, std::uint32_t yOption, std::uint16_t n,
                                    std::int32_t chainMode, bool marker, std::uint16_t t);

    // ---- options
    CPressureRange& GetPressureRange() { return m_range; }
    const CPressureRange& GetPressureRange() const { return m_range; }
    // Hands a range made for the whole report (the conversion of an older
    // file's point choices) to the parts that keep a range of their own
    // (the user-defined report's script slots); nothing here.
    virtual void SetPartPressureRanges(const CPressureRange& range) { (void)range; }
    // The list of pressures a report interpolates at and the switch that
    // turns it on, which the pressure-range dialog edits with the range;
    // both null for a report that interpolates at none.
    struct SInterpolationPressures {
        std::vector<double>* pressures = nullptr;
        std::uint16_t* use = nullptr;
    };
    virtual SInterpolationPressures InterpolationPressures() { return {}; }
    bool GetOverlaySamples() const { return m_overlaySamples != 0; }
    bool GetOverlayImportedData() const { return m_overlayImported != 0; }

private:
    CReportDataItemBase* AddNote(const CStr& text, CReportTypeData& report, CReportDataItemBase* previous);

    CBaseDataContainer* m_parent;
    // The list the last calculation was made on (its serial; 0: none since
    // BeginCalculation) and whether it succeeded.
    std::uint64_t m_calculatedList = 0;
    bool m_calculatedOk = false;
    // The notes NoteDataSet and NoteDataSetCalculated added already.
    bool m_mainNoted = false;
    bool m_calculatedNoted = false;
    std::array<CStr, 25> m_overlayNotes;
    CPressureRange m_range{0.0, 1.0, 1};
    std::uint8_t m_overlaySamples = 1;
    std::uint8_t m_overlayImported = 1;
};

// Reads and drops the head of a report type's record in an older options
// stream: two tagged texts, or two 80-character narrow texts, then 4, 2 and
// 2 bytes. False when the stream ended.
bool SkipLegacyReportHeader(std::istream& is);
