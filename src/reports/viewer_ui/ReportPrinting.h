#pragma once
// Printing a report document: the choice of reports the print dialog adds
// (one row per report in document order; all, none, the shown ones, the
// current one; OK needs at least one), and the print command, which
// prints the chosen reports page by page with the header and "Page n of
// T" on every page. Direct printing (the printer destination) prints every
// report on the default printer without a dialog.

#include <functional>
#include <vector>

#include "foundation/CLogUI.h"

// The report records name a member "slots", which Qt defines as a
// keyword: the macro is set aside while they are read.
#pragma push_macro("slots")
#undef slots
#include "reports/framework/CReportModel.h"
#pragma pop_macro("slots")

class QPrinter;

// Whether the system has a printer set up to print on. The check can be
// replaced (a test's answer); an empty check restores the system's.
bool IsAnyPrinterSetUp();
void SetPrinterSetUpCheck(std::function<bool()> check);

class CReportPrintChoice {
public:
    explicit CReportPrintChoice(const CReportModel& model);

    std::size_t GetRowCount() const { return m_names.size(); }
    const CStr& GetRowName(std::size_t row) const { return m_names.at(row); }
    bool IsSelected(std::size_t row) const { return m_selected.at(row); }
    void Select(std::size_t row, bool on);
    void SelectAll();
    void SelectNone();
    // Exactly the reports the frame shows as tabs.
    void SelectShown(const std::function<bool(const CStr& name)>& isShown);
    // Exactly the report the pane shows.
    void SelectCurrent(const CStr& name);
    // OK: with nothing selected shows message 3075 (the dialog stays open)
    // and answers false; else the chosen names become the selected rows'
    // names in list order.
    bool Accept(WindowHandle owner = nullptr);
    const std::vector<CStr>& GetChosenNames() const { return m_chosen; }

private:
    std::vector<CStr> m_names;
    std::vector<bool> m_selected;
    std::vector<CStr> m_chosen;
};

class CReportPrintCommand {
public:
    // Prints the named reports (empty: every report) on the printer;
    // ignored (0) while a print is running. Answers the pages printed, -1
    // when the printer failed (said to the user and logged).
    int Print(CReportModel& model, const std::vector<CStr>& names, QPrinter& printer);
    // Every report of the document on the printer, whatever was chosen
    // before; the direct flag stays set.
    int PrintDirect(CReportModel& model, QPrinter& printer);
    bool IsPrinting() const { return m_printing; }
    bool IsDirect() const { return m_direct; }

private:
    bool m_printing = false;
    bool m_direct = false;
};
