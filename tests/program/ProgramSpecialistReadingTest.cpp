// The synthetic sample's full report set read as a surface-area analyst
// reads it: File > Open, every report type ticked on the Report Options
// page, Options > Units in kPa, Å, P/P° and °C (both temperatures), then
// File > Report. A table of checks over every page: no "%s" left unfilled;
// no fit without degrees of freedom printing an error of 0 or a perfect
// correlation; a poor model line said to be poor on its page and in the
// Summary; the Summary holding no value of a report that failed or gave no
// output, no desorption values for a sample without a desorption branch and
// no MP, Horvath-Kawazoe or Dubinin value without the MP page's warning;
// labels that say what is true; the pressure ranges of the distributions
// and the model fits printed; every unit the one picked; the t-plot's "*"
// explained.

#include "ProgramMenuWalk.h"
#include "ProgramSampleSupport.h"

#include "app/CMainFrameBase.h"
#include "forms/CKVCheckListBoxField.h"
#include "forms/CUnitSelDlg.h"
#include "foundation/CStr.h"
#include "reports/framework/CReportDataItemBase.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportHeaderData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework_ui/CGasAdsReportOptEditor.h"
#include "reports/isotherm/CSummaryReportType.h"
#include "sample/CGasAdsSample.h"
#include "reports/viewer_ui/CReportFrameWin.h"
#include "reports/viewer_ui/CReportView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>

#include <cstdlib>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string Text(unsigned id)
{
    return CStr(static_cast<int>(id)).ToUtf8();
}

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

bool StartsWith(const std::string& text, const std::string& start)
{
    return text.rfind(start, 0) == 0;
}

// One page as read: every text drawn (titles, headings, cells, axis titles,
// notes, the header) and the label-value rows of its two-column tables.
struct STable {
    std::string title;
    std::vector<std::string> headings;
    std::vector<std::vector<std::string>> cells; // by column
};

struct SPage {
    std::string name;
    std::vector<STable> tables;
    std::vector<std::string> texts;
    std::vector<std::pair<std::string, std::string>> rows;
    std::string header;

    bool Contains(const std::string& part) const
    {
        for (const std::string& t : texts)
            if (Has(t, part))
                return true;
        return false;
    }
    // The value of the first row whose label starts with label; "" if none.
    std::string ValueOf(const std::string& label) const
    {
        for (const auto& [l, v] : rows)
            if (StartsWith(l, label))
                return v;
        return std::string();
    }
    // The cells of the first column whose heading starts with heading.
    std::vector<std::string> ColumnOf(const std::string& heading) const
    {
        for (const STable& t : tables)
            for (std::size_t c = 0; c < t.headings.size(); ++c)
                if (StartsWith(t.headings[c], heading))
                    return t.cells[c];
        return {};
    }
};

void ReadTable(CReportTableData& table, SPage& page, std::string* into = nullptr)
{
    page.texts.push_back(table.GetTitle().ToUtf8());
    std::vector<std::vector<std::string>> columns;
    for (std::size_t c = 0; c < table.GetColumnCount(); ++c) {
        STableColumnInfo* column = table.GetColumn(c);
        page.texts.push_back(column->heading.ToUtf8());
        columns.emplace_back();
        for (std::size_t r = 0; r < column->GetRowCount(); ++r) {
            columns.back().push_back(column->GetCellText(r).ToUtf8());
            page.texts.push_back(columns.back().back());
            if (into)
                *into += columns.back().back() + "\n";
        }
    }
    STable read;
    read.title = table.GetTitle().ToUtf8();
    for (std::size_t c = 0; c < table.GetColumnCount(); ++c)
        read.headings.push_back(table.GetColumn(c)->heading.ToUtf8());
    read.cells = columns;
    page.tables.push_back(std::move(read));
    if (columns.size() == 2)
        for (std::size_t r = 0; r < columns[0].size() && r < columns[1].size(); ++r)
            page.rows.emplace_back(columns[0][r], columns[1][r]);
}

std::vector<SPage> ReadDocument(CReportModel& document)
{
    std::vector<SPage> pages;
    for (std::size_t r = 0; r < document.GetReportCount(); ++r) {
        CReportTypeData* report = document.GetReportAt(r);
        SPage page;
        page.name = report->GetName().ToUtf8();
        if (CReportHeaderData* header = report->GetHeader())
            if (CReportTableData* info = header->GetInfoTable())
                ReadTable(*info, page, &page.header);
        for (const auto& node : report->GetItemList().Nodes()) {
            if (auto* table = dynamic_cast<CReportTableData*>(node.element))
                ReadTable(*table, page);
            else if (auto* graph = dynamic_cast<CReportGraphData*>(node.element))
                for (std::size_t a = 0; a < graph->GetAxisCount(); ++a)
                    page.texts.push_back(graph->GetAxisAt(a)->title.ToUtf8());
            else if (auto* text = dynamic_cast<CReportTextData*>(node.element))
                page.texts.push_back(text->GetText().ToUtf8());
        }
        pages.push_back(std::move(page));
    }
    return pages;
}

const SPage* Find(const std::vector<SPage>& pages, const std::string& name)
{
    for (const SPage& p : pages)
        if (p.name == name)
            return &p;
    return nullptr;
}

// The checks, each giving the faults it finds on the document.
using FCheck = std::function<std::vector<std::string>(const std::vector<SPage>&)>;

std::vector<std::string> NoPlaceholderLeft(const std::vector<SPage>& pages)
{
    std::vector<std::string> faults;
    for (const SPage& p : pages)
        for (const std::string& t : p.texts)
            if (Has(t, "%s") || Has(t, "%d"))
                faults.push_back(p.name + ": \"" + t + "\"");
    return faults;
}

// A fit through no more points than its parameters has no residual: its
// error of 0 and correlation of 1 are no results and must not be printed
// (the synthetic isotherm is exact, so a fit with points to spare may show
// them rightly). The fits read: BET (its points table holds its fit points;
// two parameters) and Dubinin-Astakhov (the points of its range; three
// parameters while the exponent is searched for).
std::vector<std::string> NoErrorOfZeroWithoutDegreesOfFreedom(const std::vector<SPage>& pages)
{
    static const std::regex zeroError("\xc2\xb1 +0(\\.0+)?( |$)");
    static const std::regex perfect("^1\\.0+$");
    std::vector<std::string> faults;
    std::size_t degenerate = 0;
    const auto check = [&](const SPage& p, std::size_t points, std::size_t parameters) {
        if (points > parameters)
            return;
        ++degenerate;
        for (const std::string& t : p.texts)
            if (std::regex_search(t, zeroError))
                faults.push_back(p.name + " (" + std::to_string(points) + " points): \"" + t + "\"");
        for (const auto& [label, value] : p.rows)
            if (Has(label, "orrelation") && std::regex_match(value, perfect))
                faults.push_back(p.name + ": " + label + " " + value);
    };
    if (const SPage* bet = Find(pages, "BET Surface Area - Tabular Report"))
        check(*bet, bet->ColumnOf("Relative Pressure").size(), 2);
    if (const SPage* da = Find(pages, "Dubinin-Astakhov Report")) {
        const std::string range = da->ValueOf(Text(5727));
        const double low = std::strtod(range.c_str(), nullptr);
        const std::size_t to = range.find(" to ");
        const double high = to == std::string::npos ? 0.0 : std::strtod(range.c_str() + to + 4, nullptr);
        std::size_t points = 0;
        for (const std::string& x : da->ColumnOf("Relative Pressure")) {
            const double v = std::strtod(x.c_str(), nullptr);
            points += low <= v && v <= high ? 1 : 0;
        }
        check(*da, points, da->ValueOf(Text(5720)) == Text(1480) ? 3 : 2);
    }
    // The sample's Dubinin-Astakhov range holds three points: the check
    // reads at least that fit.
    if (degenerate == 0)
        faults.push_back("no fit without degrees of freedom found to read");
    return faults;
}

// A Langmuir, Freundlich or Temkin line below 0.9975 is no result: its page
// and the Summary say so, and the Summary quotes no Langmuir area from it.
std::vector<std::string> PoorFitsSaySo(const std::vector<SPage>& pages)
{
    const std::string warning = "Warning: poor fit";
    const SPage* summary = Find(pages, Text(6200));
    std::vector<std::string> faults;
    const struct {
        const char* page;
        const char* summaryLabel;
        bool areaWithheld;
    } fits[] = {{"Langmuir Surface Area", "Langmuir Surface Area", true},
                {"Freundlich Report - Tabular Report", "Freundlich exponent n", false},
                {"Temkin Report - Tabular Report", "Temkin K", false}};
    for (const auto& fit : fits) {
        const SPage* page = Find(pages, fit.page);
        if (!page) {
            faults.push_back(std::string(fit.page) + " missing");
            continue;
        }
        const std::string r = page->ValueOf(Text(5110));
        if (r.empty() || std::strtod(r.c_str(), nullptr) >= 0.9975)
            continue;
        if (!page->Contains(warning))
            faults.push_back(std::string(fit.page) + ": r " + r + " without a warning");
        // Within the two rows below the value (the Langmuir area may carry
        // its monolayer warning first). An area from such a line is no
        // number to sign: the Summary names the verdict in its place.
        bool warned = false;
        for (std::size_t i = 0; summary && i < summary->rows.size(); ++i)
            if (StartsWith(summary->rows[i].first, fit.summaryLabel)) {
                if (fit.areaWithheld && !StartsWith(summary->rows[i].second, warning))
                    faults.push_back(std::string("Summary: ") + fit.summaryLabel + " quoted as \"" +
                                     summary->rows[i].second + "\" from a line with r " + r);
                for (std::size_t j = i; j < summary->rows.size() && j <= i + 2; ++j)
                    warned = warned || StartsWith(summary->rows[j].second, warning);
            }
        if (!warned)
            faults.push_back(std::string("Summary: ") + fit.summaryLabel + " of a line with r " + r + " unmarked");
    }
    return faults;
}

// The Summary's pass/fail check on the Langmuir area (check 1, a maximum
// far above any area) and its average pore widths: a Langmuir line its page
// calls poor is judged not available and no width is divided by its area.
std::vector<std::string> SummaryJudgesNoRejectedArea(const std::vector<SPage>& pages)
{
    const SPage* summary = Find(pages, Text(6200));
    const SPage* langmuir = Find(pages, "Langmuir Surface Area");
    if (!summary || !langmuir)
        return {"no Summary or Langmuir page"};
    const std::string r = langmuir->ValueOf(Text(5110));
    if (r.empty())
        return {"Langmuir page without a correlation coefficient"};
    const bool poor = std::strtod(r.c_str(), nullptr) < 0.9975;
    std::vector<std::string> faults;
    const std::string checked = summary->ValueOf(Text(6151) + Text(6093));
    if (checked != Text(poor ? 6168 : 6167))
        faults.push_back("Summary check of the Langmuir area (r " + r + ") reads \"" + checked + "\"");
    const std::string byLangmuir = "(4V/A by " + Text(6066) + ")";
    for (const auto& [label, value] : summary->rows)
        if (poor && Has(label, byLangmuir))
            faults.push_back("Summary: " + label + " " + value + " from a Langmuir line with r " + r);
    return faults;
}

std::vector<std::string> SummaryCreditsOnlyComputedReports(const std::vector<SPage>& pages)
{
    std::vector<std::string> faults;
    const SPage* summary = Find(pages, Text(6200));
    if (!summary)
        return {"no Summary Report"};
    // A report the run lists as giving no output.
    if (const SPage* errors = Find(pages, "Error Report"))
        for (const std::string& t : errors->texts) {
            const std::size_t at = t.find(" gave no output");
            if (at == std::string::npos)
                continue;
            const std::size_t from = t.rfind("  ", at);
            const std::string name = t.substr(from == std::string::npos ? 0 : from + 2, at - from - 2);
            for (const auto& [label, value] : summary->rows)
                if (StartsWith(label, name))
                    faults.push_back("Summary credits " + name + ", which gave no output: " + label + " " + value);
        }
    // A report that printed only its errors (a DFT model without its fit).
    for (const SPage& p : pages) {
        const std::size_t at = p.name.find("  Errors");
        if (at == std::string::npos)
            continue;
        const std::string name = p.name.substr(0, at);
        bool computed = false;
        for (const SPage& other : pages)
            computed = computed || (StartsWith(other.name, name) && !Has(other.name, "Errors"));
        if (!computed && summary->Contains(name))
            faults.push_back("Summary holds a \"" + name + "\" block; its report printed only errors");
    }
    // A Dubinin method whose fit has no degrees of freedom.
    if (const SPage* da = Find(pages, "Dubinin-Astakhov Report"); da && da->ValueOf(Text(5716)) == Text(44500))
        if (summary->Contains(Text(6198)))
            faults.push_back("Summary holds Dubinin-Astakhov values of a fit without degrees of freedom");
    // The synthetic sample was measured on adsorption only.
    for (const std::string& label : {Text(6051), Text(6062).substr(0, 20)})
        for (const auto& [l, v] : summary->rows)
            if (StartsWith(l, label))
                faults.push_back("Summary: desorption value without a desorption branch: " + l + " " + v);
    // MP values whose page says the t-plot has no micropore shape.
    if (const SPage* mp = Find(pages, "MP-Method Report Tabular Report"); mp && mp->Contains(Text(44508)))
        if (!summary->Contains(Text(44509)))
            faults.push_back("Summary shows MP values without the MP page's warning");
    return faults;
}

// The micropore values of the Summary's Horvath-Kawazoe, Dubinin and MP
// blocks, for an isotherm the MP page finds without a micropore shape: each
// block carries the MP page's warning, not only the MP block.
std::vector<std::string> EveryMicroporeBlockCarriesTheWarning(const std::vector<SPage>& pages)
{
    const SPage* summary = Find(pages, Text(6200));
    const SPage* mp = Find(pages, "MP-Method Report Tabular Report");
    if (!summary || !mp || !mp->Contains(Text(44508)))
        return {};
    std::vector<std::string> faults;
    for (const STable& t : summary->tables) {
        if (t.title != Text(6194) && t.title != Text(6195) && t.title != Text(6198) && t.title != Text(6199))
            continue;
        bool warned = false;
        for (const std::vector<std::string>& column : t.cells)
            for (const std::string& cell : column)
                warned = warned || cell == Text(44509);
        if (!warned)
            faults.push_back("Summary: the " + t.title + " block without the MP page's warning");
    }
    return faults;
}

// What a page says of its own results is true: the Dubinin pages' capacity
// is the limiting micropore capacity, not a monolayer's; a fit through as
// many points as parameters has no error estimate (not "no error").
std::vector<std::string> TheLabelsSayWhatIsTrue(const std::vector<SPage>& pages)
{
    std::vector<std::string> faults;
    for (const SPage& p : pages) {
        if (StartsWith(p.name, "Dubinin-") && p.Contains("Monolayer capacity"))
            faults.push_back(p.name + ": the limiting micropore capacity called a monolayer capacity");
        const std::string bare = ": no error";
        for (const std::string& t : p.texts)
            if (t.size() >= bare.size() && t.compare(t.size() - bare.size(), bare.size(), bare) == 0)
                faults.push_back(p.name + ": \"" + t + "\"");
    }
    return faults;
}

// The points a result is made of: the BJH and Dollimore-Heal tabular pages
// name their relative-pressure range (it moves every boundary and the
// totals), the Freundlich and Temkin pages their fit's pressure range.
std::vector<std::string> TheRangesArePrinted(const std::vector<SPage>& pages)
{
    std::vector<std::string> faults;
    std::size_t distributions = 0;
    for (const SPage& p : pages) {
        if ((StartsWith(p.name, "BJH") || StartsWith(p.name, "Dollimore-Heal")) && !p.ValueOf(Text(5447)).empty()) {
            ++distributions;
            if (p.ValueOf(Text(5875)).empty())
                faults.push_back(p.name + ": no relative-pressure range");
        }
    }
    if (distributions == 0)
        faults.push_back("no BJH or Dollimore-Heal tabular page");
    for (const char* fit : {"Freundlich Report - Tabular Report", "Temkin Report - Tabular Report"}) {
        const SPage* page = Find(pages, fit);
        if (!page || page->ValueOf(Text(8013)).empty())
            faults.push_back(std::string(fit) + ": no fit range");
    }
    return faults;
}

// kPa, Å, P/P° and °C picked.
std::vector<std::string> EveryUnitTheOnePicked(const std::vector<SPage>& pages)
{
    std::vector<std::string> faults;
    const std::vector<std::string> stray = {"mmHg", "(nm)", "P/Po", "Po/P", "(\xc3\xa5)", "Pore Diameter ("};
    // A unit said twice over ("300.0000 nm (nm)").
    static const std::regex twice("([^ (]+) \\(\\1\\)");
    std::size_t celsius = 0;
    for (const SPage& p : pages) {
        for (const std::string& t : p.texts) {
            for (const std::string& s : stray)
                if (Has(t, s))
                    faults.push_back(p.name + ": \"" + t + "\"");
            if (std::regex_search(t, twice))
                faults.push_back(p.name + ": \"" + t + "\"");
        }
        if (!p.header.empty() && Has(p.header, " K\n"))
            faults.push_back(p.name + ": a header temperature in K");
        celsius += Has(p.header, "\xc2\xb0"
                                 "C\n")
                       ? 1
                       : 0;
    }
    if (celsius == 0)
        faults.push_back("no page header gives the bath temperature in \xc2\xb0"
                         "C");
    const SPage* temkin = Find(pages, "Temkin Report - Tabular Report");
    if (!temkin || !Has(temkin->ValueOf(Text(7251)), "1/kPa"))
        faults.push_back("Temkin K is not a reciprocal pressure: " + (temkin ? temkin->ValueOf(Text(7251)) : ""));
    return faults;
}

std::vector<std::string> TPlotStarExplained(const std::vector<SPage>& pages)
{
    const SPage* tplot = Find(pages, "t-Plot Report - Tabular Report");
    if (!tplot)
        return {"no t-plot page"};
    if (tplot->ValueOf(Text(5544)) != "*")
        return {};
    for (const auto& [label, value] : tplot->rows)
        if (StartsWith(value, "* "))
            return {};
    return {"t-plot: \"Micropore Area: *\" without a word on what \"*\" means"};
}

} // namespace

TEST(ProgramSpecialistReading, TheSyntheticSamplesFullReportSetReadsAsASpecialistWouldSignIt)
{
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        std::string samplePath;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, samplePath);
        ASSERT_NE(docFrame, nullptr) << "File > Open did not open the sample";
        CGasAdsReportOptEditor* page = progtest::ShowReportOptionsPage(*docFrame, loop);
        ASSERT_NE(page, nullptr);
        progtest::TickEveryReport(*page);
        // The Summary's first check: the Langmuir area below 10,000 m2/g.
        auto* sample = dynamic_cast<CGasAdsSample*>(docFrame->GetSubset());
        ASSERT_NE(sample, nullptr);
        auto* options = dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions());
        ASSERT_NE(options, nullptr);
        auto* summary = dynamic_cast<CSummaryReportType*>(
            options->GetOptions().GetReportList().FindReport(ReportID::kSummary));
        ASSERT_NE(summary, nullptr);
        CSummaryPassFail& check = summary->checks[0];
        check.enabled = 1;
        check.value = 2;
        check.ResetLimits(2);
        check.maximumOn = 1;
        check.maximum.SetValue(10000.0);
        frame->OnCommand(CMainFrameBase::kCmdSaveAll, 0);
        progtest::Settle(loop);

        // Options > Units: kPa, Å, P/P°, temperature °C, bath °C.
        QDialog* units = progtest::OpenUnitsDialog(*frame, loop);
        ASSERT_NE(units, nullptr);
        for (const char* button : {"630", "611", "640", "651", "662"})
            units->findChild<QAbstractButton*>(button)->click();
        progtest::Settle(loop);

        const std::size_t open = GetOpenReportFrames().size();
        answers.paths.push_back(samplePath);
        frame->OnCommand(CMainFrameBase::kCmdReport, 0);
        progtest::Settle(loop, 10);
        ASSERT_EQ(GetOpenReportFrames().size(), open + 1) << "File > Report opened no report frame";
        CReportFrameWin* reports = GetOpenReportFrames().back();
        const std::vector<SPage> pages = ReadDocument(*reports->GetDocument());
        EXPECT_GT(pages.size(), 30u);
        // The Summary as the window shows it, for a look at its rows.
        CReportModel& document = *reports->GetDocument();
        for (std::size_t r = 0; r < document.GetReportCount(); ++r)
            if (document.GetReportAt(r)->GetName() == CStr(6200))
                reports->GetView()->SelectReport(document.GetReportAt(r));
        progtest::Settle(loop);
        reports->GetOuterWindow()->grab().save(
            QString::fromStdString(progtest::OutputFile("program_specialist_summary.png")));

        const std::pair<const char*, FCheck> checks[] = {
            {"no placeholder left", NoPlaceholderLeft},
            {"no error of 0 without degrees of freedom", NoErrorOfZeroWithoutDegreesOfFreedom},
            {"poor fits say so", PoorFitsSaySo},
            {"the Summary credits only computed reports", SummaryCreditsOnlyComputedReports},
            {"the Summary judges no rejected area", SummaryJudgesNoRejectedArea},
            {"every unit the one picked", EveryUnitTheOnePicked},
            {"the t-plot's star explained", TPlotStarExplained},
            {"every micropore block carries the warning", EveryMicroporeBlockCarriesTheWarning},
            {"the labels say what is true", TheLabelsSayWhatIsTrue},
            {"the ranges are printed", TheRangesArePrinted},
        };
        for (const auto& [name, check] : checks) {
            std::vector<std::string> faults = check(pages);
            std::string all;
            for (std::size_t i = 0; i < faults.size() && i < 20; ++i)
                all += "\n  " + faults[i];
            EXPECT_TRUE(faults.empty()) << name << ": " << faults.size() << " faults" << all;
        }

        for (const char* button : {"632", "610", "641", "650", "661"})
            units->findChild<QAbstractButton*>(button)->click();
        progtest::Settle(loop);
    });
    EXPECT_EQ(code, 0);
}
