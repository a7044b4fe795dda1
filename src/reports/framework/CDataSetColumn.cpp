/*
 * Keeps a column's values as texts or as numbers and streams them to and from the report document.
 * The kind set by the last append or read decides which of the two sequences is measured and
 * written. The other one stays in memory untouched until a clear. A lookup at the end finds a
 * column in a list by its id and, on request, its name.
 */
#include "reports/framework/CDataSetColumn.h"

#include <cmath>

#include "foundation/BinaryIO.h"

// Empties both sequences whatever the kind is; the id and name stay.
void CDataSetColumn::Clear()
{
    m_kind = kNone;
    m_values.clear();
    m_texts.clear();
}

void CDataSetColumn::AddString(const CStr& text)
{
    m_kind = kText;
    m_texts.push_back(text);
}

// Even a call with a null pointer or n = 0 turns the column numeric.
void CDataSetColumn::AppendValues(const double* values, std::size_t n)
{
    m_kind = kNumbers;
    if (values && n > 0)
        m_values.insert(m_values.end(), values, values + n);
}

void CDataSetColumn::SetValues(const double* values, std::size_t n)
{
    Clear();
    AppendValues(values, n);
}

std::size_t CDataSetColumn::GetLength() const { return m_kind == kText ? m_texts.size() : m_values.size(); }

double CDataSetColumn::GetMaximum() const
{
    if (m_kind != kNumbers)
        return 0.0;
    // The flag lets the first real value win even below zero: -3 and -1 give -1, where a plain
    // comparison with 0.0 would give 0.
    bool found = false;
    double best = 0.0;
    for (double v : m_values)
        if (!std::isnan(v) && (!found || v > best)) {
            best = v;
            found = true;
        }
    return best;
}

double CDataSetColumn::GetMinimum() const
{
    if (m_kind != kNumbers)
        return 0.0;
    bool found = false;
    double best = 0.0;
    for (double v : m_values)
        if (!std::isnan(v) && (!found || v < best)) {
            best = v;
            found = true;
        }
    return best;
}

void CDataSetColumn::WriteBinary(std::ostream& os) const
{
    WriteVersionWords(os);
    bin::Write(os, m_id);
    reportio::WriteString(os, m_name);
    bin::Write(os, static_cast<std::uint32_t>(m_kind));
    if (m_kind == kText) {
        bin::Write(os, static_cast<std::uint32_t>(m_texts.size()));
        for (const CStr& t : m_texts)
            reportio::WriteString(os, t);
    } else if (m_kind == kNumbers) {
        bin::Write(os, static_cast<std::uint32_t>(m_values.size()));
        for (double v : m_values)
            bin::Write(os, v);
    } else {
        // The zero count keeps the layout uniform, since the reader takes a count after every
        // kind.
        bin::Write(os, std::uint32_t{0});
    }
}

bool CDataSetColumn::ReadBinary(std::istream& is)
{
    ReadVersionWords(is);
    m_id = bin::Read<std::uint32_t>(is);
    reportio::ReadString(is, m_name);
    const std::uint32_t kind = bin::Read<std::uint32_t>(is);
    const std::uint32_t count = bin::Read<std::uint32_t>(is);
    if (!is)
        return false;
    if (kind == kNone) {
        m_kind = kNone;
    } else if (kind == kText) {
        m_kind = kText;
        if (!reportio::CountFits(is, count, 7))
            return false;
        for (std::uint32_t i = 0; i < count && is; ++i) {
            CStr t;
            if (reportio::ReadString(is, t))
                m_texts.push_back(t);
        }
    } else if (kind == kNumbers) {
        m_kind = kNumbers;
        if (!reportio::CountFits(is, count, 8))
            return false;
        // Sized in advance, so after a read error the later entries stay 0.0.
        m_values.assign(count, 0.0);
        for (std::uint32_t i = 0; i < count && is; ++i)
            m_values[i] = bin::Read<double>(is);
    }
    return static_cast<bool>(is);
}

CDataSetColumn* FindDataSetColumn(const CDataSetColumnList& list, std::uint32_t id, const CStr& name)
{
    // The first match in list order wins.
    for (const auto& node : list.Nodes())
        if (node.element->GetId() == id && (name.IsEmpty() || node.element->GetName() == name))
            return node.element.get();
    return nullptr;
}
