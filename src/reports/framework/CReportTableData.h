/*
 * Splits a table into column descriptions and the item that holds them in order. Each
 * STableColumnInfo carries its heading, number format and width, and borrows its values from a
 * data-set column through a plain pointer. CReportTableData keeps the list, the title, fonts and
 * display bits, and records which columns were inserted, rebound or resized so that a view can
 * fetch them after a notification. The borrowed data must outlive the binding or be replaced
 * through ResolveColumns.
 */
#pragma once
// Table item (kind 1): data-set columns side by side, each under a heading
// and formatted by its own notation, with an optional title.

#include <cstdint>
#include <map>
#include <vector>

#include "reports/framework/CDataSetColumn.h"
#include "reports/framework/CReportDataItemBase.h"

struct STableColumnInfo {
    // Alignment bits (1 and 2) of the flags, as stored and as the viewer
    // draws them: 0 left, 2 centred on the decimal point (numbers; text is
    // centred), 4 right, 6 centred.
    enum : std::uint8_t {
        kVisible = 1,
        kAlignMask = 6,
        kAlignLeft = 0,
        kAlignDecimal = 2,
        kAlignRight = 4,
        kAlignCenter = 6,
        kAdjustable = 8
    };
    // These values are written to streams, so they must not be renumbered. ReadBinary turns
    // kOldAutomatic into kAutomatic.
    enum : std::int32_t { kExponential = 0, kFixed = 1, kGeneral = 2, kOldAutomatic = 3, kAutomatic = 4 };

    explicit STableColumnInfo(std::int32_t pos = 0) : position(pos) {}
    virtual ~STableColumnInfo() = default;
    virtual void WriteBinary(std::ostream& os) const;
    virtual bool ReadBinary(std::istream& is);

    void SetAutoNotation(std::int32_t digitCount, double upper, double lower, std::int32_t exponent);
    // Changes only the two alignment bits: flags 9 (visible and adjustable) with kAlignRight
    // become 13. Stray bits in the argument are masked off.
    void SetAlignment(std::uint8_t align) { flags = static_cast<std::uint8_t>((flags & ~kAlignMask) | (align & kAlignMask)); }
    std::uint8_t GetAlignment() const { return flags & kAlignMask; }
    bool IsVisible() const { return (flags & kVisible) != 0; }
    void Bind(CDataSetColumn* column);

    std::size_t GetRowCount() const { return bound ? bound->GetLength() : 0; }
    // Not const because the text is also kept in cellText, which each call overwrites.
    CStr GetCellText(std::size_t row);
    void SetCellText(std::size_t row, const CStr& text);
    bool UsesExponent(std::size_t row) const;
    CStr FormatValue(double x) const;

    CStr heading;
    // Smallest number of characters for a printed number; shorter ones are padded on the left with
    // blanks. The width of the column itself is columnWidth.
    std::int32_t widthChars = 5;
    std::int32_t columnWidth = 100;
    // Index in the table, hidden columns included; the table rewrites it whenever the order
    // changes.
    std::int32_t position;
    std::uint8_t flags = kVisible | kAdjustable;
    std::int32_t notation = kFixed;
    std::int32_t digits = 2;
    std::int32_t exponentDigits = 2;
    // Sizes at which the automatic notation turns exponential; they are stored only with that
    // notation.
    double upperBound = 0.0;
    double lowerBound = 0.0;
    // Id and name of the data last bound. They outlast the binding and let ResolveColumns find the
    // data again.
    std::uint32_t dataId = 0xFFFFFFFFu;
    CStr dataName;
    // Not owned; null while the column has no data.
    CDataSetColumn* bound = nullptr;
    CStr cellText;
};

class CReportTableData : public CReportDataItemBase, public CReportVersionCtrl {
public:
    enum : std::uint8_t { kShowHeadings = 1, kFlag1 = 2, kFlag2 = 4, kShowTitle = 8 };
    // The same numbers are passed to Notify, so a listener can use the one it receives to ask
    // GetUpdated for the columns.
    enum ETableViewUpdateFlag : std::int32_t { kRebound = 7, kInserted = 8, kWidthChanged = 9 };
    static constexpr std::uint16_t kTag = 7428;
    // Reading branches on the stored number; a change to the fields written needs a new version
    // and a branch in ReadTablePart.
    static constexpr std::uint16_t kVersion = 18;
    using ColumnList = TDLinkList<STableColumnInfo, std::int32_t>;

    CReportTableData();

    STableColumnInfo* InsertColumn(std::int32_t position, const CStr& heading, CDataSetColumn* column);
    void MoveColumn(std::int32_t from, std::int32_t to);
    void ClearColumns();
    void SetColumnsFromList(CDataSetColumnList* list);
    void ResolveColumns(CDataSetColumnList* list);
    STableColumnInfo* FindColumn(std::uint32_t dataId);
    STableColumnInfo* GetColumn(std::size_t position);
    std::size_t GetColumnCount() const { return m_columns.GetCount(); }
    void SetColumnWidth(std::int32_t position, std::int32_t width);
    // The columns recorded under an update kind, for the table view.
    std::vector<STableColumnInfo*> GetUpdated(ETableViewUpdateFlag kind) const;

    void SetTitle(const CStr& title);
    const CStr& GetTitle() const { return m_title; }
    bool IsTitleSet() const { return m_titleSet != 0; }
    void ShowTitle(bool on) { SetDisplayBit(kShowTitle, on); }
    void ShowColumnHeadings(bool on) { SetDisplayBit(kShowHeadings, on); }
    void SetDisplayFlag1(bool on) { SetDisplayBit(kFlag1, on); }
    void SetDisplayFlag2(bool on) { SetDisplayBit(kFlag2, on); }
    std::uint8_t GetDisplayFlags() const { return m_display; }
    // Sets all bits at once and, unlike the single switches above, sends no notification.
    void SetDisplayFlags(std::uint8_t flags) { m_display = flags; }
    void SetDataFont(const CReportFont& font);
    void SetHeadingFont(const CReportFont& font);
    void SetTitleFont(const CReportFont& font);
    void SetDataFace(const CStr& face, std::int32_t size, std::int32_t second);
    const CReportFont& GetDataFont() const { return m_cellFont; }
    const CReportFont& GetHeadingFont() const { return m_headingFont; }
    const CReportFont& GetTitleFont() const { return m_titleFont; }
    void SetTableWidth(std::int32_t width);
    std::int32_t GetTableWidth() const { return m_width; }
    // Lines kept together at the start of a table on a page (default 2).
    std::int32_t GetKeepTogetherLines() const { return m_further; }
    bool IsParameterTable() const;

    void WriteBinary(std::ostream& os) const override;
    void Accept(IReportItemVisitor& visitor) override { visitor.Visit(*this); }
    void WriteToSheet(IReportSheet& sheet, std::int32_t row, std::int32_t column, std::int32_t& rows,
                      std::int32_t& columns) const override;
    void WriteXml(pugi::xml_node parent) const override;
    bool ReadBinary(std::istream& is) override;
    virtual void WriteOptionXml(pugi::xml_node parent) const;
    virtual void WriteTableXml(pugi::xml_node parent) const;
    virtual void Unused() {}
    // The table part after the item-base block (also the header's sub-tables).
    void WriteTablePart(std::ostream& os) const;
    // On false the table may be partly changed: the title and fonts are replaced before the
    // columns are read.
    bool ReadTablePart(std::istream& is);

private:
    void SetDisplayBit(std::uint8_t bit, bool on);
    void Renumber();
    void Record(ETableViewUpdateFlag kind, STableColumnInfo* column);

    // Pointers into m_columns by update kind; whatever removes columns has to clear these too.
    std::map<std::int32_t, std::vector<STableColumnInfo*>> m_updates;
    CReportFont m_cellFont = CReportFont::Styled(4);
    CReportFont m_headingFont = CReportFont::Styled(3);
    CReportFont m_titleFont = CReportFont::Styled(2);
    // Kept apart from the text because an empty title can be set on purpose.
    std::uint8_t m_titleSet = 0;
    CStr m_title;
    std::int32_t m_width = 700;
    std::int32_t m_further = 2;
    std::uint8_t m_display = kShowHeadings | kFlag1 | kShowTitle;
    // The list last given to SetColumnsFromList or ResolveColumns; not owned, and null after
    // clearing or loading.
    CDataSetColumnList* m_boundList = nullptr;
    ColumnList m_columns{false};
};
