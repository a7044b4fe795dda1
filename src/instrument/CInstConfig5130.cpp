/*
 * Keeps what is known about one analyzer unit at run time and decides whether its analysis side or
 * its degas side is occupied. Changes to reservations and degas positions compare IsBusy before
 * and after, and only a real transition reaches the data parts through NotifyBusyChanged. Port
 * flags play no part in that decision. They and the positions are announced to CPortNotify
 * observers, held as raw pointers in two fixed slot arrays, so an observer must leave its slots
 * before it goes.
 */
#include "instrument/CInstConfig5130.h"

#include "datafiles/SScriptFlavour.h"
#include "foundation/COptionKeyNotify.h"
#include "instrument/MessageTextExpansion.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kOptionFewPorts = 16; // program option switch: units with fewer than six ports
}

CInstConfig5130::CInstConfig5130(std::uint16_t unitNumber)
    : CInstConfigBase(unitNumber, CStr(), "Unit %d", kMenuCommandBase)
{
    // With the switch set the unit counts as having two ports until SetNumPorts supplies a number;
    // without it the count is six from the start.
    m_numPorts = IsOptionKeySet(kOptionFewPorts) ? 2 : 6;
    RegisterReportValueNames();
}

CInstConfig5130::~CInstConfig5130() = default;

void CInstConfig5130::SetNumPorts(int count)
{
    m_numPorts = IsOptionKeySet(kOptionFewPorts) ? count : 6;
}

int CInstConfig5130::GetInstrumentTypeCode() const
{
    if (m_optionB || m_optionC || m_optionD)
        return 9;
    return m_optionA ? 10 : 8;
}

CStr CInstConfig5130::FormatLogText(std::int32_t messageNumber, int count, const float* values,
                                    const CFmtNum::CExpandContext* context)
{
    std::vector<CFmtNum::SExpandItem> items;
    for (int i = 0; values && i < count; ++i)
        items.emplace_back(static_cast<double>(values[i]));
    return CFmtNum::ExpandFromItems(messageNumber, items, context).GetText();
}

CStr CInstConfig5130::BuildStatusText(int textNumber, const float values[4]) const
{
    return FormatLogText(textNumber, 4, values, this);
}

CStr CInstConfig5130::TextForValue(double value) const
{
    // Converting an infinity or NaN to an integer is undefined, so those values end here with an
    // empty text.
    if (!std::isfinite(value))
        return CStr();
    const double truncated = std::trunc(value);
    // The remainder brings any finite value into int64 range before the 16-bit cast wraps it:
    // 65538.7 becomes 65538, then 2, the third inlet, while 40000 wraps to -25536 and gets the
    // empty name.
    const auto inlet = static_cast<std::int16_t>(static_cast<std::int64_t>(std::fmod(truncated, 65536.0)));
    return GetGasPortName(inlet);
}

const CStr& CInstConfig5130::GetGasPortName(int index) const
{
    static const CStr empty;
    return index >= 0 && index < kGasInlets ? m_gasNames[static_cast<std::size_t>(index)] : empty;
}

void CInstConfig5130::SetGasPortName(int index, const CStr& name)
{
    if (index >= 0 && index < kGasInlets)
        m_gasNames[static_cast<std::size_t>(index)] = name;
}

int CInstConfig5130::FindGasPort(const CStr& name) const
{
    for (int i = 0; i < kGasInlets; ++i) {
        if (m_gasNames[static_cast<std::size_t>(i)].CompareNoCase(name) == 0)
            return i;
    }
    // 0 is also the number of the first inlet, so IsKnownGas is needed to tell a match from a
    // miss.
    return 0;
}

bool CInstConfig5130::IsKnownGas(const CStr& name) const
{
    // Inlets without a name hold an empty text, which would otherwise match an empty argument.
    if (name.IsEmpty())
        return false;
    return std::any_of(m_gasNames.begin(), m_gasNames.end(), [&](const CStr& g) { return g.CompareNoCase(name) == 0; });
}

void CInstConfig5130::SetPortInUse(int port)
{
    if (port < 0 || port >= kPorts)
        return;
    m_portFlags[static_cast<std::size_t>(port)] = 1;
    NotifyPortFlag(port);
}

void CInstConfig5130::ClearPortInUse(int port)
{
    if (port < 0 || port >= kPorts)
        return;
    m_portFlags[static_cast<std::size_t>(port)] = 0;
    NotifyPortFlag(port);
}

bool CInstConfig5130::IsPortInUse(int port) const
{
    return port >= 0 && port < kPorts && m_portFlags[static_cast<std::size_t>(port)] != 0;
}

int CInstConfig5130::CountPortsInUse() const
{
    return static_cast<int>(std::count_if(m_portFlags.begin(), m_portFlags.end(), [](std::uint8_t f) { return f != 0; }));
}

void CInstConfig5130::SetPortBusy(int position)
{
    if (position < 0 || position >= kDegasPositions)
        return;
    // Busy is sampled before the flag changes so that only a transition is reported: the first
    // position taken on a free unit tells the data parts, a second one does not.
    const bool wasBusy = IsBusy();
    m_positionFlags[static_cast<std::size_t>(position)] = 1;
    NotifyPosition(position);
    if (IsBusy() != wasBusy)
        NotifyBusyChanged();
}

void CInstConfig5130::ClearPortBusy(int position)
{
    if (position < 0 || position >= kDegasPositions)
        return;
    const bool wasBusy = IsBusy();
    m_positionFlags[static_cast<std::size_t>(position)] = 0;
    NotifyPosition(position);
    if (IsBusy() != wasBusy)
        NotifyBusyChanged();
}

bool CInstConfig5130::IsPortBusy(int position) const
{
    return position >= 0 && position < kDegasPositions && m_positionFlags[static_cast<std::size_t>(position)] == 1;
}

bool CInstConfig5130::IsAnyPortBusy() const
{
    return std::any_of(m_positionFlags.begin(), m_positionFlags.end(), [](std::uint8_t f) { return f == 1; });
}

bool CInstConfig5130::IsAnalysisSideBusy() const
{
    // Analyses are counted, so the side stays busy until the last one is removed; the kinds and
    // the side itself are plain flags.
    return m_kind0Running != 0 || m_kindReserved[0] || m_kindReserved[1] || m_kindReserved[2] || m_analysisSide;
}

bool CInstConfig5130::IsDegasSideBusy() const
{
    return IsAnyPortBusy() || m_degasSide;
}

void CInstConfig5130::Reserve()
{
    // Both sides change inside one step, so the data parts hear at most one busy change instead of
    // two.
    ChangeReservations([this] {
        m_analysisSide = 1;
        m_degasSide = 1;
    });
}

void CInstConfig5130::Release()
{
    // Only the two side flags are cleared; a running analysis, a reserved kind or a busy position
    // still keeps the unit busy.
    ChangeReservations([this] {
        m_analysisSide = 0;
        m_degasSide = 0;
    });
}

void CInstConfig5130::SetReserved(int side, bool on)
{
    ChangeReservations([this, side, on] {
        if (side == 0)
            m_analysisSide = on ? 1 : 0;
        else if (side == 1)
            m_degasSide = on ? 1 : 0;
    });
}

void CInstConfig5130::RegisterReportValueNames()
{
    // The names of the instrument values are kept with the standard script
    // flavour's other script definitions; a unit built later keeps the
    // first registration. Text number = 30135 + index.
    SScriptFlavour& flavour = GetScriptFlavour(0);
    for (const std::int32_t index : {0, 1, 2, 6, 3, 4, 5, 7})
        flavour.AddNamedItem(index, 30135 + index);
}

void CInstConfig5130::FillReportValues()
{
    // The port count is reported as three thresholds: four ports give 1, 1 and 0 for indexes 0, 1
    // and 2.
    SetReportValue(0, m_numPorts > 1);
    SetReportValue(1, m_numPorts > 3);
    SetReportValue(2, m_numPorts > 5);
    SetReportValue(6, m_degasPorts);
    SetReportValue(3, m_optionD);
    SetReportValue(4, m_optionA);
    SetReportValue(5, m_optionB);
    SetReportValue(7, m_optionC);
}

int CInstConfig5130::GetPortLayoutTextNumber() const
{
    // Option E matters only together with B or C. Below six ports that pair selects 30081 rather
    // than 30080; with six ports it selects 0, so the line has no text.
    if (m_numPorts < 6)
        return HasOptionBOrC() && m_optionE ? 30081 : 30080;
    return (!m_optionB && !m_optionC) || !m_optionE ? 30082 : 0;
}

bool CInstConfig5130::AttachPortFlagObserver(CPortNotify* observer)
{
    // The first empty slot is taken, so gaps left by detached observers are filled again; false
    // means that all slots are in use.
    for (auto& slot : m_portObservers) {
        if (!slot) {
            slot = observer;
            return true;
        }
    }
    return false;
}

bool CInstConfig5130::AttachPositionObserver(CPortNotify* observer)
{
    for (auto& slot : m_positionObservers) {
        if (!slot) {
            slot = observer;
            return true;
        }
    }
    return false;
}

void CInstConfig5130::DetachPortFlagObserver(CPortNotify* observer)
{
    // Clearing the slot instead of moving the others lets an observer detach from within its own
    // callback while the notify loop is running.
    std::replace(m_portObservers.begin(), m_portObservers.end(), observer, static_cast<CPortNotify*>(nullptr));
}

void CInstConfig5130::DetachPositionObserver(CPortNotify* observer)
{
    std::replace(m_positionObservers.begin(), m_positionObservers.end(), observer, static_cast<CPortNotify*>(nullptr));
}

void CInstConfig5130::NotifyPortFlag(int port)
{
    for (CPortNotify* observer : m_portObservers) {
        if (observer)
            observer->OnPortChanged(port);
    }
}

void CInstConfig5130::NotifyPosition(int position)
{
    for (CPortNotify* observer : m_positionObservers) {
        if (observer)
            observer->OnPortChanged(position);
    }
}

CPortNotify::~CPortNotify()
{
    // The slots hold raw pointers, so they must be emptied before the object goes; m_config still
    // keeps the unit alive at this point.
    DetachPortFlags();
    Detach();
}

void CPortNotify::AttachPortFlags()
{
    if (!m_config || m_onPortFlags)
        return;
    m_onPortFlags = 1;
    m_config->AttachPortFlagObserver(this);
}

void CPortNotify::DetachPortFlags()
{
    if (!m_config || !m_onPortFlags)
        return;
    m_onPortFlags = 0;
    m_config->DetachPortFlagObserver(this);
}

void CPortNotify::Attach()
{
    if (!m_config || m_onPositions)
        return;
    m_onPositions = 1;
    m_config->AttachPositionObserver(this);
}

void CPortNotify::Detach()
{
    if (!m_config || !m_onPositions)
        return;
    m_onPositions = 0;
    m_config->DetachPositionObserver(this);
}
