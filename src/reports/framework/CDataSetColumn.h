#pragma once
// CDataSetColumn: one column of report data, the values behind a table
// column or a graph axis. It holds texts (kind 1) or numbers (kind 2);
// switching the kind keeps the other sequence, which is then ignored. NaN
// marks a missing value.

#include <cstdint>
#include <istream>
#include <ostream>
#include <vector>

#include "foundation/CStr.h"
#include "reports/framework/ReportBasics.h"

class CDataSetColumn : public CReportVersionCtrl {
public:
    enum EKind : std::int32_t { kNone = 0, kText = 1, kNumbers = 2 };
    static constexpr std::uint16_t kTag = 7431;
    static constexpr std::uint16_t kVersion = 16;

    explicit CDataSetColumn(std::uint32_t id = 0) : CReportVersionCtrl(kTag, kVersion), m_id(id) {}
    virtual ~CDataSetColumn() = default;

    virtual void Clear();
    virtual std::uint32_t GetId() const { return m_id; }
    virtual void SetName(const CStr& name) { m_name = name; }
    virtual const CStr& GetName() const { return m_name; }
    void SetId(std::uint32_t id) { m_id = id; }

    std::int32_t GetKind() const { return m_kind; }
    bool IsText() const { return m_kind == kText; }
    bool IsNumeric() const { return m_kind == kNumbers; }

    void AddString(const CStr& text);
    void AppendValues(const double* values, std::size_t n);
    void AppendValue(double value) { AppendValues(&value, 1); }
    void SetValues(const double* values, std::size_t n);
    // Texts when the kind is 1, values otherwise.
    std::size_t GetLength() const;
    // Largest / smallest value; 0 for a column that is not numeric or is
    // empty. NaN values are skipped (0 when every value is NaN), so a missing
    // first point cannot spoil an axis range.
    double GetMaximum() const;
    double GetMinimum() const;

    std::vector<CStr>& Texts() { return m_texts; }
    const std::vector<CStr>& Texts() const { return m_texts; }
    std::vector<double>& Values() { return m_values; }
    const std::vector<double>& Values() const { return m_values; }

    // Body of a type-2 record of the report document file.
    void WriteBinary(std::ostream& os) const;
    // A text body appends its strings, a numeric body replaces the values,
    // a kind-0 body only sets the kind; a stored kind outside 0 to 2 leaves
    // the kind. Counts are checked against the bytes left.
    bool ReadBinary(std::istream& is);

private:
    std::int32_t m_kind = kNone;
    std::uint32_t m_id;
    CStr m_name;
    std::vector<CStr> m_texts;
    std::vector<double> m_values;
};

#include "reports/framework/ReportLists.h"

// The document's (or a header's) columns, keyed by column id.
using CDataSetColumnList = TDLinkList<CDataSetColumn, std::uint32_t>;

// The column with that id (and, when name is not empty, that name), or null.
CDataSetColumn* FindDataSetColumn(const CDataSetColumnList& list, std::uint32_t id, const CStr& name);
