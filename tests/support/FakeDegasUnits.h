#pragma once
// Fake external degas units on one line for tests: each answers the
// degas-unit text protocol at its digit with a scripted model of six ports
// (a program runs one status poll ramping and two soaking per step, then
// reports idle with message F until the host clears it). A unit can be
// made silent or answer garbage, and a reply can be replaced per command.
// The line is a pseudo-terminal (the program opens the slave side) or a
// TCP listener on 127.0.0.1 with an ephemeral port; it is served from the
// current event loop every 20 ms, so it runs on the stepped test clock.

#include "platform/os/CPollingTcpClient.h"
#include "platform/os/CPseudoTerminal.h"
#include "platform/os/EventLoop.h"

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace test {

class CFakeDegasUnit {
public:
    std::string serial = "12345";
    std::string query = "=PX1:=417-6:";     // second field holds the model code
    bool silent = false;
    bool garbage = false;
    std::map<std::string, std::string> replies;   // command -> reply text (after the digit)
    char replyDigit = 0;                          // answers with another unit's digit
    std::vector<std::string> received;            // every command text (after the digit)

    struct SPort {
        int temperature = 20;
        int setTemperature = 0;
        bool open = false;
        std::vector<std::array<int, 3>> steps;   // soak, ramp, time
        int tick = -1;                           // -1 idle
        bool finished = false;
        int minutes = 0;
    };
    std::array<SPort, 6> ports;

    // The reply (without digit and ";"), or none for a set command.
    bool Handle(const std::string& command, std::string& reply)
    {
        received.push_back(command);
        if (silent)
            return false;
        const std::string name = command.substr(0, 3);
        auto scripted = replies.find(name);
        if (scripted != replies.end()) {
            reply = scripted->second;
            return true;
        }
        if (garbage && (name == "STT" || name == "GSN" || name == "QRY")) {
            reply = "x?";
            return true;
        }
        const int port = command.size() > 3 ? command[3] - '0' : -1;
        if (name == "GSN") {
            reply = serial;
            return true;
        }
        if (name == "QRY") {
            reply = query;
            return true;
        }
        if (name == "STT") {
            reply = Status();
            return true;
        }
        if (port < 0 || port > 5)
            return false;
        SPort& p = ports[static_cast<std::size_t>(port)];
        if (name == "DEG") {
            p.steps.clear();
            const int n = command[4] - '0';
            int values[15] = {};
            int read = 0;
            const char* s = command.c_str() + 5;
            while (read < 3 * n && std::sscanf(s, "%d", &values[read]) == 1) {
                ++read;
                while (*s == ' ')
                    ++s;
                while (*s && *s != ' ')
                    ++s;
            }
            for (int i = 0; i < n; ++i)
                p.steps.push_back({values[3 * i], values[3 * i + 1], values[3 * i + 2]});
            p.tick = 0;
            p.finished = false;
        } else if (name == "CLR") {
            if (p.finished && p.tick < 0)
                p.finished = false;
        } else if (name == "CAN") {
            p.tick = -1;
            p.finished = false;
        } else if (name == "TMP") {
            p.setTemperature = std::atoi(command.c_str() + 4);
        } else if (name == "VAL") {
            p.open = command.size() > 4 && command[4] == 'O';
        }
        return false;
    }

    std::string Status()
    {
        std::string text;
        for (SPort& p : ports) {
            char record[96];
            if (p.tick >= 0) {
                const int step = p.tick / 3;
                if (step >= static_cast<int>(p.steps.size())) {
                    p.tick = -1;
                    p.finished = true;
                    p.minutes += 1;
                } else {
                    ++p.minutes;
                    const bool ramping = p.tick % 3 == 0;
                    p.temperature = p.steps[static_cast<std::size_t>(step)][0];
                    if (ramping)
                        std::snprintf(record, sizeof record, "%d %dCD%dRM0:", p.temperature, p.setTemperature, step);
                    else
                        std::snprintf(record, sizeof record, "%d %dCD%dS%dM0:", p.temperature, p.setTemperature,
                                      step, p.tick % 3);
                    ++p.tick;
                    text += record;
                    continue;
                }
            }
            if (p.finished)
                std::snprintf(record, sizeof record, "%d %d%cIMF%d:", p.temperature, p.setTemperature,
                              p.open ? 'O' : 'C', p.minutes);
            else
                std::snprintf(record, sizeof record, "%d %d%cIM0:", p.temperature, p.setTemperature,
                              p.open ? 'O' : 'C');
            text += record;
        }
        return text;
    }
};

// The units on one line, addressed by digit.
class CFakeDegasLine {
public:
    std::map<int, CFakeDegasUnit> units;
    std::string written;   // every byte the host wrote

    ~CFakeDegasLine()
    {
        if (m_timer != 0 && os::GetEventLoop())
            os::GetEventLoop()->StopRepeating(m_timer);
    }
    // A pseudo-terminal: the program opens GetDevice().
    bool OpenPseudoTerminal()
    {
        if (m_pty.Open() != 0)
            return false;
        Serve();
        return true;
    }
    const std::string& GetDevice() const { return m_pty.GetSlavePath(); }
    // A listener on 127.0.0.1, an ephemeral port.
    bool Listen()
    {
        if (m_listener.Listen("127.0.0.1", 0) != 0)
            return false;
        Serve();
        return true;
    }
    std::uint16_t GetPort() const { return m_listener.GetPort(); }
    // Drops the TCP connection (a unit that went away).
    void Disconnect() { m_client.reset(); }

    void Pump()
    {
        if (!m_pty.IsOpen() && m_listener.GetPort() != 0 && !m_client)
            m_client = m_listener.Accept();
        char block[256];
        for (;;) {
            long n = m_pty.IsOpen() ? m_pty.Read(block, sizeof block)
                                    : (m_client ? m_client->Receive(block, sizeof block) : 0);
            if (n <= 0)
                break;
            written.append(block, static_cast<std::size_t>(n));
            m_pending.append(block, static_cast<std::size_t>(n));
        }
        // Frames: ";" digit text ";".
        for (;;) {
            const std::size_t start = m_pending.find(';');
            if (start == std::string::npos) {
                m_pending.clear();
                break;
            }
            const std::size_t end = m_pending.find(';', start + 1);
            if (end == std::string::npos) {
                m_pending.erase(0, start);
                break;
            }
            const std::string frame = m_pending.substr(start + 1, end - start - 1);
            m_pending.erase(0, end + 1);
            if (frame.empty())
                continue;
            const int digit = frame[0] - '0';
            auto unit = units.find(digit);
            std::string reply;
            if (unit != units.end() && unit->second.Handle(frame.substr(1), reply))
                Say(std::string(1, unit->second.replyDigit ? unit->second.replyDigit : frame[0]) + reply + ";");
        }
    }
    void Say(const std::string& bytes)
    {
        if (m_pty.IsOpen())
            m_pty.Write(bytes.data(), bytes.size());
        else if (m_client)
            m_client->Send(bytes.data(), bytes.size());
    }

private:
    void Serve()
    {
        if (os::GetEventLoop())
            m_timer = os::GetEventLoop()->StartRepeating(20, [this] { Pump(); });
    }

    os::CPseudoTerminal m_pty;
    os::CPollingTcpListener m_listener;
    std::unique_ptr<os::CPollingTcpClient> m_client;
    std::string m_pending;
    int m_timer = 0;
};

} // namespace test
