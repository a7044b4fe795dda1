#pragma once
// Column descriptions of the grid field: the header caption and the status
// hint of a column, and for numeric columns the formatter that parses,
// formats and limits its cells. Numeric columns substitute placeholders:
// "%Unit" (the formatter's unit text) and, when asked, "%BJHDim" (the
// current BJH pore-dimension unit) in the caption; "%Unit", "%min" and
// "%max" (the limits in display units) in the hint.

#include "foundation/CStr.h"
#include "foundation/TFormatter.h"

#include <cstdint>
#include <memory>
#include <type_traits>

class CKVBaseColumnInfo {
public:
    CKVBaseColumnInfo(int column, const CStr& caption, const CStr& hint, std::int32_t flag = 0)
        : m_flag(flag), m_column(column), m_caption(caption), m_hint(hint)
    {
    }
    virtual ~CKVBaseColumnInfo() = default;
    virtual CStr GetCaption() const { return m_caption; }
    virtual CStr GetHint() const { return m_hint; }
    // The column's number formatter (double or unsigned short), or nullptr.
    virtual const TFormatter<double>* GetDoubleFormatter() const { return nullptr; }
    virtual const TFormatter<unsigned short>* GetUShortFormatter() const { return nullptr; }

    int GetColumn() const { return m_column; }
    void SetColumn(int column) { m_column = column; }
    std::int32_t GetFlag() const { return m_flag; }

protected:
    std::int32_t m_flag;
    int m_column;
    CStr m_caption;
    CStr m_hint;
};

template <typename T>
class CKVColumnInfo : public CKVBaseColumnInfo {
public:
    CKVColumnInfo(int column, const TFormatter<T>& formatter, const CStr& caption, const CStr& hint,
                  std::int32_t bjhFlag = 0)
        : CKVBaseColumnInfo(column, caption, hint, bjhFlag), m_formatter(std::make_unique<TFormatter<T>>(formatter))
    {
    }
    CStr GetCaption() const override;
    CStr GetHint() const override;
    const TFormatter<double>* GetDoubleFormatter() const override
    {
        if constexpr (std::is_same_v<T, double>)
            return m_formatter.get();
        else
            return nullptr;
    }
    const TFormatter<unsigned short>* GetUShortFormatter() const override
    {
        if constexpr (std::is_same_v<T, unsigned short>)
            return m_formatter.get();
        else
            return nullptr;
    }
    const TFormatter<T>& GetFormatter() const { return *m_formatter; }

private:
    std::unique_ptr<TFormatter<T>> m_formatter;
};

extern template class CKVColumnInfo<double>;
extern template class CKVColumnInfo<unsigned short>;
