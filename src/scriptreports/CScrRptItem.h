#pragma once
// CScrRptItem: one item of a script-test data report: statistics, a graph,
// a histogram or a table over one recorded table of the run. Every item
// has its record (version byte and body; the body starts with the item's
// show-if condition), the script flavour it was made for, a title, the
// show-if test against the run's conditions, its printed output, its limit
// verdict, its live view and its editor.
//
// Kinds and their codes (the same 16-bit code frames an item in a stored
// item list): 0 table, 1 graph, 2 one-variable statistics, 3 two-variable
// statistics, 4 histogram.
//
// The live views and the editors are windows: the window library installs
// their factories (SetScrItemWindowFactory); without one an item has no
// view and no editor.

#include "analysisscripts/CScrShowIfData.h"
#include "foundation/CDataContainer.h"
#include "foundation/CStr.h"

#include <array>
#include <cstdint>
#include <istream>
#include <map>
#include <memory>
#include <ostream>
#include <vector>

namespace ui {
class IWindow;
}
class QWidget;

class CReportDataItemBase;
class CReportModel;
class CReportOptionsTable;
class CReportTypeData;
class CSampleLogBase;
class CScrCollectedData;
class CScrRecordSetPool;
class CScrTableRecords;

using ScrVariableList = std::vector<std::uint16_t>;
using ScrRunConditions = std::map<std::int32_t, std::uint16_t>;

// A limit verdict: a text and four flags: [0] passed, [1] failed, [2]
// outside a warning limit, [3] not evaluated.
struct SStyledText {
    CStr text;
    std::array<std::uint8_t, 4> flags{};
    bool HasFlag() const { return flags[0] || flags[1] || flags[2] || flags[3]; }
};

// The position of a variable id in a table's variable list; the list's
// length when the table does not record it.
std::size_t FindTableVariable(std::uint16_t id, const ScrVariableList& variables);

// The record choice of the graph and the table item.
struct SScrRecordSelection {
    std::uint16_t step = 1;
    std::uint16_t startOn = 0;
    double startMinutes = 0.0;
    std::uint16_t endOn = 0;
    double endMinutes = 10000.0;
    std::uint16_t rangeMode = 1;   // 0 the first records, 1 the last
    std::uint32_t firstCount = 2000;
    std::uint32_t lastCount = 2000;
    std::uint16_t relative = 1;    // limits count from the first record

    // A limit in minutes as milliseconds since the start of the script (or
    // of the first record when relative): computed in 64 bits, as the
    // editor allows 99999.99 minutes (about 6e9 ms, past 32 bits); a
    // negative or non-finite limit counts as 0.
    static std::uint64_t LimitTime(double minutes, std::uint32_t t0, bool relative);
    // The chosen range: records from start on in steps of step (0 counts
    // as 1), below end.
    struct SRange {
        std::uint32_t start = 0;
        std::uint32_t end = 0;
        std::uint32_t step = 1;
        // The graph takes (end - start) / step records, the table every
        // index start, start + step, ... below end.
        std::uint32_t GraphCount() const { return (end - start) / step; }
        std::uint32_t TableCount() const { return end > start ? (end - start + step - 1) / step : 0; }
    };
    SRange Select(const CScrTableRecords& records) const;

    void Write(std::ostream& os, bool wideCounts) const;
    void Read(std::istream& is, bool wideCounts);
};

class CScrRptItemView;
class CScrRptData;
class CScrRptLog;
class CScrRptSummary;
class CScrSummarySubRpt;
class CScrRunRecords;

class CScrRptItem : public CDataContainer {
public:
    enum EKind : std::uint16_t { kTable = 0, kGraph = 1, kStat1D = 2, kStat2D = 3, kHistogram = 4, kSummarySub = 5 };

    explicit CScrRptItem(std::int32_t flavour);
    ~CScrRptItem() override;

    std::int32_t GetFlavour() const { return m_flavour; }
    CStr GetTitle() const { return m_title; }
    void SetTitle(const CStr& title) { m_title = title; }
    CScrShowIfData& GetShowIf() { return m_showIf; }
    const CScrShowIfData& GetShowIf() const { return m_showIf; }

    virtual EKind GetKind() const = 0;
    // Adds the item's output below previous (none: unanchored) and gives the
    // last report item it added. Called only for shown items of a table
    // that holds records.
    virtual CReportDataItemBase* Generate(CReportTypeData& report, CReportModel& model,
                                          CReportDataItemBase* previous, const ScrVariableList& variables,
                                          const CScrTableRecords& records,
                                          const std::shared_ptr<CSampleLogBase>& log) = 0;
    // The show-if test against the run's conditions (none: shown).
    virtual bool IsShown(const ScrRunConditions* run) const;
    // The limit verdict; the base gives none (empty text, no flag).
    virtual SStyledText CheckLimits(const ScrVariableList& variables, const CScrTableRecords& records) const;
    // The live view in the host window (a native widget); null without
    // the window library.
    std::unique_ptr<CScrRptItemView> CreateView(QWidget* host, const ScrVariableList& variables,
                                                CScrTableRecords& records);
    // The modal editor; true when the user confirmed. Without variables the
    // choices offer every variable of the flavour.
    bool Edit(ui::IWindow* parent, const ScrVariableList* variables, const CScrRecordSetPool* tables);

protected:
    // The show-if record at the start of every body, and the single
    // condition number that stood in its place in older records (0 always
    // shown; n clears the always flag and requires condition n - 1).
    bool ReadShowIf(std::istream& is);
    void ReadSingleCondition(std::istream& is);
    void WriteShowIf(std::ostream& os) const;
    std::uint32_t ShowIfSize() const { return m_showIf.GetSize(); }
    void ResetShowIf();
    // An options-listing table below lastTable headed by the kind's text,
    // with the title row and the show-if rows.
    std::unique_ptr<CReportOptionsTable> BeginOptionsTable(CReportTypeData* report, CReportModel* model,
                                                           CReportDataItemBase* lastTable, int heading) const;

    std::int32_t m_flavour;
    CStr m_title;
    CScrShowIfData m_showIf;
};

// A live view of an item: it follows its table's records until it closes.
// Where a view shows a series: a rectangle of its host window's client
// area, in pixels.
struct SScrSeriesFrame {
    int left = 0, top = 0, width = 0, height = 0;
};

class CScrRptItemView {
public:
    virtual ~CScrRptItemView() = default;
    // Lays the view out in its host window's client area.
    virtual void Layout() = 0;
    // Unregisters from its records and destroys its window.
    virtual void Close() = 0;
    // A view may show one of several series of its item at a time: it
    // names them in a list the page offers, and may want a second display
    // of the same item beside it. No item kind does so yet.
    virtual bool OffersSeries() const { return false; }
    // Fills entries with the series' names; gives the number of displays
    // the item wants (2 or more: the page makes a second one).
    virtual int FillSeriesList(std::vector<CStr>& entries)
    {
        entries.clear();
        return 1;
    }
    // Shows series index in the frame (host client coordinates, pixels).
    virtual void ShowSeries(int /*index*/, const SScrSeriesFrame& /*frame*/) {}
};

// What the window library supplies: the items' live views and editors,
// the log report's view and the data report's editor.
class IScrItemWindowFactory {
public:
    virtual ~IScrItemWindowFactory() = default;
    virtual std::unique_ptr<CScrRptItemView> CreateView(CScrRptItem& item, QWidget* host,
                                                        const ScrVariableList& variables,
                                                        CScrTableRecords& records) = 0;
    virtual bool Edit(CScrRptItem& item, ui::IWindow* parent, const ScrVariableList* variables,
                      const CScrRecordSetPool* tables) = 0;
    // The log report's view of the sample log, and the data report's editor.
    virtual std::unique_ptr<CScrRptItemView> CreateLogView(CScrRptLog& report, QWidget* host,
                                                           const std::shared_ptr<CSampleLogBase>& log) = 0;
    virtual bool EditDataReport(CScrRptData& report, ui::IWindow* parent, const CScrRecordSetPool& tables) = 0;
    // The summary report's editor; false (nothing changes) without one.
    virtual bool EditSummary(CScrRptSummary& summary, ui::IWindow* parent, const CScrRecordSetPool& tables)
    {
        return false;
    }
    // The live view of a summary's sub-report: its result on the whole run,
    // evaluated again whenever a table of the run grows; null without one.
    virtual std::unique_ptr<CScrRptItemView> CreateSummaryView(CScrSummarySubRpt& sub, QWidget* host,
                                                               CScrRunRecords& run, const CScrRecordSetPool& tables)
    {
        return nullptr;
    }
};
void SetScrItemWindowFactory(IScrItemWindowFactory* factory);
IScrItemWindowFactory* GetScrItemWindowFactory();

// A new item of a kind for a flavour; null for a code outside 0 to 4.
std::unique_ptr<CScrRptItem> CreateScrRptItem(std::uint16_t kind, std::int32_t flavour);
// Reads a 16-bit kind code and the item's record; false (item null) for an
// unknown code, a failed record or a stream error.
bool ReadScrRptItem(std::int32_t flavour, std::istream& is, std::unique_ptr<CScrRptItem>& item);
bool WriteScrRptItem(std::ostream& os, const CScrRptItem& item);

// The run conditions as the show-if test reads them.
SScrRunStates ToRunStates(const ScrRunConditions& run);
