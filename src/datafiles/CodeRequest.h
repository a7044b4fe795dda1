#pragma once
// CodeRequest: the hub request in which holders of a file exchange a 16-bit
// code and a counted array of integers (type 1, flags 4). Its class says
// what it asks or tells: 4 asks a sample for its status (the answering
// holder puts it into the code), 5 asks a sample to change its status to the
// code, 10 tells that a sample's status changed.
//
// Header-only: the file layer answers these requests and the editors of the
// form layer send them.

#include "datafiles/Hub.h"

#include <algorithm>
#include <cstdint>
#include <vector>

class CodeRequest : public CBaseRequest {
public:
    static constexpr std::int32_t kFlags = 4;
    // Request classes.
    static constexpr std::int32_t kStatusQuery = 4;
    static constexpr std::int32_t kStatusChange = 5;
    static constexpr std::int32_t kStatusChanged = 10;

    CodeRequest(std::uint16_t capacity, std::int32_t requestClass)
        : CBaseRequest(requestClass, 1, kFlags), m_capacity(capacity), m_values(capacity, 0)
    {
    }

    std::uint16_t GetCode() const { return m_code; }
    void SetCode(std::uint16_t code) { m_code = code; }
    std::uint16_t GetCount() const { return m_count; }
    std::uint16_t GetCapacity() const { return m_capacity; }
    std::int32_t GetValue(std::size_t i) const { return i < m_count ? m_values[i] : 0; }
    // Sets the code and copies at most the capacity of values.
    void SetValues(std::uint16_t code, std::uint16_t count, const std::int32_t* values)
    {
        m_code = code;
        m_count = std::min(count, m_capacity);
        for (std::uint16_t i = 0; i < m_count; ++i)
            m_values[i] = values ? values[i] : 0;
    }
    std::optional<std::uint16_t> CarriedCode() const override { return m_code; }
    bool AnswerCode(std::uint16_t code) override
    {
        SetValues(code, 0, nullptr);
        return true;
    }

private:
    std::uint16_t m_code = 0;
    std::uint16_t m_count = 0;
    std::uint16_t m_capacity;
    std::vector<std::int32_t> m_values;
};
