#include "instrument/CInstrument.h"

#include "instrument/CDiagData5130.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstrumentSystemBase.h"
#include "instrument/InstrumentShell.h"
#include "link/CCommManual.h"
#include "link/CCommOperation.h"
#include "link/CScrCommTransport.h"

CInstrument::CInstrument(CCommDataLink& link, std::shared_ptr<CInstConfig5130> config)
    : m_config(std::move(config)), m_link(link)
{
    m_operation = std::make_unique<CCommOperation>(link, m_config);
    m_manual = std::make_unique<CCommManual>(link, m_config ? m_config->GetNumPorts() : 6);
    m_analysisScript = std::make_unique<CScrCommTransport>(link, 4);
    if (m_config && m_config->HasDegasPorts())
        m_degasScript = std::make_unique<CScrCommTransport>(link, 5);
    // Made with the channels so that its counts and readings cover the whole
    // session, not only the time since someone first looked at them.
    m_diagData = std::make_shared<CDiagData5130>(*this);
    m_lost = [](int unit, bool retry) { StopUnit(unit, retry); };
    m_timer.SetHandler(this);
    m_timer.Start(kHeartbeatMs);
    CManualSnk::Attach(m_manual.get());
    SetChannel(m_operation.get());
    CCommOperationNotify::Attach();
}

CInstrument::~CInstrument()
{
    m_timer.Stop();
    // It listens to the operation channel, which goes next.
    m_diagData.reset();
    CManualSnk::Detach();
    CCommOperationNotify::Detach();
    SetChannel(nullptr);
    m_operation.reset();
    m_manual.reset();
    m_analysisScript.reset();
    m_degasScript.reset();
}

void CInstrument::OnTimeOut()
{
    if (!m_probeOutstanding) {
        m_misses = 0;
        if (m_manual) {
            m_probeOutstanding = true;
            m_probeResets = m_link.GetResetCount();
            m_waitedBeats = 0;
            m_manual->SendMessage0();
        }
        m_timer.Start(kHeartbeatMs);
        return;
    }
    if (m_misses > kMaxMisses && !GetInstrumentShell().IsModalOpen()) {
        // Lost: said once, and the heartbeat stops here.
        if (m_lost)
            m_lost(m_config ? m_config->GetUnitNumber() : 0, true);
        return;
    }
    // While a box or dialog is open the unit cannot be stopped (whatever
    // opened it goes on with the unit's objects): the heartbeat goes on
    // asking instead of stopping. An analyzer that answers late is asked
    // on and keeps its unit; one that is still silent once the box has
    // closed is declared lost then.
    ++m_waitedBeats;
    if (m_manual && (m_link.GetResetCount() != m_probeResets || m_waitedBeats % kProbeAgainBeats == 0)) {
        // The link was reset since the probe went out: the probe, or a
        // status request of the chain it starts, went with it. Without
        // asking again the unit would only count misses until it is lost.
        // A frame lost without a reset (its successor would show the gap,
        // but none follows while the host waits) is met the same way a few
        // beats later.
        m_probeResets = m_link.GetResetCount();
        m_manual->SendMessage0();
    }
    if (!m_config || !m_config->IsDemoSerial())
        ++m_misses;
    m_timer.Start(kHeartbeatMs);
}

void CInstrument::OnManualStatus()
{
    if (m_operation)
        m_operation->SendMessage0();
}

void CInstrument::OnStatusReceived()
{
    if (m_analysisScript)
        m_analysisScript->SendMessage0();
    if (m_degasScript)
        m_degasScript->SendMessage0();
    m_misses = 0;
    m_probeOutstanding = false;
}

CStr CInstrument::GetInstrumentUnitName() const
{
    return m_config ? m_config->GetTitle() : CStr();
}

std::uint16_t CInstrument::GetInstrumentUnitNumber() const
{
    return m_config ? m_config->GetUnitNumber() : 0;
}
