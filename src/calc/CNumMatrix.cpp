/*
 * Manages the shape and storage of a matrix whose rows are separate vectors. Resize does the
 * allocation for construction and copying, while moves hand over the row array and leave the
 * source with zero counts. The row capacity may exceed the row count, so shrinking and growing
 * again within it needs no new row array.
 */
#include "calc/CNumMatrix.h"

#include <utility>

CNumMatrix::CNumMatrix(CNumMatrix&& other) noexcept
    : m_rowCapacity(std::exchange(other.m_rowCapacity, 0u)),
      m_rowCount(std::exchange(other.m_rowCount, 0u)),
      m_columnCount(std::exchange(other.m_columnCount, 0u)),
      m_rows(std::move(other.m_rows))
{
}

CNumMatrix& CNumMatrix::operator=(const CNumMatrix& other)
{
    if (this == &other)
        return *this;
    // Shaping first guarantees that each target row exists before the loop copies into it, and
    // lets existing rows be reused.
    Resize(other.m_rowCount, other.m_columnCount);
    for (std::uint32_t r = 0; r < m_rowCount; ++r)
        m_rows[r] = other.m_rows[r];
    return *this;
}

CNumMatrix& CNumMatrix::operator=(CNumMatrix&& other) noexcept
{
    if (this != &other) {
        m_rowCapacity = std::exchange(other.m_rowCapacity, 0u);
        m_rowCount = std::exchange(other.m_rowCount, 0u);
        m_columnCount = std::exchange(other.m_columnCount, 0u);
        m_rows = std::move(other.m_rows);
    }
    return *this;
}

void CNumMatrix::Resize(std::uint32_t rows, std::uint32_t columns, bool initialised)
{
    if (!initialised) {
        m_rowCapacity = 0;
        m_rowCount = 0;
        m_columnCount = 0;
        m_rows.reset();
    }
    if (rows == 0) {
        Clear();
        // Clear has just zeroed the column count, so it is set again here: a matrix of 0 rows
        // still reports its columns.
        m_columnCount = columns;
        return;
    }
    if (rows > m_rowCapacity) {
        // Fresh rows; the old ones move over so their storage is kept.
        auto fresh = std::make_unique<CNumVector<double>[]>(rows);
        // Only rows in use move over; spare rows beyond the row count are released with the old
        // array.
        for (std::uint32_t r = 0; r < m_rowCount; ++r)
            fresh[r] = std::move(m_rows[r]);
        m_rows = std::move(fresh);
        m_rowCapacity = rows;
    }
    // Every row in use gets the column count (cheap when it already has it).
    for (std::uint32_t r = 0; r < rows; ++r)
        if (m_rows[r].GetSize() != columns)
            m_rows[r].SetSizeDiscard(columns);
    m_rowCount = rows;
    m_columnCount = columns;
}

void CNumMatrix::Clear()
{
    m_rows.reset();
    m_rowCapacity = 0;
    m_rowCount = 0;
    m_columnCount = 0;
}

void CNumMatrix::Fill(double value)
{
    for (std::uint32_t r = 0; r < m_rowCount; ++r)
        m_rows[r].Fill(value);
}
