#pragma once
// CCommOperation: the host's end of the operation channel (transport
// channel 3). It sends analysis requests, port and degas-port commands and
// data requests; it keeps the last 968-byte status image, compares every new
// status with it field by field and reports each changed status item to its
// observers (at most 32), and hands each data reply to the requester of its
// kind and port (a data record, a data table, a Po value and a Po table of
// one port each have their own, so a request of one kind never takes the
// place of another still waiting).
//
// Incoming records are checked before use: a status that is not 968 bytes,
// a reply that is not its full size (logged) and a port byte outside 0..5 are
// dropped. A data table whose counts exceed the 2000 records it holds is
// handed over with its counts cut to 2000 (logged); a saturation-pressure
// table with a count above 2000 is dropped.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/CStr.h"
#include "link/CCommOperationBase.h"
#include "link/CCommOperationNotify.h"
#include "link/CLinkConfig.h"
#include "link/CPendingBuffers.h"
#include "link/OperationRecord.h"
#include "link/TWalkableList.h"

class CSampleLogBase;
class CScrLogHooks;

class CCommOperation : public CCommOperationBase {
public:
    static constexpr int kMaxObservers = 32;

    // A null configuration counts as a plain six-port unit.
    CCommOperation(CCommDataLink& link, CLinkConfigPtr config);
    ~CCommOperation() override;

    int GetNumPorts() const { return m_numPorts; }
    bool HasStatus() const { return m_statusReceived; }
    // A status came since the link last reset: the image is the analyzer's
    // as it is now, not as it was before a break (the analyzer may have
    // restarted meanwhile and hold nothing of what the image shows).
    bool IsStatusCurrent() const { return m_statusReceived && m_statusResets == GetLink().GetResetCount(); }
    // The status shows the port's run (any run state but idle) with more
    // records than index, and is current: a data record of that index
    // answered now is a measured point.
    bool HoldsRecord(int port, int index) const;
    // The same for a saturation-pressure value of that index.
    bool HoldsPoValue(int port, int index) const;
    const std::uint8_t* GetStatusImage() const { return m_image.data(); }

    // Observers (CCommOperationNotify::Attach and Detach call these). Adding
    // replays items 0..116 to the new observer alone; false when the list is
    // full or the observer detached itself during the replay.
    bool AddObserver(CCommOperationNotify* observer);
    void RemoveObserver(CCommOperationNotify* observer);
    int GetObserverCount() const { return m_observers.Count(); }

    // Data requests; the requester replaces any earlier one of the same kind
    // and port and gets the reply; requests of other kinds of the port stay
    // waiting. A port outside 0..5 sends nothing. A request still unanswered
    // when the link resets is sent again (see OnLinkReset). A reply that
    // finds no requester (nobody asked, the requester left, or it was
    // answered already) is dropped with a log line.
    void RequestDataRecord(int port, int index, CCommOperationNotify* requester);
    void RequestDataTable(int port, CCommOperationNotify* requester);
    void RequestPoValue(int port, int index, CCommOperationNotify* requester);
    void RequestPoTable(int port, CCommOperationNotify* requester);

    // Commands. Blocks are copied; a port outside 0..6 (degas port outside
    // 0..11) sends nothing.
    void SendAnalysisRequest(const std::uint8_t* block);        // 166380 bytes
    void SendEvacuation(const std::uint8_t* block);             // 16 bytes
    void SendStartPortsA(const std::uint8_t* flags);            // one byte per port
    void SendStartPortsB(const std::uint8_t* flags);
    void SendStartPort(int port);
    void SendStopPort(int port);
    void SendSuspendPort(int port);
    void SendResumePort(int port);
    void SendAbortPort(int port);
    void SendDataComplete(int port);
    void SendDegasStart(const std::uint8_t* block);             // 984 bytes
    void SendDegasEvacuation(const std::uint8_t* block);        // 28 bytes
    // One byte, the degas position: 17 cancel, 18 acknowledge an end, 19
    // skip (or resume), 20 the state action the status view offers.
    void SendDegasCancel(int degasPort);
    void SendDegasAcknowledge(int degasPort);
    void SendDegasSkip(int degasPort);
    void SendDegasCommand20(int degasPort);
    // Whether a cancel went to the degas position since its last start or
    // evacuation: the end the analyzer then reports is the user's stop,
    // whichever end state it gives (the analyzer ends a cancelled run as
    // it ends a finished one).
    bool WasDegasCancelled(int degasPort) const;

    // Per-port sample texts (reported as item port+1).
    void SetPortSample(int port, const CStr& sample, const CStr& second, std::uint8_t flag);
    void UpdatePortSample(int port, const CStr& sample, const CStr& second, std::uint8_t flag);
    void MarkPort(int port);
    void SetDegasPortTexts(int degasPort, const CStr& first, const CStr& second);
    const CStr& GetPortStatusText(int port) const;
    const CStr& GetDegasStatusText(int degasPort) const;

    // Script log monitors (not owned; null until the instrument system sets them).
    void SetAnalysisLogMonitor(CScrLogHooks* monitor) { m_analysisLog = monitor; }
    void SetDegasLogMonitor(CScrLogHooks* monitor) { m_degasLog = monitor; }
    void SetAnalysisLogTarget(int index, std::int32_t value, const std::shared_ptr<CSampleLogBase>& owner);
    void SetDegasLogTarget(int index, std::int32_t value, const std::shared_ptr<CSampleLogBase>& owner);
    void ClearAnalysisLogTarget(int index);
    void ClearDegasLogTarget(int index);

    // Reports one item to every observer in list order.
    void FireItem(int code);

    // Transport hooks.
    void* GetReceiveBuffer(std::uint8_t id, std::uint32_t size) override;
    void OnMessage(std::uint8_t id, void* rawBuffer, std::uint32_t size) override;
    void OnMessageSent(std::uint8_t id, const void* data, std::uint32_t size) override;
    void OnMessageNotSent(std::uint8_t id, const void* data, std::uint32_t size) override;
    void OnReceiveAbandoned(std::uint8_t id, void* buffer, std::uint32_t size) override;
    // Gives back what was queued, then sends again every data request still
    // waiting for its answer.
    void OnLinkReset() override;

private:
    // The data request kinds: data record, data table, Po value, Po table
    // (request ids 1 to 4, reply ids 101 to 104).
    static constexpr int kRequestKinds = 4;
    // The last data request of a kind and port until its answer comes (the
    // bytes stay in the channel's own request blocks).
    struct SUnanswered {
        CCommOperationNotify* requester = nullptr;
        bool waiting = false;
        std::uint8_t id = 0;
        const void* data = nullptr;
        std::uint32_t size = 0;
    };
    struct SPortTexts {
        CStr sample;
        CStr second;
        std::uint8_t flag = 0;
        bool clearStatusText = false;
        CStr statusText;
    };
    struct SDegasTexts {
        CStr first;
        CStr second;
        CStr statusText;
    };

    void ParseStatus(const std::uint8_t* record);
    bool HoldsIndex(int port, int index, std::size_t countField) const;
    void DispatchStatusItem(CCommOperationNotify* observer, int code);
    template <typename F>
    void ForEachObserver(F&& call);
    // The requester waiting for this reply (null, logged, when none).
    CCommOperationNotify* TakeRequester(std::uint8_t replyId, int port);
    void SendCopy(std::uint8_t id, const std::uint8_t* block, std::size_t size);
    void ForgetDegasCancels(const std::uint8_t* positions, std::size_t count);
    void SendPortByte(std::uint8_t id, int port, int limit);
    void SendStartFlags(std::uint8_t id, std::array<std::uint8_t, 6>& block, const std::uint8_t* flags);
    // A record request (index and port in the port's own request block) and
    // a table request (the port byte), each remembering who asked.
    using RequestBlock = std::array<std::uint8_t, oprec::kRequestSize>;
    void RequestRecord(std::uint8_t id, RequestBlock (&blocks)[oprec::kPorts], int port, int index,
                       CCommOperationNotify* requester);
    void RequestTable(std::uint8_t id, int port, CCommOperationNotify* requester);
    // SetPortSample and UpdatePortSample differ only in clearStatusText.
    void StorePortSample(int port, const CStr& sample, const CStr& second, std::uint8_t flag, bool clearStatusText);

    CLinkConfigPtr m_config;
    int m_numPorts;
    bool m_statusReceived = false;
    // The link's reset count when the last status came.
    unsigned m_statusResets = 0;
    bool m_imageValid = false;
    std::array<std::uint8_t, oprec::kStatusSize> m_image{};
    std::array<std::uint8_t, oprec::kStatusSize> m_receive{};
    std::vector<std::uint8_t> m_reply;   // buffer of the reply being received
    SPortTexts m_ports[oprec::kPorts];
    SDegasTexts m_degas[oprec::kDegasPorts];
    std::array<bool, oprec::kDegasPorts> m_degasCancelled{};

    TWalkableList<CCommOperationNotify, kMaxObservers> m_observers;
    CCommOperationNotify* m_attaching = nullptr;

    SUnanswered m_unanswered[kRequestKinds][oprec::kPorts];
    CScrLogHooks* m_analysisLog = nullptr;
    CScrLogHooks* m_degasLog = nullptr;

    RequestBlock m_recordRequest[oprec::kPorts]{};
    RequestBlock m_poRequest[oprec::kPorts]{};
    std::array<std::uint8_t, 6> m_startA{};
    std::array<std::uint8_t, 6> m_startB{};
    CPendingBuffers m_copies;   // heap payloads until sent or not sent
};
