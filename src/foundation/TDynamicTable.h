#pragma once
// The dynamic-table templates: ordered tables of elements with a spare
// (default) element.
//
// TDynamicTableBase<T, N>   the element store (on NMeta::IsIterable): the
//                           elements in order and a spare element that every
//                           access past the end gives and from which new
//                           elements are copied. Counts and indexes are
//                           16-bit. N = 0: any size; N > 0: the table always
//                           holds exactly N elements (Resize takes effect
//                           only for N).
// TDynamicTable<T, N>       a data container over the store; stored body:
//                           16-bit count, then the elements.
// TDynamicTableDC<T, N, F>  the form whose elements are data containers, each
//                           stored as its own record; stored body: 16-bit
//                           count, 16-bit 0, the spare's record, then every
//                           element's record. F names the element kind in
//                           the record's type; the layout does not depend on
//                           it (each element's own Read/Write decides).
//
// An element type is streamed through STableElementIO: data containers and
// texts through their own Read/Write, quantity values (GetValue/SetValue) as
// their bare value, trivially copyable values raw; a type with none of these
// has no stream form (its reads and writes fail) unless the template is
// specialized for it.

#include <concepts>
#include <cstdint>
#include <istream>
#include <limits>
#include <ostream>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/BinaryIO.h"
#include "foundation/CDataContainer.h"
#include "foundation/NMetaTags.h"

// A value type that stores only its bare value (the quantity types).
template <typename T>
concept CBareValueHolder = !std::is_trivially_copyable_v<T> && requires(T& t, const T& c) {
    { c.GetValue() };
    t.SetValue(c.GetValue());
} && std::is_trivially_copyable_v<std::remove_cvref_t<decltype(std::declval<const T&>().GetValue())>>;

template <typename T>
struct STableElementIO {
    static bool Read(std::istream& is, T& value)
    {
        if constexpr (std::is_base_of_v<CBaseDataContainer, T>) {
            return value.Read(is);
        } else if constexpr (requires(T& t) { t.Read(is); }) {
            value.Read(is);
            return static_cast<bool>(is);
        } else if constexpr (CBareValueHolder<T>) {
            using V = std::remove_cvref_t<decltype(value.GetValue())>;
            const V read = bin::Read<V>(is);
            if (!is)
                return false;
            value.SetValue(read);
            return true;
        } else if constexpr (std::is_trivially_copyable_v<T>) {
            T read = bin::Read<T>(is);
            if (!is)
                return false;
            value = read;
            return true;
        } else {
            is.setstate(std::ios::failbit);
            return false;
        }
    }

    static bool Write(std::ostream& os, const T& value)
    {
        if constexpr (std::is_base_of_v<CBaseDataContainer, T>) {
            return value.Write(os);
        } else if constexpr (requires(const T& t) { t.Write(os); }) {
            value.Write(os);
            return os.good();
        } else if constexpr (CBareValueHolder<T>) {
            return bin::Write(os, value.GetValue()).good();
        } else if constexpr (std::is_trivially_copyable_v<T>) {
            return bin::Write(os, value).good();
        } else {
            os.setstate(std::ios::failbit);
            return false;
        }
    }

    static std::uint32_t Size(const T& value)
    {
        if constexpr (std::is_base_of_v<CBaseDataContainer, T>)
            return value.GetSize();
        else if constexpr (requires(const T& t) { t.GetStreamSize(); })
            return static_cast<std::uint32_t>(value.GetStreamSize());
        else if constexpr (CBareValueHolder<T>)
            return static_cast<std::uint32_t>(sizeof(value.GetValue()));
        else if constexpr (std::is_trivially_copyable_v<T>)
            return static_cast<std::uint32_t>(sizeof(T));
        else
            return 0;
    }
};

template <typename T, int N = 0>
class TDynamicTableBase : public NMeta::IsIterable {
    static_assert(N >= 0 && N <= std::numeric_limits<std::uint16_t>::max());

public:
    static constexpr std::uint16_t kMaxCount = std::numeric_limits<std::uint16_t>::max();

    TDynamicTableBase() : m_elements(static_cast<std::size_t>(N), m_spare) {}
    explicit TDynamicTableBase(const T& spare)
        : m_spare(spare)
        , m_elements(static_cast<std::size_t>(N), spare)
    {
    }
    TDynamicTableBase(const TDynamicTableBase&) = default;
    TDynamicTableBase& operator=(const TDynamicTableBase&) = default;
    virtual ~TDynamicTableBase() = default;

    // Copies the other table's elements (the spare stays).
    virtual void Assign(const TDynamicTableBase& other)
    {
        if (this != &other)
            m_elements = other.m_elements;
    }
    // Removes the element at the index; false past the end.
    virtual bool RemoveAt(std::uint16_t index)
    {
        if (index >= m_elements.size())
            return false;
        m_elements.erase(m_elements.begin() + index);
        return true;
    }
    // Removes every element.
    virtual void Clear() { m_elements.clear(); }
    // Shrinks from the end or grows with copies of the spare; a fixed-size
    // table (N > 0) changes only for N. Gives the count afterwards.
    virtual std::uint16_t Resize(std::uint16_t count)
    {
        if (N == 0 || count == N)
            m_elements.resize(count, m_spare);
        return GetCount();
    }

    std::uint16_t GetCount() const { return static_cast<std::uint16_t>(m_elements.size()); }
    bool IsEmpty() const { return m_elements.empty(); }

    // The element at the index, or the spare past the end. The writable form
    // gives, past the end, a scratch copy of the spare, so a write there
    // changes neither the table nor its spare.
    const T& GetAt(std::uint16_t index) const { return index < m_elements.size() ? m_elements[index] : m_spare; }
    T& GetAt(std::uint16_t index)
    {
        if (index < m_elements.size())
            return m_elements[index];
        m_scratch = m_spare;
        return m_scratch;
    }
    const T& operator[](std::uint16_t index) const { return GetAt(index); }
    T& operator[](std::uint16_t index) { return GetAt(index); }

    // Appends a copy; false when the table already holds 65535 elements.
    bool Append(const T& value)
    {
        if (m_elements.size() >= kMaxCount)
            return false;
        m_elements.push_back(value);
        return true;
    }
    // Inserts n copies before the index (at the end when the index is past
    // it); false, and nothing inserted, when the count would pass 65535.
    bool Insert(std::uint16_t index, const T& value, std::uint16_t n = 1)
    {
        if (m_elements.size() + n > kMaxCount)
            return false;
        const std::size_t at = index < m_elements.size() ? index : m_elements.size();
        m_elements.insert(m_elements.begin() + static_cast<std::ptrdiff_t>(at), n, value);
        return true;
    }
    void RemoveAll() { Clear(); }

    const T& GetDefault() const { return m_spare; }
    void SetDefault(const T& spare) { m_spare = spare; }

    auto begin() { return m_elements.begin(); }
    auto end() { return m_elements.end(); }
    auto begin() const { return m_elements.begin(); }
    auto end() const { return m_elements.end(); }

protected:
    T m_spare{};
    std::vector<T> m_elements;

private:
    T m_scratch{};
};

template <typename T, int N = 0>
class TDynamicTable : public CDataContainer, public TDynamicTableBase<T, N> {
public:
    using Base = TDynamicTableBase<T, N>;

    TDynamicTable() = default;
    explicit TDynamicTable(const T& spare) : Base(spare) {}
    TDynamicTable(const TDynamicTable& other) = default;
    TDynamicTable& operator=(const TDynamicTable& other)
    {
        CDataContainer::operator=(other);
        Base::operator=(other);
        return *this;
    }

    // Every element becomes a copy of the spare.
    void SetDefaults() override
    {
        for (T& element : this->m_elements)
            element = this->m_spare;
    }

    std::uint32_t GetSize() const override
    {
        std::uint32_t size = 1 + 2;
        for (const T& element : this->m_elements)
            size += STableElementIO<T>::Size(element);
        return size;
    }

    bool ReadBody(std::istream& is) override
    {
        const std::uint16_t count = bin::Read<std::uint16_t>(is);
        if (!is || !CountFits(is, count))
            return false;
        if (count != this->GetCount())
            this->Resize(count);
        for (T& element : this->m_elements) {
            if (!STableElementIO<T>::Read(is, element))
                return false;
        }
        return static_cast<bool>(is);
    }

    bool WriteBody(std::ostream& os) const override
    {
        bin::Write(os, this->GetCount());
        for (const T& element : this->m_elements) {
            if (!STableElementIO<T>::Write(os, element))
                return false;
        }
        return os.good();
    }

protected:
    // A count read from a stream is trusted only as far as the bytes left can
    // hold that many element records (each takes at least one byte).
    static bool CountFits(std::istream& is, std::uint16_t count)
    {
        const std::int64_t left = bin::BytesLeft(is);
        return left < 0 || static_cast<std::int64_t>(count) <= left;
    }
};

template <typename T, int N = 0, int F = 1>
class TDynamicTableDC : public TDynamicTable<T, N> {
public:
    using TDynamicTable<T, N>::TDynamicTable;

    // Every element to its own defaults (the count stays).
    void SetDefaults() override
    {
        for (T& element : this->m_elements)
            element.SetDefaults();
    }

    std::uint32_t GetSize() const override
    {
        std::uint32_t size = 5 + this->m_spare.GetSize();
        for (const T& element : this->m_elements)
            size += element.GetSize();
        return size;
    }

    // Count and reserved word, the spare's record, then (after resizing to
    // the stored count, which a fixed-size table may decline) one record per
    // element; the first element that fails ends the read as a failure.
    bool ReadBody(std::istream& is) override
    {
        const std::uint16_t count = bin::Read<std::uint16_t>(is);
        (void)bin::Read<std::uint16_t>(is);
        if (!is || !this->CountFits(is, count))
            return false;
        if (!this->m_spare.Read(is))
            return false;
        if (count != this->GetCount())
            this->Resize(count);
        for (T& element : this->m_elements) {
            if (!element.Read(is))
                return false;
        }
        return static_cast<bool>(is);
    }

    bool WriteBody(std::ostream& os) const override
    {
        bin::Write(os, this->GetCount());
        bin::Write(os, std::uint16_t{0});
        if (!this->m_spare.Write(os))
            return false;
        for (const T& element : this->m_elements) {
            if (!element.Write(os))
                return false;
        }
        return os.good();
    }
};
