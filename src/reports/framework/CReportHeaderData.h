#pragma once
// Report header block (kind 4): logo, title line, title table (program,
// identification, header number), file table, four-column information
// table, notes, comment and preparation table. The block owns its sub-items
// and its own data-set columns, whose ids are 0xFF0000 + k (k = 1 to 11 for
// the fixed columns, 12 onwards for preparation columns).

#include <cstdint>
#include <memory>
#include <vector>

#include "reports/framework/CDataSetColumn.h"
#include "reports/framework/CReportDataItemBase.h"
#include "reports/framework/CReportImageData.h"
#include "reports/framework/CReportTableData.h"

class CReportHeaderData : public CReportDataItemBase, public CReportVersionCtrl {
public:
    static constexpr std::uint16_t kTag = 7435;
    static constexpr std::uint16_t kVersion = 19;
    static constexpr std::uint32_t kColumnBase = 0xFF0000;
    static constexpr std::uint16_t kMaxInfoRows = 10;
    static constexpr std::uint16_t kMaxNoteLines = 7;

    CReportHeaderData();
    ~CReportHeaderData() override;

    void SetTitleText(const CStr& text);
    bool SetLogoFile(const CStr& path);
    // Height and width in inches; the logo is centred on 425.
    void SetLogoSize(double height, double width);
    void SetProgramLine(const CStr& text);
    void SetIdentLine(const CStr& first, const CStr& second, std::int32_t count1, std::int32_t count2);
    void SetHeaderNumber(std::int32_t n);
    // A file row: the label (text 3076 when empty) and the path shortened
    // to 100 characters; the two texts on their own for a caller that
    // keeps them.
    void AddFileLine(const CStr& path, const CStr& label);
    static CStr FileLineLabel(const CStr& label);
    static CStr FileLineText(const CStr& path);
    void AddFileTableRow(const CStr& a, const CStr& b);
    // Two label/value pairs per row, at most 10 rows; later pairs are ignored.
    void AddInfoPair(const CStr& label, const CStr& value);
    void AddNoteLine(const CStr& text);
    void SetComment(const CStr& text);
    void SetPrepColumns(std::uint16_t n);
    void AddPrepCell(std::uint16_t i, const CStr& text);
    void SetShowTitle(bool on) { m_showTitle = on ? 1 : 0; }
    void SetShowLogo(bool on) { m_showLogo = on ? 1 : 0; }
    bool GetShowTitle() const { return m_showTitle != 0; }
    bool GetShowLogo() const { return m_showLogo != 0; }

    CDataSetColumn* GetHeaderColumn(std::uint32_t k) const;
    CDataSetColumnList& GetHeaderColumns() { return m_columns; }
    CReportImageData* GetLogo() const { return m_logo.get(); }
    CReportTextData* GetTitleItem() const { return m_titleText.get(); }
    CReportTableData* GetTitleTable() const { return m_titleTable.get(); }
    CReportTableData* GetFileTable() const { return m_fileTable.get(); }
    CReportTableData* GetInfoTable() const { return m_infoTable.get(); }
    CReportTextData* GetCommentItem() const { return m_comment.get(); }
    CReportTableData* GetNotesTable() const { return m_notesTable.get(); }
    CReportTableData* GetPrepTable() const { return m_prepTable.get(); }
    // The sub-items in item order.
    std::vector<CReportDataItemBase*> GetSubItems() const;
    std::uint16_t GetInfoRows() const { return m_infoRows; }

    void MoveTo(std::int32_t left, std::int32_t top, bool notify = true) override;
    void SetSize(std::int32_t width, std::int32_t height, bool notify = true) override;
    void WriteBinary(std::ostream& os) const override;
    void Accept(IReportItemVisitor& visitor) override { visitor.Visit(*this); }
    void WriteToSheet(IReportSheet& sheet, std::int32_t row, std::int32_t column, std::int32_t& rows,
                      std::int32_t& columns) const override;
    void WriteXml(pugi::xml_node parent) const override;
    bool ReadBinary(std::istream& is) override;

private:
    CDataSetColumn* AddHeaderColumn(std::uint32_t k);
    void BindTables();

    std::uint16_t m_infoRows = 0;
    std::uint16_t m_pairPos = 0;
    std::uint16_t m_noteLines = 0;
    CDataSetColumnList m_columns{false};
    std::unique_ptr<CReportImageData> m_logo;
    std::unique_ptr<CReportTextData> m_titleText;
    std::unique_ptr<CReportTableData> m_titleTable;
    std::unique_ptr<CReportTableData> m_fileTable;
    std::unique_ptr<CReportTableData> m_infoTable;
    std::unique_ptr<CReportTextData> m_comment;
    std::unique_ptr<CReportTableData> m_notesTable;
    std::unique_ptr<CReportTableData> m_prepTable;
    std::uint8_t m_showTitle = 1;
    std::uint8_t m_showLogo = 1;
    std::uint16_t m_prepColumns = 0;
};
