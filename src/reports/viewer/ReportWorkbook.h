#pragma once
// The spreadsheet export: a binary workbook (".XLS": BIFF8 records in the
// "Workbook" stream of a compound document) with one worksheet per report,
// cells written by the report items through IReportSheet. Limits of the
// format: 256 columns (0 to 255) and 65536 rows (0 to 65535); cells beyond
// them are not stored and the export reports it (message 3329).

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "reports/framework/CReportModel.h"

class CReportWorkbook : public IReportSheet {
public:
    static constexpr std::int64_t kMaxRow = 65535;
    static constexpr std::int64_t kMaxColumn = 255;
    // Texts longer than a cell record holds are cut to 255 characters.
    static constexpr int kMaxTextLength = 255;

    // Appends a worksheet and makes it current. Its name is made one the
    // readers accept: cut to 31 characters, "[ ] : * ? / \" replaced by
    // "_", an empty name "Sheet n", and a name already given (case ignored)
    // followed by " (2)", " (3)" and so on.
    void AddSheet(const CStr& name);
    std::size_t GetSheetCount() const { return m_sheets.size(); }
    const CStr& GetSheetName(std::size_t i) const { return m_sheets.at(i).name; }

    // Cells of the current worksheet (a worksheet "Sheet 1" is added when
    // there is none). The highest row and column asked for are kept. A
    // number that is not finite leaves its cell empty.
    void WriteNumber(std::int32_t row, std::int32_t column, double value) override;
    void WriteText(std::int32_t row, std::int32_t column, const CStr& text) override;
    std::int64_t GetHighestRow() const { return m_highestRow; }
    std::int64_t GetHighestColumn() const { return m_highestColumn; }

    // Ends the workbook: when anything lay beyond the limits the message
    // (3329 with the highest row and column and the limits) is returned,
    // and when columns overflowed it is also written into column 0 two rows
    // below the highest row of the current worksheet. Then the file's
    // bytes are made.
    CStr Close();
    const std::string& GetBytes() const { return m_bytes; }

private:
    struct SCell {
        bool isText = false;
        double number = 0.0;
        CStr text;
    };
    struct SSheet {
        CStr name;
        std::map<std::pair<std::uint16_t, std::uint16_t>, SCell> cells;
    };
    SSheet& Current();
    bool Fits(std::int32_t row, std::int32_t column);
    std::string BuildWorkbookStream() const;

    std::vector<SSheet> m_sheets;
    std::int64_t m_highestRow = 0;
    std::int64_t m_highestColumn = 0;
    std::string m_bytes;
};

// A compound document holding one stream of the given name (the stream is
// padded to 4096 bytes, so it lives in regular sectors).
std::string BuildCompoundFile(const std::u16string& streamName, const std::string& stream);

// The workbook of every report of the document in order, one worksheet
// each; message receives 3329's text when data lay beyond the limits.
std::string ExportDocumentWorkbook(CReportModel& model, CStr* message);
