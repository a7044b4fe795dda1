#pragma once
// Plain report tables: what a section of a data file (the analysis
// conditions, the adsorptive, the collected data, the sample log) shows in
// a report, as texts. The sections know nothing of report documents; the
// report side asks them for these and turns each SReportTable into a table
// item (a two-column label/value options table or a standard table with
// column titles), placed below the one before it in the order of the list,
// across the report frame (75 to 775).

#include "foundation/CStr.h"

#include <cstdint>
#include <vector>

struct SReportRow {
    CStr label;
    CStr value;
};

struct SReportTable {
    // false: a label/value options table; true: a standard table.
    bool standard = false;
    CStr title;
    // Options tables: the listing flag (off: the framework hides the title
    // and blanks every label). Standard tables: column headings shown.
    bool showLabels = true;
    // Options tables.
    std::vector<SReportRow> rows;
    // Standard tables: column titles and one cell text per column and line.
    std::vector<CStr> columns;
    std::vector<std::vector<CStr>> lines;
    // Standard tables with headings may give each column its width (report
    // units) and alignment (0 left, 2 centred on the decimal point, 4
    // right, 6 centred); without a layout the builder lays them out itself.
    struct SColumnLayout {
        std::int32_t width = 100;
        std::uint8_t alignment = 0;
    };
    std::vector<SColumnLayout> layout;

    // A row with a label text number and a value text.
    void AddRow(int labelText, const CStr& value) { rows.push_back({CStr(labelText), value}); }
    void AddRow(const CStr& label, const CStr& value) { rows.push_back({label, value}); }
    // A row whose value is a text number; 0 gives an empty value.
    void AddRowId(int labelText, int valueText)
    {
        rows.push_back({CStr(labelText), valueText ? CStr(valueText) : CStr()});
    }
    // Yes (1480) or No (1481).
    void AddYesNo(int labelText, bool flag) { AddRowId(labelText, flag ? 1480 : 1481); }
    // A number with fixed decimals, a blank and the unit text (none when
    // unitText is 0).
    void AddNumber(int labelText, int decimals, double value, int unitText);
    // A formatted quantity: its edit text, a blank and its units text. The
    // blanks a field width pads the number with are no part of the row
    // ("30 °C", not " 30 °C" after the label's own blank).
    template <typename Q>
    void AddValue(int labelText, const Q& quantity)
    {
        AddValue(CStr(labelText), quantity);
    }
    template <typename Q>
    void AddValue(const CStr& label, const Q& quantity)
    {
        CStr text = quantity.GetEditText();
        text.Trim();
        text.AppendChar(u' ');
        text.Append(quantity.GetUnitsText());
        rows.push_back({label, text});
    }
};

using SReportTables = std::vector<SReportTable>;

class CExportOptions;

// A new options table appended to the list; its reference stays valid until
// the list grows again.
SReportTable& NewOptionsTable(SReportTables& out, const CStr& title, bool listing);
SReportTable& NewStandardTable(SReportTables& out, const CStr& title, bool headings, std::vector<CStr> columns);

// Fixed-decimal text of a number in the classic "C" form ("%.*f").
CStr FixedText(double value, int decimals);

// The one-byte flags 1 to 8 of a report's export options, as the sections
// read them: 1 labels and headings shown, 4 and 5 the point
// columns of a point table, 6 the target pressure table included.
struct SReportExportFlags {
    // The flags of a report's export options (none: all off).
    static SReportExportFlags From(const CExportOptions* options);
    bool flag[9] = {};
    bool Get(int n) const { return n >= 1 && n <= 8 && flag[n]; }
    void Set(int n, bool on)
    {
        if (n >= 1 && n <= 8)
            flag[n] = on;
    }
};
