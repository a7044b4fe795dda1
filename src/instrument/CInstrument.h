#pragma once
// CInstrument: one connected analyzer as the rest of the program sees it. It
// owns the unit's message channels on the unit's data link (operation 3,
// manual commands 2, analysis script 4, and degas script 5 when the unit has
// degas ports) and keeps the link alive with a 500 ms heartbeat that walks
// through the manual, operation and script channels in turn. An analyzer
// that leaves more than 30 heartbeats in a row unanswered is declared lost
// once (the unit is stopped and its start retried); a simulated unit never.
// A link reset while a heartbeat waits for its answer loses the request or
// its answer (handed back, or dropped while the numbering is agreed again):
// the next beat asks again (and so does every fourth beat a probe waits),
// so the status flows on after the reset; the misses go on counting, so an
// analyzer that never answers is still lost. While a box or dialog is
// open the unit is not declared lost (it could not be stopped under it):
// the heartbeat asks on, and declares it at the first beat after the box
// closed if the analyzer is still silent.

#include "foundation/CAnalysisSamplesData.h"
#include "link/CCommOperationNotify.h"
#include "link/CManualSnk.h"
#include "link/CTimeOneShot.h"

#include <cstdint>
#include <functional>
#include <memory>

class CCommDataLink;
class CCommManual;
class CCommOperation;
class CInstConfig5130;
class CScrCommTransport;

class CDiagData5130;

class CInstrument : public CTimeOneShotEvH, public CManualSnk, public CCommOperationNotify, public CInstrumentUnit {
public:
    static constexpr std::uint32_t kHeartbeatMs = 500;
    static constexpr std::uint32_t kMaxMisses = 30;
    // Beats a probe waits for its answer before it is sent again.
    static constexpr std::uint32_t kProbeAgainBeats = 4;
    // Called once when the analyzer stops answering (unit number, retry).
    using LostHandler = std::function<void(int unitNumber, bool retry)>;

    CInstrument(CCommDataLink& link, std::shared_ptr<CInstConfig5130> config);
    ~CInstrument() override;

    CCommOperation* GetOperation() const { return m_operation.get(); }
    CCommManual* GetManual() const { return m_manual.get(); }
    CScrCommTransport* GetAnalysisScript() const { return m_analysisScript.get(); }
    CScrCommTransport* GetDegasScript() const { return m_degasScript.get(); }
    std::shared_ptr<CInstConfig5130> GetConfig() const { return m_config; }
    std::uint32_t GetMissCount() const { return m_misses; }
    bool IsHeartbeatRunning() const { return m_timer.IsActive(); }
    std::uint32_t GetRunningMs() const { return m_running.Elapsed(); }
    // The unit's diagnostic records, made with the instrument.
    std::shared_ptr<CDiagData5130> GetDiagData() const { return m_diagData; }
    void SetDiagData(std::shared_ptr<CDiagData5130> data) { m_diagData = std::move(data); }
    // Replaces the lost-instrument call (by default StopUnit with retry).
    void SetLostHandler(LostHandler handler) { m_lost = std::move(handler); }

    // The unit as the analysis wizards name it.
    CStr GetInstrumentUnitName() const override;
    std::uint16_t GetInstrumentUnitNumber() const override;

    void OnTimeOut() override;
    void OnManualStatus() override;
    void OnStatusReceived() override;

private:
    std::unique_ptr<CCommOperation> m_operation;
    std::unique_ptr<CCommManual> m_manual;
    std::unique_ptr<CScrCommTransport> m_analysisScript;
    std::unique_ptr<CScrCommTransport> m_degasScript;
    std::shared_ptr<CInstConfig5130> m_config;
    CCommDataLink& m_link;
    CTimeOneShot m_timer;
    bool m_probeOutstanding = false;
    // The link's reset count when the outstanding probe went out.
    unsigned m_probeResets = 0;
    std::uint32_t m_waitedBeats = 0;
    CElapsedTicks m_running;
    std::uint32_t m_misses = 0;
    LostHandler m_lost;
    std::shared_ptr<CDiagData5130> m_diagData;
};
