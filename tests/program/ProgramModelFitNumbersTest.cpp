// The numbers the isotherm-model reports print, read back against a hand
// computation: the synthetic sample opened with File > Open, the BET,
// Langmuir, Freundlich, Temkin and f-plot reports ticked on its Report
// Options page (the f-plot's reference: the sample itself, chosen in its
// options editor), then File > Report in the default units. Each report's own points table is
// fitted again here by least squares with the model's textbook formula, and
// every result row of the page must agree with it (to the rounding of the
// printed points); the BET results must also give back the monolayer and C
// the isotherm was made from.

#include "ProgramSampleSupport.h"

#include "app/CMainFrameBase.h"
#include "forms/CKVCheckListBoxField.h"
#include "forms/CUnitSelDlg.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "foundation/CStr.h"
#include "reports/framework/CReportDataItemBase.h"
#include "reports/framework/CReportHeaderData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework_ui/CGasAdsReportOptEditor.h"
#include "reports/isotherm_ui/CFPlotEditor.h"
#include "reports/viewer_ui/CReportFrameWin.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

// Named: the program suite builds several test files as one unit.
namespace fitnumbers {

struct SPage {
    std::string name;
    std::vector<std::string> header;                          // the header's cells, column by column
    std::vector<std::pair<std::string, std::string>> rows;    // label-value tables
    std::vector<std::vector<std::string>> headings;           // per wider table
    std::vector<std::vector<std::vector<std::string>>> cells; // per wider table, by column

    std::string ValueOf(const std::string& label) const
    {
        for (const auto& [l, v] : rows)
            if (l.rfind(label, 0) == 0)
                return v;
        return std::string();
    }
    // The numbers of the first column whose heading starts with heading.
    std::vector<double> Column(const std::string& heading) const
    {
        for (std::size_t t = 0; t < headings.size(); ++t)
            for (std::size_t c = 0; c < headings[t].size(); ++c)
                if (headings[t][c].rfind(heading, 0) == 0) {
                    std::vector<double> values;
                    for (const std::string& cell : cells[t][c])
                        values.push_back(std::strtod(cell.c_str(), nullptr));
                    return values;
                }
        return {};
    }
};

std::vector<SPage> ReadDocument(CReportModel& document)
{
    std::vector<SPage> pages;
    for (std::size_t r = 0; r < document.GetReportCount(); ++r) {
        CReportTypeData* report = document.GetReportAt(r);
        SPage page;
        page.name = report->GetName().ToUtf8();
        if (CReportHeaderData* header = report->GetHeader())
            if (CReportTableData* info = header->GetInfoTable())
                for (std::size_t c = 0; c < info->GetColumnCount(); ++c)
                    for (std::size_t row = 0; row < info->GetColumn(c)->GetRowCount(); ++row)
                        page.header.push_back(info->GetColumn(c)->GetCellText(row).ToUtf8());
        for (const auto& node : report->GetItemList().Nodes()) {
            auto* table = dynamic_cast<CReportTableData*>(node.element);
            if (!table)
                continue;
            std::vector<std::string> heads;
            std::vector<std::vector<std::string>> columns;
            for (std::size_t c = 0; c < table->GetColumnCount(); ++c) {
                STableColumnInfo* column = table->GetColumn(c);
                heads.push_back(column->heading.ToUtf8());
                columns.emplace_back();
                for (std::size_t row = 0; row < column->GetRowCount(); ++row)
                    columns.back().push_back(column->GetCellText(row).ToUtf8());
            }
            if (columns.size() == 2)
                for (std::size_t row = 0; row < columns[0].size() && row < columns[1].size(); ++row)
                    page.rows.emplace_back(columns[0][row], columns[1][row]);
            else {
                page.headings.push_back(std::move(heads));
                page.cells.push_back(std::move(columns));
            }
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

// A printed number ("6,047.2234" or " 0.000331"): its value and the step
// of its last digit, the rounding it carries.
struct SPrinted {
    double value = NAN;
    double step = 0.0;
};

SPrinted Parse(const std::string& text)
{
    std::string digits;
    std::size_t i = text.find_first_not_of(' ');
    for (; i != std::string::npos && i < text.size(); ++i) {
        const char c = text[i];
        if (c == ',')
            continue;
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            break;
        digits += c;
    }
    SPrinted p;
    if (digits.empty())
        return p;
    p.value = std::strtod(digits.c_str(), nullptr);
    const std::size_t dot = digits.find('.');
    const std::size_t decimals = dot == std::string::npos ? 0 : digits.size() - dot - 1;
    p.step = std::pow(10.0, -static_cast<double>(decimals));
    return p;
}

// The value and the error of a "value ± error unit" row.
std::pair<SPrinted, SPrinted> ParseWithError(const std::string& text)
{
    const std::size_t pm = text.find("\xc2\xb1");
    return {Parse(text.substr(0, pm)), pm == std::string::npos ? SPrinted{} : Parse(text.substr(pm + 2))};
}

// Least squares y = intercept + slope x with the standard errors of both
// and the correlation coefficient.
struct SLine {
    double slope = 0.0, intercept = 0.0, slopeError = 0.0, interceptError = 0.0, r = 0.0;
};

SLine Fit(const std::vector<double>& x, const std::vector<double>& y)
{
    const double n = static_cast<double>(x.size());
    double mx = 0.0, my = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        mx += x[i] / n;
        my += y[i] / n;
    }
    double sxx = 0.0, sxy = 0.0, syy = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sxx += (x[i] - mx) * (x[i] - mx);
        sxy += (x[i] - mx) * (y[i] - my);
        syy += (y[i] - my) * (y[i] - my);
    }
    SLine l;
    l.slope = sxy / sxx;
    l.intercept = my - l.slope * mx;
    double rss = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i)
        rss += std::pow(y[i] - l.intercept - l.slope * x[i], 2.0);
    const double s2 = rss / (n - 2.0);
    l.slopeError = std::sqrt(s2 / sxx);
    l.interceptError = std::sqrt(s2 * (1.0 / n + mx * mx / sxx));
    l.r = sxy / std::sqrt(sxx * syy);
    return l;
}

constexpr double kAvogadro = 6.02214129e23;
constexpr double kMolarVolumeTimesNm2 = 2.2414e22; // cm3 STP per mole times nm2 per m2
constexpr double kGasConstantKJ = 0.00831441;      // kJ/(mol K)

// The faults of one page: each printed result against the hand value, to
// the rounding of the printed digits (and 0.03 % for the rounding of the
// printed points the hand fit starts from).
class CChecker {
public:
    explicit CChecker(const SPage* page, std::vector<std::string>& faults) : m_page(page), m_faults(faults) {}
    void Expect(const std::string& what, const SPrinted& printed, double hand)
    {
        const double tolerance = std::max(printed.step * 0.51, std::fabs(hand) * 3e-4);
        if (!(std::fabs(printed.value - hand) <= tolerance))
            m_faults.push_back(m_page->name + ": " + what + " printed " + std::to_string(printed.value) + ", by hand " +
                               std::to_string(hand));
    }
    void ExpectRow(const std::string& label, double hand) { Expect(label, Parse(m_page->ValueOf(label)), hand); }
    // A standard error is itself uncertain: 5 % will do. The hand fit's
    // points carry the rounding of their printed digits, which alone gives
    // an exact isotherm's line an error of a few parts in a million of the
    // value.
    void ExpectRowWithError(const std::string& label, double hand, double handError)
    {
        const auto [value, error] = ParseWithError(m_page->ValueOf(label));
        Expect(label, value, hand);
        const double tolerance = std::max({error.step, std::fabs(handError) * 0.05, std::fabs(hand) * 2e-6});
        if (!(std::fabs(error.value - handError) <= tolerance))
            m_faults.push_back(m_page->name + ": " + label + " error printed " + std::to_string(error.value) +
                               ", by hand " + std::to_string(handError));
    }

private:
    const SPage* m_page;
    std::vector<std::string>& m_faults;
};

// The bath temperature of the page's header in kelvin.
double BathKelvin(const SPage& page)
{
    for (const std::string& cell : page.header) {
        const std::size_t k = cell.find(" K");
        const std::size_t c = cell.find("\xc2\xb0"
                                        "C");
        if (k != std::string::npos && k + 2 == cell.size())
            return Parse(cell).value;
        if (c != std::string::npos)
            return Parse(cell).value + 273.15;
    }
    return NAN;
}

// Every printed result of the BET, Langmuir, Freundlich and Temkin pages
// against a hand fit of the page's own points table; the faults found.
//
// The surface areas are worked out by hand from a monolayer in cm³/g STP;
// in another quantity unit the area printed must be the one of reference
// (the same sample reported in cm³/g STP), as an area does not depend on the
// unit the quantities are shown in.
std::vector<std::string> ModelFitFaults(const std::vector<SPage>& pages, const std::vector<SPage>* reference)
{
    std::vector<std::string> faults;
    const auto area = [&](const SPage& page, const std::string& label, double byHand) {
        if (!reference)
            return byHand;
        const SPage* same = Find(*reference, page.name);
        return same ? Parse(same->ValueOf(label)).value : NAN;
    };
    if (const SPage* bet = Find(pages, "BET Surface Area - Tabular Report")) {
        const std::vector<double> x = bet->Column("Relative Pressure"), q = bet->Column("Quantity Adsorbed");
        std::vector<double> transform;
        for (std::size_t i = 0; i < x.size() && i < q.size(); ++i)
            transform.push_back(x[i] / ((1.0 - x[i]) * q[i]));
        CChecker check(bet, faults);
        if (x.size() < 3 || x.size() != q.size()) {
            faults.push_back("BET: no points table to fit");
        } else {
            const SLine l = Fit(x, transform);
            const double sum = l.slope + l.intercept;
            const double sigma = Parse(bet->ValueOf("Molecular Cross-Sectional Area")).value;
            const double a = area(*bet, "BET Surface Area", sigma * kAvogadro / (sum * kMolarVolumeTimesNm2));
            check.ExpectRowWithError("BET Surface Area", a, std::hypot(l.slopeError, l.interceptError) * a / sum);
            check.ExpectRow("Slope", l.slope);
            check.ExpectRow("Y-Intercept", l.intercept);
            check.ExpectRow("C:", sum / l.intercept);
            check.ExpectRow("Qm", 1.0 / sum);
            check.ExpectRow("Correlation", l.r);
            // The isotherm below 0.35 is the BET equation of the sample's making.
            check.Expect("C against the isotherm's own", Parse(bet->ValueOf("C:")), synth::kBetC);
            if (!reference)
                check.Expect("Qm against the isotherm's own", Parse(bet->ValueOf("Qm")), synth::kBetMonolayer);
        }
    } else {
        faults.push_back("no BET page");
    }
    if (const SPage* langmuir = Find(pages, "Langmuir Surface Area")) {
        const std::vector<double> p = langmuir->Column("Absolute Pressure"), q = langmuir->Column("Quantity Adsorbed");
        std::vector<double> transform;
        for (std::size_t i = 0; i < p.size() && i < q.size(); ++i)
            transform.push_back(p[i] / q[i]);
        CChecker check(langmuir, faults);
        if (p.size() < 3 || p.size() != q.size()) {
            faults.push_back("Langmuir: no points table to fit");
        } else {
            const SLine l = Fit(p, transform);
            const double sigma = Parse(langmuir->ValueOf("Molecular Cross-Sectional Area")).value;
            const double a = area(*langmuir, "Langmuir Surface Area",
                                  sigma * kAvogadro / (l.slope * kMolarVolumeTimesNm2));
            check.ExpectRowWithError("Langmuir Surface Area", a, l.slopeError * a / l.slope);
            check.ExpectRowWithError("Slope", l.slope, l.slopeError);
            check.ExpectRowWithError("Y-Intercept", l.intercept, l.interceptError);
            check.ExpectRow("b:", l.slope / l.intercept);
            check.ExpectRow("Qm", 1.0 / l.slope);
            check.ExpectRow("Correlation", l.r);
        }
    } else {
        faults.push_back("no Langmuir page");
    }
    if (const SPage* freundlich = Find(pages, "Freundlich Report - Tabular Report")) {
        const std::vector<double> p = freundlich->Column("Absolute Pressure"),
                                  q = freundlich->Column("Quantity Adsorbed");
        std::vector<double> lp, lq;
        for (std::size_t i = 0; i < p.size() && i < q.size(); ++i) {
            lp.push_back(std::log10(p[i]));
            lq.push_back(std::log10(q[i]));
        }
        CChecker check(freundlich, faults);
        if (lp.size() < 3 || p.size() != q.size()) {
            faults.push_back("Freundlich: no points table to fit");
        } else {
            const SLine l = Fit(lp, lq);
            const double k = std::pow(10.0, l.intercept);
            // d(10^a) = 10^a ln 10 da.
            check.ExpectRowWithError("Freundlich constant K", k, k * std::log(10.0) * l.interceptError);
            check.ExpectRowWithError("Freundlich exponent n", 1.0 / l.slope, l.slopeError / (l.slope * l.slope));
            check.ExpectRow("Correlation", l.r);
        }
    } else {
        faults.push_back("no Freundlich page");
    }
    if (const SPage* temkin = Find(pages, "Temkin Report - Tabular Report")) {
        const std::vector<double> p = temkin->Column("Absolute Pressure"), q = temkin->Column("Quantity Adsorbed");
        std::vector<double> lnp;
        for (double v : p)
            lnp.push_back(std::log(v));
        CChecker check(temkin, faults);
        const double t = BathKelvin(*temkin);
        if (lnp.size() < 3 || p.size() != q.size() || !std::isfinite(t)) {
            faults.push_back("Temkin: no points table or bath temperature");
        } else {
            const SLine l = Fit(lnp, q);
            const double rt = t * kGasConstantKJ;
            const double k = std::exp(l.intercept / l.slope);
            check.ExpectRowWithError("Temkin A", rt / l.slope, rt * l.slopeError / (l.slope * l.slope));
            check.ExpectRowWithError(
                "Temkin K", k,
                std::hypot(k * l.intercept / (l.slope * l.slope) * l.slopeError, k * l.interceptError / l.slope));
            check.ExpectRow("Correlation", l.r);
        }
    } else {
        faults.push_back("no Temkin page");
    }
    // The f-plot of the sample against its own isotherm: the reference at
    // each point is the point itself, so every ratio is 1.
    if (const SPage* fplot = Find(pages, "f-Plot - Tabular Report")) {
        const std::vector<double> q = fplot->Column("Quantity Adsorbed"), r = fplot->Column("Reference Quantity"),
                                  ratio = fplot->Column("Ratio");
        CChecker check(fplot, faults);
        if (q.size() < 3 || r.size() != q.size() || ratio.size() != q.size())
            faults.push_back("f-plot: no points table");
        for (std::size_t i = 0; i < q.size() && i < r.size() && i < ratio.size(); ++i) {
            check.Expect("reference quantity of row " + std::to_string(i), Parse(std::to_string(r[i])), q[i]);
            check.Expect("ratio of row " + std::to_string(i), SPrinted{ratio[i], 1e-4}, 1.0);
        }
    } else {
        faults.push_back("no f-plot page");
    }
    return faults;
}

void Dump(const std::vector<SPage>& pages)
{
    for (const SPage& p : pages) {
        std::cout << "== " << p.name << "\n";
        for (const std::string& h : p.header)
            std::cout << "  H " << h << "\n";
        for (const auto& [l, v] : p.rows)
            std::cout << "   " << l << " | " << v << "\n";
        for (std::size_t t = 0; t < p.headings.size(); ++t) {
            for (const std::string& h : p.headings[t])
                std::cout << "   [" << h << "]";
            std::cout << "\n";
            for (std::size_t row = 0; !p.cells[t].empty() && row < p.cells[t][0].size() && row < 40; ++row) {
                for (const auto& col : p.cells[t])
                    std::cout << "   " << (row < col.size() ? col[row] : "");
                std::cout << "\n";
            }
        }
    }
}

} // namespace fitnumbers

TEST(ProgramModelFitNumbers, EachModelReportPrintsTheFitOfItsOwnPoints)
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
        ASSERT_TRUE(progtest::TickReports(*page, {103, 104, 113, 114, 117, 122}));
        // The f-plot's reference: the sample's own isotherm, taken in its
        // options editor (the row's Edit button).
        {
            const int row = progtest::RowOfReport(*page, 117);
            page->GetReportListField()->SetSelection(row, true);
            page->OnRowSelected(row);
            ui::IControl* edit = page->GetWnd()->FindControl(CGasAdsReportOptEditor::kEditReport);
            ASSERT_NE(edit, nullptr);
            edit->Click();
            progtest::Settle(loop);
            const int child = docFrame->FindChildIndex(5277);
            ASSERT_GE(child, 0) << "the Edit button opened no f-plot editor";
            auto* window = dynamic_cast<CDocFrame*>(docFrame->GetChildWindow(child));
            ASSERT_NE(window, nullptr);
            auto* fplot = dynamic_cast<CFPlotEditor*>(window->FindViewByTemplate(5277));
            ASSERT_NE(fplot, nullptr);
            ASSERT_TRUE(fplot->TakeReference(CFileSpec(CStr::FromUtf8(samplePath))));
        }
        frame->OnCommand(CMainFrameBase::kCmdSaveAll, 0);
        progtest::Settle(loop);

        // File > Report of the sample; its pages as read.
        const auto report = [&]() {
            const std::size_t open = GetOpenReportFrames().size();
            answers.paths.push_back(samplePath);
            frame->OnCommand(CMainFrameBase::kCmdReport, 0);
            progtest::Settle(loop, 10);
            EXPECT_EQ(GetOpenReportFrames().size(), open + 1) << "File > Report opened no report frame";
            return GetOpenReportFrames().size() == open + 1
                       ? fitnumbers::ReadDocument(*GetOpenReportFrames().back()->GetDocument())
                       : std::vector<fitnumbers::SPage>();
        };
        const auto expectNoFaults = [](const std::vector<std::string>& faults, const char* units) {
            std::string all;
            for (const std::string& fault : faults)
                all += "\n  " + fault;
            EXPECT_TRUE(all.empty()) << units << ":" << all;
        };

        const std::vector<fitnumbers::SPage> pages = report();
        if (std::getenv("POROSA_DUMP_FIT_PAGES"))
            fitnumbers::Dump(pages);
        expectNoFaults(fitnumbers::ModelFitFaults(pages, nullptr), "cm³/g STP, mmHg");
        // The validation report, BET checked by default, names BET's verdict.
        const fitnumbers::SPage* validation = fitnumbers::Find(pages, "Validation Report");
        ASSERT_NE(validation, nullptr);
        EXPECT_EQ(validation->ValueOf(CStr(5201).ToUtf8() + ":"), CStr(8048).ToUtf8());

        // The same sample in mmol/g and kPa: every row again by hand from the
        // points as now printed.
        QDialog* units = progtest::OpenUnitsDialog(*frame, loop);
        ASSERT_NE(units, nullptr) << "Options > Units opens no unit dialog";
        for (const char* button : {"600", "630"})
            units->findChild<QAbstractButton*>(button)->click();
        progtest::Settle(loop);
        const std::vector<fitnumbers::SPage> converted = report();
        if (std::getenv("POROSA_DUMP_FIT_PAGES"))
            fitnumbers::Dump(converted);
        expectNoFaults(fitnumbers::ModelFitFaults(converted, &pages), "mmol/g, kPa");
        for (const char* button : {"601", "632"})
            units->findChild<QAbstractButton*>(button)->click();
        progtest::Settle(loop);
    });
    EXPECT_EQ(code, 0);
}
