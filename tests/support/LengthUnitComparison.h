#pragma once
// One report document made twice, with the length unit in ångströms and in
// nanometres: what a user would read differently besides the unit. Every
// text of the second equals the first with "Å" written "nm"; a number that
// stands with "Å" (in its cell, or under a column or axis heading that
// names it) is a tenth in nm, one per Å (heading "·Å") ten times more, one
// per log(D) the same; every other number is the same. A thickness
// equation keeps its Å (its parameters are in Å).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "reports/framework/CDataSetColumn.h"
#include "reports/framework/CReportDataItemBase.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"

namespace test {

inline std::string InNanometres(std::string text)
{
    static const std::string angstrom = "\u00c5";
    if (text.find("t in " + angstrom) != std::string::npos)
        return text;
    for (std::size_t at = text.find(angstrom); at != std::string::npos; at = text.find(angstrom, at + 2))
        text.replace(at, angstrom.size(), "nm");
    return text;
}

// The factor from a value shown with this text (a cell, a heading, an axis
// title) in Å to the value in nm; 0 when the text names no length.
inline double LengthFactorOf(const std::string& text)
{
    static const std::string angstrom = "\u00c5";
    if (text.find(angstrom) == std::string::npos || text.find("t in " + angstrom) != std::string::npos)
        return 0.0;
    if (text.find("log(") != std::string::npos)
        return 1.0;
    return text.find("\u00b7" + angstrom) != std::string::npos || text.find("per " + angstrom) != std::string::npos
               ? 10.0
               : 0.1;
}

struct SPrintedNumber {
    double value;
    double halfStep; // half of the last printed digit
    double factor;   // its length factor: 0.1 before "Å", 10 before a unit per Å, else 1
};

// The numbers of a text ("3,000.000" is one), each with the factor of the
// unit written after it.
inline std::vector<SPrintedNumber> PrintedNumbers(const std::string& text)
{
    static const std::regex number(R"(([-+]?\d[\d,]*)(\.(\d+))?([eE]([-+]?\d+))?)");
    static const std::string angstrom = "\u00c5";
    std::vector<SPrintedNumber> numbers;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        const int decimals = static_cast<int>(m[3].length());
        const int exponent = m[5].matched ? std::stoi(m[5].str()) : 0;
        std::string digits = m.str();
        std::erase(digits, ',');
        std::size_t after = static_cast<std::size_t>(m.position() + m.length());
        while (after < text.size() && text[after] == ' ')
            ++after;
        const std::string unit = text.substr(after, text.find(' ', after) - after);
        const double factor = unit.rfind(angstrom, 0) == 0                          ? 0.1
                              : unit.find("\u00b7" + angstrom) != std::string::npos ? 10.0
                                                                                    : 1.0;
        numbers.push_back({std::stod(digits), 0.5 * std::pow(10.0, exponent - decimals), factor});
        // "17.0 to 3000.0 Å", "17.0 - 20.0 Å": a range's unit stands after its second end.
        if (unit == "to" || unit == "-")
            numbers.back().factor = -1.0;
    }
    for (std::size_t i = numbers.size(); i-- > 0;)
        if (numbers[i].factor < 0.0)
            numbers[i].factor = i + 1 < numbers.size() ? numbers[i + 1].factor : 1.0;
    return numbers;
}

// The text with every number written "#" and runs of blanks as one.
inline std::string WithoutNumbers(const std::string& text)
{
    static const std::regex number(R"([-+]?\d[\d,]*(\.\d+)?([eE][-+]?\d+)?)");
    return std::regex_replace(std::regex_replace(text, number, "#"), std::regex(" +"), " ");
}

// Whether the nm text is the Å text with its lengths scaled: a number
// written before its own length unit by that unit's factor, the others by
// the factor given (that of the column or axis; 1 for a text that names
// no length). A factor of 0: the texts are the same.
inline bool SameWithLengths(const std::string& inAngstrom, const std::string& inNm, double factor)
{
    if (factor == 0.0)
        return inAngstrom == inNm;
    if (WithoutNumbers(InNanometres(inAngstrom)) != WithoutNumbers(inNm))
        return false;
    const bool ownUnits = inAngstrom.find("\u00c5") != std::string::npos;
    const std::vector<SPrintedNumber> a = PrintedNumbers(inAngstrom), n = PrintedNumbers(inNm);
    if (a.size() != n.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double f = ownUnits ? a[i].factor : factor;
        if (std::fabs(n[i].value - a[i].value * f) > n[i].halfStep + a[i].halfStep * f + 1e-12)
            return false;
    }
    return true;
}

inline bool SameValues(const CDataSetColumn* a, const CDataSetColumn* n, double factor)
{
    if (!a || !n)
        return a == n;
    if (a->Values().size() != n->Values().size())
        return false;
    for (std::size_t i = 0; i < a->Values().size(); ++i) {
        const double x = a->Values()[i], y = n->Values()[i];
        if (std::isnan(x) != std::isnan(y) ||
            (!std::isnan(x) && std::fabs(y - x * factor) > 1e-9 * std::fabs(x * factor) + 1e-300))
            return false;
    }
    return true;
}

// The differences of the reports the filter names (by their name in Å),
// each with the report and the item.
inline std::vector<std::string> LengthUnitFaults(CReportModel& inAngstrom, CReportModel& inNm,
                                                 const std::function<bool(const std::string&)>& covered)
{
    std::vector<std::string> faults;
    if (inAngstrom.GetReportCount() != inNm.GetReportCount())
        return {"the documents hold different numbers of reports"};
    for (std::size_t r = 0; r < inAngstrom.GetReportCount(); ++r) {
        CReportTypeData* a = inAngstrom.GetReportAt(r);
        CReportTypeData* n = inNm.GetReportAt(r);
        const std::string name = a->GetName().ToUtf8();
        if (!covered(name))
            continue;
        auto fault = [&](const std::string& what) { faults.push_back(name + ": " + what); };
        auto text = [&](const std::string& what, const std::string& x, const std::string& y, double factor) {
            if (!SameWithLengths(x, y, factor))
                fault(what + " \"" + x + "\" shows as \"" + y + "\" in nm");
        };
        text("report name", name, n->GetName().ToUtf8(), LengthFactorOf(name) != 0.0 ? 1.0 : 0.0);
        const auto& itemsA = a->GetItemList().Nodes();
        const auto& itemsN = n->GetItemList().Nodes();
        if (itemsA.size() != itemsN.size()) {
            fault("a different number of items");
            continue;
        }
        auto itN = itemsN.begin();
        for (auto itA = itemsA.begin(); itA != itemsA.end(); ++itA, ++itN) {
            CReportDataItemBase* x = itA->element;
            CReportDataItemBase* y = itN->element;
            if (x == a->GetHeader())
                continue;
            if (auto* tx = dynamic_cast<CReportTableData*>(x)) {
                auto* ty = dynamic_cast<CReportTableData*>(y);
                if (!ty || tx->GetColumnCount() != ty->GetColumnCount()) {
                    fault("table \"" + tx->GetTitle().ToUtf8() + "\" differs in its columns");
                    continue;
                }
                text("table title", tx->GetTitle().ToUtf8(), ty->GetTitle().ToUtf8(), 1.0);
                for (std::size_t c = 0; c < tx->GetColumnCount(); ++c) {
                    STableColumnInfo* cx = tx->GetColumn(c);
                    STableColumnInfo* cy = ty->GetColumn(c);
                    const std::string heading = cx->heading.ToUtf8();
                    text("heading", heading, cy->heading.ToUtf8(), 1.0);
                    if (cx->GetRowCount() != cy->GetRowCount()) {
                        fault("column \"" + heading + "\" of table \"" + tx->GetTitle().ToUtf8() + "\" has " +
                              std::to_string(cy->GetRowCount()) + " rows in nm, " + std::to_string(cx->GetRowCount()) +
                              " in \u00c5" +
                              (cy->GetRowCount()
                                   ? ", the last \"" + cy->GetCellText(cy->GetRowCount() - 1).ToUtf8() + "\""
                                   : ""));
                        continue;
                    }
                    for (std::size_t row = 0; row < cx->GetRowCount(); ++row) {
                        const std::string cell = cx->GetCellText(row).ToUtf8();
                        const double column = LengthFactorOf(heading);
                        // A value whose row label ends in its unit ("Lower
                        // pore diameter (nm)  1.70") takes the label's.
                        std::string rowLabel = c > 0 && tx->GetColumn(0)->GetRowCount() > row
                                                   ? tx->GetColumn(0)->GetCellText(row).ToUtf8()
                                                   : std::string();
                        if (rowLabel.ends_with(":"))
                            rowLabel.pop_back();
                        const double label = rowLabel.ends_with("(\u00c5)") ? LengthFactorOf(rowLabel) : 0.0;
                        text("cell of \"" + heading + "\"", cell, cy->GetCellText(row).ToUtf8(),
                             LengthFactorOf(cell) != 0.0 ? 1.0
                             : column != 0.0             ? column
                             : label != 0.0              ? label
                                                         : 1.0);
                    }
                }
            } else if (auto* gx = dynamic_cast<CReportGraphData*>(x)) {
                auto* gy = dynamic_cast<CReportGraphData*>(y);
                if (!gy || gx->GetAxisCount() != gy->GetAxisCount() || gx->GetCurveCount() != gy->GetCurveCount()) {
                    fault("graph \"" + gx->GetTitleItem()->GetText().ToUtf8() + "\" differs in axes or curves");
                    continue;
                }
                text("graph title", gx->GetTitleItem()->GetText().ToUtf8(), gy->GetTitleItem()->GetText().ToUtf8(),
                     1.0);
                text("graph subtitle", gx->GetSubtitleItem()->GetText().ToUtf8(),
                     gy->GetSubtitleItem()->GetText().ToUtf8(), 1.0);
                auto axisFactor = [](const CReportGraphData& g, std::uint32_t id) {
                    const CRSGraphAxisData* axis = g.FindAxis(id);
                    const double f = axis ? LengthFactorOf(axis->title.ToUtf8()) : 0.0;
                    return f == 0.0 ? 1.0 : f;
                };
                for (std::size_t i = 0; i < gx->GetAxisCount(); ++i) {
                    const CRSGraphAxisData* ax = gx->GetAxisAt(i);
                    const CRSGraphAxisData* ay = gy->GetAxisAt(i);
                    text("axis title", ax->title.ToUtf8(), ay->title.ToUtf8(), 1.0);
                    const double f = axisFactor(*gx, ax->id);
                    if ((!ax->autoMin &&
                         std::fabs(ay->minimum - ax->minimum * f) > 1e-9 * std::fabs(ax->minimum * f)) ||
                        (!ax->autoMax && std::fabs(ay->maximum - ax->maximum * f) > 1e-9 * std::fabs(ax->maximum * f)))
                        fault("the fixed range of axis \"" + ax->title.ToUtf8() + "\" is not in the axis's unit");
                }
                for (std::size_t i = 0; i < gx->GetCurveCount(); ++i) {
                    const CRSGraphCurveData* cx = gx->GetCurveAt(i);
                    const CRSGraphCurveData* cy = gy->GetCurveAt(i);
                    text("curve title", cx->title.ToUtf8(), cy->title.ToUtf8(), 1.0);
                    for (int s = 0; s < 2; ++s)
                        if (!SameValues(cx->slots[s].bound, cy->slots[s].bound, axisFactor(*gx, cx->slots[s].axisId)))
                            fault("curve \"" + cx->title.ToUtf8() + "\" " + (s == 0 ? "x" : "y") +
                                  " values are not in the axis's unit");
                }
                for (std::size_t i = 0; i < gx->GetOverlayCount(); ++i) {
                    const CRSGraphOverlayData* ox = gx->GetOverlayAt(i);
                    const CRSGraphOverlayData* oy = gy->GetOverlayAt(i);
                    if (ox->type == CRSGraphOverlayData::kMarker && oy &&
                        std::fabs(oy->value - ox->value * axisFactor(*gx, static_cast<std::uint32_t>(ox->xAxis))) >
                            1e-9 * std::fabs(ox->value))
                        fault("a marker of the graph is not in the x axis's unit");
                }
            } else if (auto* xt = dynamic_cast<CReportTextData*>(x)) {
                auto* yt = dynamic_cast<CReportTextData*>(y);
                text("text", xt->GetText().ToUtf8(), yt ? yt->GetText().ToUtf8() : std::string(), 1.0);
            }
        }
    }
    return faults;
}

} // namespace test
