#pragma once
// Dense matrix of doubles held as rows of CNumVector<double>.
//
// Used for least-squares systems and model kernels. Rows keep their capacity
// when the matrix is reshaped, so a matrix refilled per calculation reuses
// its memory.

#include <cstdint>
#include <memory>

#include "calc/CNumVector.h"

class CNumMatrix {
public:
    CNumMatrix() = default;
    CNumMatrix(std::uint32_t rows, std::uint32_t columns) { Resize(rows, columns, false); }
    CNumMatrix(const CNumMatrix& other) { *this = other; }
    CNumMatrix(CNumMatrix&& other) noexcept;
    CNumMatrix& operator=(const CNumMatrix& other);
    CNumMatrix& operator=(CNumMatrix&& other) noexcept;

    // Sets the shape. The row array is reallocated when its capacity is short
    // or rows is 0; every row is resized to the column count when the shape
    // changes (a row reallocates without keeping values when short). Pass
    // initialised = false only for a freshly made matrix. Values of a
    // reshaped matrix are unspecified until written (in practice kept or 0).
    void Resize(std::uint32_t rows, std::uint32_t columns, bool initialised = true);

    // Frees everything; all counts become 0.
    void Clear();

    // Sets every element to value.
    void Fill(double value);

    CNumVector<double>& operator[](std::uint32_t row) { return m_rows[row]; }
    const CNumVector<double>& operator[](std::uint32_t row) const { return m_rows[row]; }
    CNumVector<double>& GetRow(std::uint32_t row) { return m_rows[row]; }
    const CNumVector<double>& GetRow(std::uint32_t row) const { return m_rows[row]; }
    double& At(std::uint32_t row, std::uint32_t column) { return m_rows[row][column]; }
    double At(std::uint32_t row, std::uint32_t column) const { return m_rows[row][column]; }

    std::uint32_t GetRowCount() const { return m_rowCount; }
    std::uint32_t GetColumnCount() const { return m_columnCount; }
    std::uint32_t GetRowCapacity() const { return m_rowCapacity; }

private:
    std::uint32_t m_rowCapacity = 0;
    std::uint32_t m_rowCount = 0;
    std::uint32_t m_columnCount = 0;
    std::unique_ptr<CNumVector<double>[]> m_rows;
};
