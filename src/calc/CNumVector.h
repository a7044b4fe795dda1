#pragma once
// Growable numeric vector used by every calculation engine.
//
// A plain value: it owns one heap array of `capacity` elements of which the
// first `size` are in use. Assignment and SetSizeDiscard reuse the array when
// it is large enough, so engines that rebuild vectors per calculation do not
// churn the heap. New elements are cleared (callers never rely on it, but it
// keeps every element defined).
//
// Binary form (little-endian): a 32-bit element count, then the elements
// (8-byte doubles or 2-byte unsigned shorts); nothing after a count of 0.
// Counts above kMaxCount are refused on reading.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <istream>
#include <memory>
#include <ostream>
#include <utility>

#include "foundation/BinaryIO.h"

template <typename T>
class CNumVector {
public:
    // Largest element count accepted from a stream.
    static constexpr std::uint32_t kMaxCount = 10000000u;

    CNumVector() = default;
    explicit CNumVector(std::uint32_t n) { SetSizeDiscard(n); }
    CNumVector(std::initializer_list<T> values)
    {
        SetSizeDiscard(static_cast<std::uint32_t>(values.size()));
        std::copy(values.begin(), values.end(), m_data.get());
    }
    CNumVector(std::uint32_t n, const T* values)
    {
        SetSizeDiscard(n);
        if (n != 0)
            std::copy(values, values + n, m_data.get());
    }
    CNumVector(const CNumVector& other) { *this = other; }
    CNumVector(CNumVector&& other) noexcept
        : m_size(std::exchange(other.m_size, 0u)),
          m_capacity(std::exchange(other.m_capacity, 0u)),
          m_data(std::move(other.m_data))
    {
    }

    CNumVector& operator=(const CNumVector& other)
    {
        if (this == &other)
            return *this;
        SetSizeDiscard(other.m_size);
        if (m_size != 0)
            std::copy(other.m_data.get(), other.m_data.get() + m_size, m_data.get());
        return *this;
    }
    CNumVector& operator=(CNumVector&& other) noexcept
    {
        if (this != &other) {
            m_size = std::exchange(other.m_size, 0u);
            m_capacity = std::exchange(other.m_capacity, 0u);
            m_data = std::move(other.m_data);
        }
        return *this;
    }

    // Sets the size keeping the existing values; a grown tail is cleared.
    void Resize(std::uint32_t n)
    {
        if (n == 0) {
            Free();
            return;
        }
        if (n > m_capacity) {
            auto fresh = std::make_unique<T[]>(n);
            if (m_size != 0)
                std::copy(m_data.get(), m_data.get() + m_size, fresh.get());
            m_data = std::move(fresh);
            m_capacity = n;
        } else if (n > m_size) {
            std::fill(m_data.get() + m_size, m_data.get() + n, T{});
        }
        m_size = n;
    }

    // Sets the size without keeping values when the array must grow
    // (or when n is 0, which frees it).
    void SetSizeDiscard(std::uint32_t n)
    {
        if (n == 0) {
            Free();
            return;
        }
        if (n > m_capacity) {
            m_data = std::make_unique<T[]>(n);
            m_capacity = n;
        } else if (n > m_size) {
            std::fill(m_data.get() + m_size, m_data.get() + n, T{});
        }
        m_size = n;
    }

    // Makes room for n elements without changing the size, so that a known
    // number of Appends does not reallocate.
    void Reserve(std::uint32_t n)
    {
        if (n <= m_capacity)
            return;
        auto fresh = std::make_unique<T[]>(n);
        if (m_size != 0)
            std::copy(m_data.get(), m_data.get() + m_size, fresh.get());
        m_data = std::move(fresh);
        m_capacity = n;
    }

    // Appends one element (growing the capacity geometrically).
    void Append(const T& value)
    {
        if (m_size == m_capacity) {
            const std::uint32_t cap = m_capacity < 8u ? 8u : m_capacity * 2u;
            auto fresh = std::make_unique<T[]>(cap);
            if (m_size != 0)
                std::copy(m_data.get(), m_data.get() + m_size, fresh.get());
            m_data = std::move(fresh);
            m_capacity = cap;
        }
        m_data[m_size++] = value;
    }

    void Fill(const T& value)
    {
        if (m_size != 0)
            std::fill(m_data.get(), m_data.get() + m_size, value);
    }

    void Clear() { Free(); }

    T& operator[](std::size_t i) { return m_data[i]; }
    const T& operator[](std::size_t i) const { return m_data[i]; }

    std::uint32_t GetSize() const { return m_size; }
    std::uint32_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    std::uint32_t GetCapacity() const { return m_capacity; }
    T* GetData() { return m_data.get(); }
    const T* GetData() const { return m_data.get(); }
    T* data() { return m_data.get(); }
    const T* data() const { return m_data.get(); }
    T* begin() { return m_data.get(); }
    T* end() { return m_data.get() + m_size; }
    const T* begin() const { return m_data.get(); }
    const T* end() const { return m_data.get() + m_size; }

    bool operator==(const CNumVector& other) const
    {
        return m_size == other.m_size && std::equal(begin(), end(), other.begin());
    }

    // Reads the binary form. On failure (short stream, count above kMaxCount
    // or above what the stream still holds) the stream fails and the vector
    // is left unchanged.
    std::istream& Read(std::istream& is)
    {
        const auto count = bin::Read<std::uint32_t>(is);
        if (!is)
            return is;
        if (count > kMaxCount) {
            is.setstate(std::ios::failbit);
            return is;
        }
        const std::int64_t left = bin::BytesLeft(is);
        if (left >= 0 && static_cast<std::int64_t>(count) * static_cast<std::int64_t>(sizeof(T)) > left) {
            is.setstate(std::ios::failbit);
            return is;
        }
        CNumVector tmp;
        tmp.SetSizeDiscard(count);
        if (count != 0 && !bin::ReadBytes(is, tmp.m_data.get(), static_cast<std::size_t>(count) * sizeof(T)))
            return is;
        *this = std::move(tmp);
        return is;
    }

    std::ostream& Write(std::ostream& os) const
    {
        bin::Write<std::uint32_t>(os, m_size);
        if (m_size != 0)
            bin::WriteBytes(os, m_data.get(), static_cast<std::size_t>(m_size) * sizeof(T));
        return os;
    }

private:
    void Free()
    {
        m_data.reset();
        m_size = 0;
        m_capacity = 0;
    }

    std::uint32_t m_size = 0;
    std::uint32_t m_capacity = 0;
    std::unique_ptr<T[]> m_data;
};

using CNumVectorD = CNumVector<double>;
using CNumVectorU16 = CNumVector<unsigned short>;
