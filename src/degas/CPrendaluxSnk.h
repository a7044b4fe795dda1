#pragma once
// CPrendaluxSnk: what a degas unit's channel reports to the unit: the
// identification's result, a status query that gave up, and for each of
// the six ports (0 to 5) of a status reply, in order: its values, its
// activity, its message, and the end of the port's report. Every number
// from the unit is an unsigned 16-bit value; temperatures are whole °C,
// minutes count from the port's degas start, steps from 0.

#include <cstdint>
#include <string>

class CPrendaluxSnk {
public:
    virtual ~CPrendaluxSnk() = default;
    // Returns whether the unit is accepted.
    virtual bool OnIdentity(const std::string& second, const std::string& first, const std::string& identity)
    {
        return false;
    }
    virtual void OnStatusTimeout() {}
    virtual void OnPortValues(int port, std::uint16_t temperature, std::uint16_t setTemperature, int valveOpen) {}
    virtual void OnIdle(int port, std::uint16_t minutes) {}
    virtual void OnRamp(int port, std::uint16_t step) {}
    virtual void OnSoak(int port, std::uint16_t step, std::uint16_t minutes) {}
    virtual void OnStateC(int port) {}
    virtual void OnNoMessage(int port) {}
    virtual void OnMessageS(int port, std::uint16_t step, std::uint16_t minutes) {}
    virtual void OnMessageF(int port, std::uint16_t minutes) {}
    virtual void OnMessageT(int port, std::uint16_t minutes, std::uint16_t first, std::uint16_t second) {}
    virtual void OnMessageE(int port, std::uint16_t minutes) {}
    virtual void OnMessageK(int port, std::uint16_t minutes) {}
    virtual void OnMessageC(int port, std::uint16_t minutes) {}
    virtual void OnPortStatusEnd(int port) {}
};
