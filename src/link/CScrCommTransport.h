#pragma once
// CScrCommTransport: the host's end of a script channel. It sends the
// compiled script and the commands that steer it, keeps the last 28-byte
// script status and the 128 data slots the analyzer reports, tells up to 20
// state observers and 20 data observers what changed, hands recorded data
// records to the one record receiver and a block reply to the one reply
// receiver.
//
// Messages 11 to 13 longer than 65535 bytes are refused (no buffer), a
// status shorter than its entries is dropped, and the walk over data records
// stops at a record whose length is below 8 (its head) or runs past the
// message; such a record is logged and reaches no receiver.

#include <array>
#include <cstdint>
#include <vector>

#include "foundation/CStr.h"
#include "link/CPendingBuffers.h"
#include "link/CScrCommTransportBase.h"
#include "link/CScrDataNotify.h"
#include "link/CScrStateNotify.h"
#include "link/ScriptRecord.h"

class CInitItemNotify;
class CScrLogHooks;

class CScrCommTransport : public CScrCommTransportBase {
public:
    static constexpr int kMaxObservers = 20;

    CScrCommTransport(CCommDataLink& link, int channel);
    ~CScrCommTransport() override;

    bool AddStateObserver(CScrStateNotify* observer);
    void RemoveStateObserver(CScrStateNotify* observer);
    bool AddDataObserver(CScrDataNotify* observer);
    void RemoveDataObserver(CScrDataNotify* observer);

    // Sends the compiled script (message 3); the channel keeps the bytes
    // until they are sent.
    void SendScript(std::vector<std::uint8_t> script, std::int32_t stepCount);
    void RequestRecords(std::uint32_t value, CScrDataNotify* receiver);
    void SendRequest(std::uint16_t first, std::uint16_t second, CScrDataNotify* receiver);
    void SendPromptValue(float value);
    void SendAbort();
    void SendStopAndSaveLog();
    // The run commands: stop (6), suspend (7) and resume (8), no payload.
    // Any other number is not sent.
    void SendRunCommand(std::uint8_t message);

    void SetScriptName(const CStr& name, std::int32_t value);
    void SetStepCount(std::int32_t count);
    void ClearNameValue() { m_nameValue = 0; }
    void SetReadyTarget(CInitItemNotify* target) { m_readyTarget = target; }
    void SetRecordingLog(CScrLogHooks* log) { m_log = log; }
    // Hands the titles of the next script's steps to the log monitor.
    void NameScriptSteps(const std::vector<CStr>& titles);

    std::int8_t GetScriptState() const { return static_cast<std::int8_t>(m_status[scrrec::kState]); }
    std::uint16_t GetCurrentStep() const;
    bool HasStatus() const { return m_statusReceived; }
    // Data slot i (8 bytes) as last reported.
    const std::uint8_t* GetDataSlot(int index) const;

    // Transport hooks.
    void* GetReceiveBuffer(std::uint8_t id, std::uint32_t size) override;
    void OnMessage(std::uint8_t id, void* buffer, std::uint32_t size) override;
    void OnReceiveAbandoned(std::uint8_t id, void* buffer, std::uint32_t size) override;
    void OnMessageSent(std::uint8_t id, const void* data, std::uint32_t size) override;
    void OnMessageNotSent(std::uint8_t id, const void* data, std::uint32_t size) override;

private:
    void OnScriptStatus(const std::uint8_t* p, std::size_t size);
    void OnDataRecords(const std::uint8_t* p, std::size_t size);
    void OnReply(std::vector<std::uint8_t> payload);
    void ReplayState(CScrStateNotify* o);
    void ReplayData(CScrDataNotify* o);

    CInitItemNotify* m_readyTarget = nullptr;
    bool m_readyReported = false;
    bool m_statusReceived = false;
    std::array<std::uint8_t, scrrec::kStatusSize> m_status{};
    std::uint16_t m_lastEntryCount = 0;
    std::array<std::array<std::uint8_t, scrrec::kEntrySize>, scrrec::kSlots> m_slots{};
    std::array<std::uint8_t, 4> m_recordRequest{};
    std::array<std::uint8_t, 4> m_blockRequest{};
    std::array<std::uint8_t, 4> m_promptValue{};
    CStr m_name;
    std::int32_t m_nameValue = 0;
    std::int32_t m_stepCount = -1;
    CScrStateNotify* m_stateObservers[kMaxObservers] = {};
    CScrDataNotify* m_dataObservers[kMaxObservers] = {};
    CScrDataNotify* m_recordReceiver = nullptr;
    CScrDataNotify* m_replyReceiver = nullptr;
    CScrLogHooks* m_log = nullptr;
    std::vector<std::uint8_t> m_receive;   // the message 11 to 13 being received
    CPendingBuffers m_scripts;   // script buffers until sent or not sent
};
