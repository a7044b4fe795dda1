#pragma once
// Report items: the common base of texts, tables, graphs, images and the
// report header, and the text item.
//
// Layout is in hundredths of an inch on the printed page; rectangles are
// inclusive (width = right - left + 1). Anchor 0 names the item this one is
// placed below (with the gap), anchor 1 the item placed below this one.

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>

#include <pugixml.hpp>

#include "foundation/CStr.h"
#include "reports/framework/ReportBasics.h"
#include "reports/framework/ReportLink.h"

struct SReportRect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    std::int32_t Width() const { return right - left + 1; }
    std::int32_t Height() const { return bottom - top + 1; }
    bool operator==(const SReportRect&) const = default;
};

struct SReportAnchor {
    std::int32_t id = -1;
    std::int32_t gap = 0;
    CStr name;
    bool operator==(const SReportAnchor&) const = default;
};

// The spreadsheet an export writes a report into (cells by row and column,
// both from 0); the viewer's exports implement it.
class IReportSheet {
public:
    virtual ~IReportSheet() = default;
    virtual void WriteText(std::int32_t row, std::int32_t column, const CStr& text) = 0;
    virtual void WriteNumber(std::int32_t row, std::int32_t column, double value) = 0;
};

class CReportTextData;
class CReportTableData;
class CReportGraphData;
class CReportImageData;
class CReportHeaderData;
class CReportDataItemBase;

// A question whose answer depends on a report item's kind: the item calls
// the method of its own kind (CReportDataItemBase::Accept). A kind a
// visitor leaves alone goes to VisitItem, which does nothing unless
// overridden.
class IReportItemVisitor {
public:
    virtual ~IReportItemVisitor() = default;
    virtual void Visit(CReportTextData& text);
    virtual void Visit(CReportTableData& table);
    virtual void Visit(CReportGraphData& graph);
    virtual void Visit(CReportImageData& image);
    virtual void Visit(CReportHeaderData& header);

protected:
    virtual void VisitItem(CReportDataItemBase& item) { (void)item; }
};

class CReportDataItemBase : public CLinkBase {
public:
    enum EKind : std::int32_t { kText = 0, kTable = 1, kGraph = 2, kImage = 3, kHeader = 4 };
    enum : std::uint8_t { kFlagKeepWhole = 4, kFlagEditable = 8, kFlagDefault = 0x0B };
    enum : std::int32_t { kPlaceBelow = 1, kPlaceNone = 4 };

    ~CReportDataItemBase() override = default;

    // A new item of that kind with its defaults; null for a kind outside 0 to 4.
    static std::unique_ptr<CReportDataItemBase> Create(std::int32_t kind);
    // Reads an int32 kind, creates the item and reads its record; null for
    // an unknown kind (nothing further read) or a record that failed.
    static std::unique_ptr<CReportDataItemBase> CreateFromStream(std::istream& is);

    virtual void SetRect(const SReportRect& rect, bool notify = true);
    virtual void MoveTo(std::int32_t left, std::int32_t top, bool notify = true);
    virtual void SetSize(std::int32_t width, std::int32_t height, bool notify = true);
    // The kind-specific record, starting with the item-base block.
    virtual void WriteBinary(std::ostream& os) const = 0;
    // Writes the item at (row, column) and reports the rows and columns it
    // used; the base writes nothing.
    virtual void WriteToSheet(IReportSheet& sheet, std::int32_t row, std::int32_t column, std::int32_t& rows,
                              std::int32_t& columns) const
    {
        (void)sheet, (void)row, (void)column;
        rows = 0;
        columns = 0;
    }
    virtual void WriteXml(pugi::xml_node parent) const { (void)parent; }
    virtual bool ReadBinary(std::istream& is) = 0;
    // Calls the visitor's method of this item's kind.
    virtual void Accept(IReportItemVisitor& visitor) = 0;

    void WriteKind(std::ostream& os) const;
    void WriteBaseBinary(std::ostream& os) const;
    bool ReadBaseBinary(std::istream& is);

    void ClearAnchors();
    // Places this item below other with the gap; ignored for null, for
    // itself, and when other already sits below this item.
    int PlaceBelow(CReportDataItemBase* other, std::int32_t gap);
    bool HasNoAnchors() const;

    std::int32_t GetKind() const { return m_kind; }
    const CStr& GetName() const { return m_name; }
    void SetName(const CStr& name) { m_name = name; }
    std::uint32_t GetId() const { return m_id; }
    // Gives the item a number of its report's own (the summary numbers its
    // tables from the report id x 65536); the item above, which names this
    // one as the item below it, follows the change.
    void SetNumber(std::uint32_t id, CReportDataItemBase* above);
    const SReportRect& GetRect() const { return m_rect; }
    std::uint8_t GetFlags() const { return m_flags; }
    void SetFlags(std::uint8_t flags) { m_flags = flags; }
    void SetFlagBits(std::uint8_t bits, bool on) { m_flags = on ? (m_flags | bits) : (m_flags & ~bits); }
    std::int32_t GetPlacement() const { return m_placement; }
    const SReportAnchor& GetAnchor(int i) const { return m_anchors[i & 3]; }
    std::uint16_t GetBaseReadVersion() const { return m_baseVersion.GetReadVersion(); }

protected:
    explicit CReportDataItemBase(std::int32_t kind);

private:
    CReportVersionCtrl m_baseVersion{1, 7425};
    std::int32_t m_kind;
    CStr m_name;
    SReportRect m_rect{};
    std::uint32_t m_id;
    std::uint8_t m_flags = kFlagDefault;
    std::int32_t m_placement = kPlaceNone;
    SReportAnchor m_anchors[4];
};

// Text item (kind 0): plain or rich text in the item's font.
class CReportTextData : public CReportDataItemBase, public CReportVersionCtrl {
public:
    enum : std::uint8_t {
        kAlignMask = 3, kAlignLeft = 0, kAlignCenter = 1, kAlignRight = 2,
        kAutoVScroll = 4, kAutoHScroll = 8, kGrowToFit = 16, kReadOnly = 32, kUniformFormat = 64,
    };
    static constexpr std::uint16_t kTag = 7427;
    static constexpr std::uint16_t kVersion = 16;

    CReportTextData();

    void SetText(const CStr& text);
    const CStr& GetText() const { return m_text; }
    void SetFont(const CReportFont& font);
    const CReportFont& GetFont() const { return m_font; }
    CReportFont& Font() { return m_font; }
    void AlignLeft() { SetAlign(kAlignLeft); }
    void AlignCenter() { SetAlign(kAlignCenter); }
    void AlignRight() { SetAlign(kAlignRight); }
    void SetGrowToFit(bool on);
    void SetUniformFormat(bool on);
    // Height for n lines of the item's own font size (the size field, even
    // with use-style set): an empirical line factor for sizes up to 15.
    void SetHeightForLines(int n);
    std::uint8_t GetOptions() const { return m_options; }
    std::int32_t GetPlain() const { return m_plain; }
    // What the user typed or formatted in the item's window, kept in the
    // item's own form (plain or rich) so that saving the report keeps what
    // the window shows and prints. The windows are not told: the one that
    // sent it already shows it.
    void KeepEditedText(const CStr& text) { m_text = text; }
    void SetRichText(const CStr& text)
    {
        m_text = text;
        m_plain = 0;
    }

    void WriteBinary(std::ostream& os) const override;
    void WriteToSheet(IReportSheet& sheet, std::int32_t row, std::int32_t column, std::int32_t& rows,
                      std::int32_t& columns) const override;
    void WriteXml(pugi::xml_node parent) const override;
    bool ReadBinary(std::istream& is) override;
    void Accept(IReportItemVisitor& visitor) override { visitor.Visit(*this); }
    // The text part after the item-base block.
    void WriteTextPart(std::ostream& os) const;
    bool ReadTextPart(std::istream& is);

private:
    void SetAlign(std::uint8_t a);

    std::uint8_t m_options = kAutoVScroll | kAutoHScroll;
    std::int32_t m_plain = 1;
    CStr m_text;
    CReportFont m_font = CReportFont::Styled(1);
};
