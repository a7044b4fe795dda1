#pragma once
// CCommManual: the host's end of the manual-command channel (transport
// channel 2). It sends the one-command scripts of the manual actions and the
// calibration commands, compares every 488-byte manual status with the
// previous one and reports each changed item to its sinks (at most 16: the
// instrument and its start-up watcher take two, every open schematic,
// all-readings window and calibration dialog one more), tells
// its action observers (at most 32) the log text of every action sent, and
// delivers the two one-shot replies 101 and 102.

#include <array>
#include <cstdint>
#include <vector>

#include "foundation/CStr.h"
#include "link/CCommManualBase.h"
#include "link/CManualNotify.h"
#include "link/CManualSnk.h"
#include "link/CPendingBuffers.h"
#include "link/ManualRecord.h"
#include "link/TWalkableList.h"

class CCommManual : public CCommManualBase {
public:
    static constexpr int kMaxSinks = 16;
    static constexpr int kMaxActionObservers = 32;

    CCommManual(CCommDataLink& link, int numPorts);
    ~CCommManual() override;

    int GetNumPorts() const { return m_numPorts; }
    bool HasStatus() const { return m_statusReceived; }

    bool AddSink(CManualSnk* sink);
    void RemoveSink(CManualSnk* sink);
    void ReplayTo(CManualSnk* sink);
    bool AddActionObserver(CManualNotify* observer);
    void RemoveActionObserver(CManualNotify* observer);
    void FireItem(int code);

    void SetPortText(int port, const CStr& text);

    // Calibration commands; each sends from the channel's own block.
    void SendCalibA(float value, std::uint32_t selector);
    void SendCalibB(float value, std::uint32_t selector);
    void SendCalibValue(float value);
    void SendCalibBlock(const std::uint8_t* block32);
    void SendCalibFloatA(float value);
    void SendCalibFloatB(float value);
    void SendCalibBlockB(const std::uint8_t* block16, const std::uint8_t* value8);
    void SendCalibFloatC(float value);
    void SendCalibPair(float first, float second);
    void RequestReply101(CManualSnk* requester);
    void RequestReply102(CManualSnk* requester);

    // Manual actions: one-command scripts sent as message 1.
    void ValveActionA(int valve);
    void ValveActionB(int valve);
    void ValveActionC(int valve);
    void DegasValveA(const std::uint8_t* block48);
    void DegasValveB(const std::uint8_t* block48);
    void DegasValveC(const std::uint8_t* block48);
    void ElevatorA(int position);
    void ElevatorB(int position);
    void ElevatorC(int position);
    void SetHeater(int heater, bool on, double target, double ramp);
    void SetServo(bool on, std::uint16_t value, double target);
    void SetServoValue(bool on, double value);

    // The degas valve block with one valve in list 0, 1 or 2 (the others empty).
    static std::array<std::uint8_t, manrec::kDegasValvePayload> DegasValveBlock(int list, int valve);

    // Transport hooks.
    void* GetReceiveBuffer(std::uint8_t id, std::uint32_t size) override;
    void OnMessage(std::uint8_t id, void* rawBuffer, std::uint32_t size) override;
    void OnMessageSent(std::uint8_t id, const void* data, std::uint32_t size) override;
    void OnMessageNotSent(std::uint8_t id, const void* data, std::uint32_t size) override;
    // Gives back what was queued, then sends again a value request (15, 16)
    // still waiting for its answer.
    void OnLinkReset() override;

private:
    void ParseStatus();
    void DispatchItem(CManualSnk* sink, int code);
    template <typename F>
    void ForEachSink(F&& call);
    void SendScript(std::uint32_t opcode, const void* payload, std::size_t length);
    void Tell(const CStr& text);
    void ValveAction(int list, int valve, int textNumber);
    void DegasValve(const std::uint8_t* block48);
    void ElevatorAction(std::uint32_t opcode, int position, int textNumber);

    int m_numPorts;
    bool m_statusReceived = false;
    std::array<std::uint8_t, manrec::kStatusSize> m_receive{};
    std::array<std::uint8_t, manrec::kStatusSize> m_last{};    // last complete status
    std::array<std::uint8_t, manrec::kStatusSize> m_image{};   // compared against
    std::array<std::uint8_t, 4> m_reply101{};
    std::array<std::uint8_t, 4> m_reply102{};

    std::array<std::uint8_t, 8> m_calibA{}, m_calibB{};
    std::array<std::uint8_t, 4> m_calibValue{};
    std::array<std::uint8_t, 32> m_calibBlock{};   // shared by messages 5 and 8
    std::array<std::uint8_t, 4> m_calibFloatA{}, m_calibFloatB{}, m_calibFloatC{};
    std::array<std::uint8_t, 8> m_calibPair{};

    CStr m_portTexts[manrec::kPorts];
    TWalkableList<CManualSnk, kMaxSinks> m_sinks;
    CManualSnk* m_attaching = nullptr;
    CManualSnk* m_requester101 = nullptr;
    CManualSnk* m_requester102 = nullptr;
    CManualNotify* m_actionObservers[kMaxActionObservers] = {};
    int m_actionCount = 0;
    CPendingBuffers m_scripts;   // script buffers until sent or not sent
};

// Valve labels of the schematics: "1".."19", "21".."26" for valves 0..24
// (there is no "20"), empty above.
const CStr& ManualValveLabel(int index);
// "1".."15" for the degas-side valves 0..14, empty above.
const CStr& ManualDegasValveLabel(int index);
