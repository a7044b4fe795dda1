#pragma once
// CPrendaluxCom: the channel of one external degas unit (six ports, 0 to
// 5): the unit's commands as texts, the status poll and the status grammar.
//
// Commands (p: the port digit): "GSN", "QRY" and "STT" are queries (10 s
// time-out); "EXE" (3 s pause), "CAN"p, "CLR"p, "SKP"p, "TMP"p value,
// "VAL"p "C"/"O" and "DEG"p n steps are set commands (10 ms pause). "TMP"
// writes the value 0 to 999 without leading zeros; "DEG" writes the step
// count as one digit and then "%d %d %d " (soak temperature, ramp rate,
// soak time) per step.
//
// Status reply: six port records, each followed by ":", nothing after the
// sixth. A record: temperature and set temperature (numbers), valve "O" or
// "C", activity "I" idle, "C", "D" step "R" (ramping) or "D" step "S"
// minutes (soaking), then "M" and the message: "0" none, "S" step minutes,
// "F" minutes, "E" minutes, "C" or "K" value minutes, "T" first second
// minutes. A number: blanks skipped, then up to five decimal digits; more
// digits, a leading 0 in two or more digits, or a value above 65535 void
// the whole reply (a wrapped value would report a wrong temperature). A
// void reply reports nothing for any port; polling goes on.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "degas/CSimpleComChannel.h"

class CPrendaluxSnk;

class CPrendaluxCom : public CSimpleComChannel {
public:
    static constexpr int kPorts = 6;
    static constexpr std::uint32_t kCommandPauseMs = 10;

    struct SStep {
        int soakTemperature = 0;
        int rampRate = 0;
        int soakMinutes = 0;
    };
    // One port's record of a status reply.
    struct SPortStatus {
        std::uint16_t temperature = 0;
        std::uint16_t setTemperature = 0;
        int valve = 0;           // 1 open
        int activity = 0;        // 0 idle, 1 ramping, 2 soaking, 3 "C"
        std::uint16_t step = 0;
        std::uint16_t minutes = 0;
        int message = 0;         // 0 none, 1 S, 2 F, 3 T, 4 E, 5 C, 6 K
        std::uint16_t messageFirst = 0;
        std::uint16_t messageMinutes = 0;
        std::uint16_t messageSecond = 0;
    };

    CPrendaluxCom(CSimpleCom& line, int number);
    ~CPrendaluxCom() override;

    void SetUnit(CPrendaluxSnk* unit) { m_unit = unit; }
    void ClearUnit() { m_unit = nullptr; }

    void SendCancel(int port);
    void SendClear(int port);
    void SendSkip(int port);
    void SendSetTemperature(int port, int value);
    void SendCloseValve(int port);
    void SendOpenValve(int port);
    void SendDegasProgram(int port, const std::vector<SStep>& steps);

    // The command texts (without framing).
    static std::string TemperatureText(int port, int value);
    static std::string DegasProgramText(int port, const std::vector<SStep>& steps);
    // Parses a status reply (after the unit's digit); false when void.
    static bool ParseStatusText(const std::string& text, std::array<SPortStatus, kPorts>& ports);

    // Channel hooks.
    void Poll() override;   // "STT" once ready
    bool OnIdentity(const std::string& second, const std::string& first, const std::string& identity) override;
    void OnStatus(const std::string& text) override;
    void OnStatusTimeout() override;

private:
    void SendPortCommand(const char* command, int port, const std::string& tail = std::string());

    CPrendaluxSnk* m_unit = nullptr;
};
