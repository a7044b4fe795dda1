/*
 * Turns the channel's callbacks into Set calls on status data it holds by reference, which must
 * outlive it. Most items pass straight through; phases are renumbered, and relative pressure and
 * Po also depend on the flag that the port's last sample item left in m_absolute.
 */
#include "analysis/CStatusViewSnk.h"

#include "analysis/CGasAdsStatusData.h"

CStatusViewSnk::CStatusViewSnk(CCommOperation* channel, CGasAdsStatusData& data)
    : CCommOperationNotify(channel), m_data(data)
{
    // Comes last because attaching replays items into the handlers, which need m_data bound and
    // m_absolute cleared.
    Attach();
}

CStatusViewSnk::~CStatusViewSnk()
{
    // Done here, while the overrides can still be reached; in the base destructor they no longer
    // can.
    Detach();
}

void CStatusViewSnk::OnPortSample(int port, const CStr& sample, const CStr&, std::uint8_t flag, bool newSample)
{
    m_data.SetSampleName(port, sample);
    // A repeated item for the same sample leaves the message standing.
    if (newSample)
        m_data.SetMessage(port, CStr());
    // Keeps the write inside the six-entry array.
    if (port >= 0 && port < 6)
        m_absolute[static_cast<std::size_t>(port)] = flag != 0;
}

void CStatusViewSnk::OnPortStatusText(int port, const CStr& text)
{
    m_data.SetMessage(port, text);
}

void CStatusViewSnk::OnPortPhase(int port, std::int8_t phase, bool error, std::uint8_t percent)
{
    // The analyzer reports idle, preparation, free space and analysis as 0
    // to 3; the views number the analysis phase 5, after the Po box.
    const int state = phase >= 0 && phase <= 2 ? phase : phase == 3 ? CGasAdsStatusData::kStateAnalysis : 0;
    // Phase 2 stays 2, 3 becomes 5, and -1 or 4 falls back to 0.
    m_data.SetPortState(port, state, error, percent);
}

void CStatusViewSnk::OnPortProgress(int port, std::uint8_t valid, std::uint16_t first, std::uint16_t second)
{
    m_data.SetPointCounts(port, valid != 0, first, second);
}

void CStatusViewSnk::OnPortPressure(int port, std::uint8_t valid, double value)
{
    m_data.SetPressure(port, valid != 0, value);
}

void CStatusViewSnk::OnPortPressure2(int port, std::uint8_t valid, double value)
{
    m_data.SetRelativePressure(port, valid != 0 && !IsAbsoluteMode(port), value);
}

void CStatusViewSnk::OnPortQuantity(int port, std::uint8_t valid, double value)
{
    m_data.SetQuantityAdsorbed(port, valid != 0, value);
}

void CStatusViewSnk::OnPortPoValue(int port, bool valid, double value)
{
    m_data.SetSaturationPressure(port, valid && !IsAbsoluteMode(port), value);
}

void CStatusViewSnk::OnPortTime(int port, std::uint8_t valid, std::uint16_t seconds)
{
    m_data.SetElapsedTime(port, valid != 0, seconds);
}

void CStatusViewSnk::OnPortMarked(int port)
{
    m_data.SetMessage(port, CStr(CGasAdsStatusData::kTextNotice));
}

void CStatusViewSnk::OnPortCleared(int port)
{
    m_data.SetMessage(port, CStr());
}
