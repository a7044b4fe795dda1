/*
 * Holds the selection behind the print dialog and runs the print itself. The choice object copies
 * the report names out of the model once, marks rows, and on OK turns the marked rows into a name
 * list. The command takes such a list, sets drawing options from the printer and hands a
 * CReportOutputRun to PrintOutputRun, which answers the page count.
 */
#include "reports/viewer_ui/ReportPrinting.h"

#include <QPrinter>
#include <QPrinterInfo>

#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "reports/viewer_ui/PaintDeviceMetrics.h"
#include "reports/viewer_ui/ReportOutput.h"

namespace {

constexpr int kPrintTextNoReportChosen = 3075;
constexpr int kPrintTextFailed = 3007;

// One replaceable check for the whole program, built on first use; the reference lets the setter
// overwrite it in place.
std::function<bool()>& PrinterSetUpCheck()
{
    static std::function<bool()> check;
    return check;
}

} // namespace

bool IsAnyPrinterSetUp()
{
    if (PrinterSetUpCheck())
        return PrinterSetUpCheck()();
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

void SetPrinterSetUpCheck(std::function<bool()> check)
{
    PrinterSetUpCheck() = std::move(check);
}

CReportPrintChoice::CReportPrintChoice(const CReportModel& model)
{
    // Null reports get no row, so row numbers can differ from model indexes: with the second of
    // three null, row 1 is the third report.
    for (std::size_t i = 0; i < model.GetReportCount(); ++i)
        if (const CReportTypeData* r = model.GetReportAt(i))
            m_names.push_back(r->GetName());
    m_selected.assign(m_names.size(), false);
}

void CReportPrintChoice::Select(std::size_t row, bool on)
{
    if (row < m_selected.size())
        m_selected[row] = on;
}

void CReportPrintChoice::SelectAll() { m_selected.assign(m_names.size(), true); }

void CReportPrintChoice::SelectNone() { m_selected.assign(m_names.size(), false); }

void CReportPrintChoice::SelectShown(const std::function<bool(const CStr&)>& isShown)
{
    // Every row is assigned, so an earlier selection is replaced; an empty function selects
    // nothing.
    for (std::size_t i = 0; i < m_names.size(); ++i)
        m_selected[i] = isShown && isShown(m_names[i]);
}

void CReportPrintChoice::SelectCurrent(const CStr& name)
{
    for (std::size_t i = 0; i < m_names.size(); ++i)
        m_selected[i] = m_names[i] == name;
}

bool CReportPrintChoice::Accept(WindowHandle owner)
{
    std::vector<CStr> chosen;
    for (std::size_t i = 0; i < m_names.size(); ++i)
        if (m_selected[i])
            chosen.push_back(m_names[i]);
    if (chosen.empty()) {
        CUserMessage::ShowErrorId(kPrintTextNoReportChosen, owner);
        return false;
    }
    // Replaced only on success: a refused OK keeps the names chosen before.
    m_chosen = std::move(chosen);
    return true;
}

int CReportPrintCommand::Print(CReportModel& model, const std::vector<CStr>& names, QPrinter& printer)
{
    if (m_printing)
        return 0;
    // Stays set until the error box has closed, so a nested call prints nothing.
    m_printing = true;
    CReportOutputRun run(model, names);
    SGraphDrawOptions options;
    options.rasterPrinter = printer.outputFormat() == QPrinter::NativeFormat;
    options.monochrome = printer.colorMode() == QPrinter::GrayScale;
    run.SetDrawOptions(options);
    const int pages = PrintOutputRun(run, printer);
    if (pages < 0) {
        // Output to a file may have no printer name; the message then names the file.
        const QString name = printer.printerName().isEmpty() ? printer.outputFileName() : printer.printerName();
        // Said, not only logged: nothing came out of the printer, and the
        // user must not take the print for done.
        CUserMessage::ShowError(CFormat(CStr(kPrintTextFailed)) %
                                CStr(std::u16string_view(reinterpret_cast<const char16_t*>(name.utf16()),
                                                         static_cast<std::size_t>(name.size()))));
    }
    m_printing = false;
    return pages;
}

int CReportPrintCommand::PrintDirect(CReportModel& model, QPrinter& printer)
{
    // Set before Print, so it holds even when Print answers 0.
    m_direct = true;
    return Print(model, {}, printer);
}
