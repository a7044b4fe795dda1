#pragma once
// CScriptData: what a sample gives the user-defined report scripts of the
// data an instrument script recorded into it: numbered tables of timed
// records (a time in milliseconds and a value per recorded variable). A
// sample without such data answers null (CSampleBase::GetScriptData).

#include <cstddef>
#include <cstdint>
#include <vector>

class CScriptData {
public:
    virtual ~CScriptData() = default;
    virtual std::size_t GetTableCount() const = 0;
    // 0 for a table number out of range.
    virtual std::uint32_t GetTableRecordCount(std::size_t table) const = 0;
    virtual std::uint16_t GetTableValueCount(std::size_t table) const = 0;
    // Record n of a table; false (time 0, no values) past its end.
    virtual bool GetTableRecord(std::size_t table, std::uint32_t n, std::uint32_t& time,
                                std::vector<float>& values) const = 0;
};
