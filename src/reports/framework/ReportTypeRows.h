#pragma once
// What each gas-adsorption report type is, one row per report id: the
// identity a declared report type answers from (through its id), and the
// per-id constants the report list's stand-in type, the user-defined
// report and the section lookup read.

#include <array>
#include <cstdint>

#include "reports/framework/GasAdsReportList.h"

struct SReportTypeRow {
    std::uint16_t reportId;
    // Null for an id whose type is not declared by its row (the
    // user-defined report): its class answers its own identity, and only
    // the stand-in's columns, the section, the switch and the data-reduction
    // flag of the row are read.
    const char16_t* classText;
    int nameText;
    int displayNameText;
    // The options editor's page.
    std::uint16_t editorTemplate;
    // The page the report list's stand-in for the id answers (0: none; the
    // BJH and Dollimore-Heal types were listed without one).
    std::uint16_t standInTemplate;
    // The section its options are stored in.
    std::uint16_t sectionType;
    // The stored options version it writes.
    std::uint8_t version;
    int availabilitySwitch;
    bool dataReduction;
    // 1: its warning checks take part in the validation report.
    int typeFlag;
    unsigned interactiveEditors;
};

// Columns: id; class text; name and display-name texts; options page; the
// stand-in's page; section; stored version; availability switch; data
// reduction; type flag; interactive editors.
// clang-format off
inline constexpr std::array<SReportTypeRow, 24> kReportTypeRows = {{
    {ReportID::kSummary,           u"SummaryReportType",           6200, 6169, 5260, 5260, 306, 10, 0, true,  0, 0},
    {ReportID::kOptions,           u"OptionsReportType",           3039, 6202,    0,    0, 305,  3, 0, false, 0, 0},
    {ReportID::kIsotherm,          u"IsothermReportType",          5517, 5488, 5159, 5159, 313,  7, 0, false, 1, 1},
    {ReportID::kBET,               u"CBETReportType",              5169, 5201, 5112, 5112, 311,  7, 0, true,  1, 1},
    {ReportID::kLangmuir,          u"LangmuirReportType",          5099, 5131, 5113, 5113, 312,  7, 0, true,  1, 1},
    {ReportID::kTPlot,             u"TPlotReportType",             5541, 5607, 5149, 5149, 314,  5, 0, true,  0, 1},
    {ReportID::kBJHAdsorption,     u"CBJHAdReportType",            5218, 5221, 5114,    0, 315,  8, 0, true,  1, 1},
    {ReportID::kBJHDesorption,     u"CBJHDesReportType",           5219, 5223, 5114,    0, 316,  8, 0, true,  1, 1},
    {ReportID::kHorvathKawazoe,    u"HKReportType",                5789, 5791, 5140, 5140, 317,  6, 1, true,  1, 1},
    {ReportID::kDubinin,           u"DubininReportType",           5629, 5626, 5165, 5165, 319,  5, 0, true,  1, 2},
    {ReportID::kMP,                u"MPMethodReportType",          5949, 5951, 5144, 5144, 318,  4, 0, true,  0, 0},
    {ReportID::kReferenceIsotherm, u"ManuIsotherm",                6495, 6481, 5172, 5172, 322,  2, 6, false, 0, 0},
    {ReportID::kSampleLog,         u"SmpLogReportType",            3313, 3313,    0,    0, 323,  2, 0, false, 0, 0},
    {ReportID::kFreundlich,        u"FreundlichReportType",        7209, 7211, 5270, 5270, 324,  4, 0, true,  1, 0},
    {ReportID::kTemkin,            u"TemkinReportType",            7239, 7241, 5272, 5272, 325,  3, 0, true,  1, 0},
    {ReportID::kAlphaS,            u"AlphaSReportType",            7286, 7286, 5276, 5276, 326,  6, 0, true,  0, 1},
    {ReportID::kFPlot,             u"FPlotReportType",             7322, 7322, 5277, 5277, 327,  4, 0, true,  1, 0},
    {ReportID::kDFTPoreSize,       u"CDFTPoreSizeReportType",      7392, 7392, 5284, 5284, 328,  3, 0, true,  1, 1},
    {ReportID::kDFTSurfaceEnergy,  u"CDFTSurfaceEnergyReportType", 7393, 7393, 5285, 5285, 329,  3, 0, true,  1, 1},
    {ReportID::kDHAdsorption,      u"DHAdReportType",              7836, 7831, 5220,    0, 331,  8, 0, true,  1, 1},
    {ReportID::kDHDesorption,      u"DHDesReportType",             7837, 7833, 5220,    0, 332,  8, 0, true,  1, 1},
    {ReportID::kValidation,        u"CValidationReportType",       7989, 7991, 5356, 5356, 330,  3, 0, false, 0, 0},
    {ReportID::kUserDefined,       nullptr,                           0,    0,    0, 5550, 339,  0, 0, true,  0, 0},
    {ReportID::kDFTDualModel,      u"CDFTDualModelReportType",     7445, 7445, 5467, 5467, 340,  3, 0, true,  1, 1},
}};
// clang-format on

namespace reportrows {
// Not a constant expression: a type declared by an id without a row, or by
// the row of a type its class declares itself, does not compile.
inline const SReportTypeRow& NoRowForTheId()
{
    return kReportTypeRows[0];
}
} // namespace reportrows

// The row of a declared type's id.
consteval const SReportTypeRow& ReportTypeRowOf(std::uint16_t reportId)
{
    for (const SReportTypeRow& row : kReportTypeRows)
        if (row.reportId == reportId && row.classText != nullptr)
            return row;
    return reportrows::NoRowForTheId();
}

// The row of an id; null for an id no report type has (115, 123, anything
// outside 100 to 125).
const SReportTypeRow* FindReportTypeRow(std::uint16_t reportId);
