#pragma once
// Which analyzer units run against the in-process simulated analyzer: a unit
// whose serial has at least three characters and begins with "D", "E", "M"
// in that order (either case). The unit configuration and the headless job's
// link choice both ask this one rule.

#include <string_view>

inline bool IsDemoSerialText(std::u16string_view serial)
{
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; };
    return serial.size() >= 3 && lower(serial[0]) == u'd' && lower(serial[1]) == u'e' && lower(serial[2]) == u'm';
}

inline bool IsDemoSerialText(std::string_view serial)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return serial.size() >= 3 && lower(serial[0]) == 'd' && lower(serial[1]) == 'e' && lower(serial[2]) == 'm';
}
