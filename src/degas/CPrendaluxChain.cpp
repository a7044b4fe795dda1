/*
 * Keeps a group of degas units connected through one shared line and tries to recover that line
 * when they fall silent. The link number and unit count must be set before the start, which opens
 * the line and then makes the units, handing each a plain pointer to the line the chain owns.
 * Calls for an accepted unit or a valid status arm a one-shot watchdog, whose expiry takes the
 * line down and opens it again through the code the start uses. A flag set at expiry and cleared
 * only by a successful re-opening makes the chain ignore later calls.
 */
#include "degas/CPrendaluxChain.h"

#include <algorithm>
#include <cstdlib>

#include "degas/CSimpleComRS232.h"
#include "degas/CSimpleComTCP.h"
#include "degas/UnitTexts.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "platform/os/CIniFile.h"
#include "platform/os/DataRoot.h"
#include "sample/CPrendaluxSampleGas.h"

CPrendaluxChain::CPrendaluxChain(EKind kind, int commandBase, const std::string& folder)
    : m_kind(kind), m_commandBase(commandBase), m_folder(folder)
{
    if (m_folder.empty())
        m_folder = os::GetDataRoot() + "/Hardware";
    m_watchdog.SetHandler(this);
}

CPrendaluxChain::~CPrendaluxChain()
{
    // Stopped and unhooked first, so that no expiry reaches OnTimeOut while the units and the line
    // are being taken down.
    m_watchdog.Stop();
    m_watchdog.SetHandler(nullptr);
    // The units' channels go before the line they are registered on.
    m_units.clear();
    m_line.reset();
}

void CPrendaluxChain::ReadRegistrySettings(const CStr& fileGroup)
{
    m_linkNumber = 0;
    m_unitCount = 0;
    os::CIniFile& registry = os::GetRegistryFile();
    std::string section = "Dorvaquenthal\\" + fileGroup.ToUtf8() + "\\Prendalux";
    // The "WIN" section is used only when both values are empty; one value present keeps the first
    // section.
    if (registry.GetString(section, "Port", "").empty() && registry.GetString(section, "Devices", "").empty())
        section = "Dorvaquenthal\\WIN" + fileGroup.ToUtf8() + "\\Prendalux";
    std::string port = registry.GetString(section, "Port", "");
    if (port.size() > 63)
        port.resize(63);
    if (port.size() <= 3)
        return;
    // "COM12": the number from the fourth character on.
    m_linkNumber = std::atoi(port.c_str() + 3);
    // atoi gives 0 where no digits follow, so "COMX" ends here, and "COM-1" is brought back from
    // -1 to 0.
    if (m_linkNumber <= 0) {
        m_linkNumber = 0;
        return;
    }
    std::string devices = registry.GetString(section, "Devices", "");
    if (devices.size() > 63)
        devices.resize(63);
    if (devices.empty())
        return;
    // Read wide and held: a count past the units' command range would give
    // a unit the commands of the analyzers (and take long to make).
    const long long asked = std::strtoll(devices.c_str(), nullptr, 10);
    // strtoll stops at the first non-digit, so "3x" makes 3 units; "abc" and "-2" both end as 0.
    m_unitCount = static_cast<int>(std::clamp<long long>(asked, 0, kMaxChainUnits));
    if (asked > kMaxChainUnits)
        CUserMessage::ShowError(FormatFromResource(unittext::kTooManyUnits) % CStr::FromUtf8(devices) % m_linkNumber %
                                kMaxChainUnits);
}

void CPrendaluxChain::SetSerial(int linkNumber, int unitCount)
{
    m_linkNumber = linkNumber;
    m_unitCount = unitCount;
}

void CPrendaluxChain::SetTcp(int linkNumber, const std::string& host, std::uint16_t port)
{
    m_linkNumber = linkNumber;
    m_unitCount = 1;
    m_host = host;
    m_port = port;
}

std::unique_ptr<CSimpleCom> CPrendaluxChain::OpenLink()
{
    std::unique_ptr<CSimpleCom> line;
    if (m_factory) {
        line = m_factory();
    } else if (IsTcp()) {
        line = std::make_unique<CSimpleComTCP>(m_linkNumber, m_host, m_port);
    } else {
        // Checked here as well as in Start because OnTimeOut calls this directly; a line factory
        // or a TCP chain bypasses the check.
        if (m_linkNumber == 0 || m_unitCount == 0 || m_unitCount > kMaxUnits)
            return nullptr;
        line = std::make_unique<CSimpleComRS232>(m_linkNumber);
    }
    if (line && !line->IsUsable()) {
        line->ReportOpenError();
        line.reset();
    }
    return line;
}

void CPrendaluxChain::Start()
{
    if (m_started)
        return;
    m_started = true;
    // A failed or skipped opening doesn't stop AddUnits: twelve serial units are still made,
    // without a channel.
    if (IsTcp() || (m_unitCount > 0 && m_unitCount <= kMaxUnits && m_linkNumber != 0))
        m_line = OpenLink();
    AddUnits();
}

void CPrendaluxChain::AddUnits()
{
    if (IsTcp()) {
        AddUnit(0);
        return;
    }
    if (m_unitCount == 0 || m_linkNumber == 0)
        return;
    for (int p = 0; p < m_unitCount; ++p)
        AddUnit(p);
}

void CPrendaluxChain::AddUnit(int position)
{
    auto unit = std::make_shared<CPrendalux>(*this, m_commandBase + 5 * position, m_linkNumber, position, m_folder);
    if (m_line)
        unit->AttachChannel(m_line.get(), true);
    m_units.push_back(std::move(unit));
}

CPrendalux* CPrendaluxChain::FindUnitForCommand(int commandId, int& offset) const
{
    for (const auto& unit : m_units) {
        // With bases 1500 and 1505, id 1506 gives 6 for the first unit and 1 for the second, which
        // is returned with offset 1. Ids 1503 and 1504 match neither; offset is then left
        // unwritten.
        const int d = commandId - unit->GetCommandBase();
        if (d >= 0 && d <= 2) {
            offset = d;
            return unit.get();
        }
    }
    return nullptr;
}

void CPrendaluxChain::Kick()
{
    if (m_givenUp)
        return;
    m_expiries = 0;
    m_watchdog.Start(kWatchdogMs);
}

void CPrendaluxChain::KickIdentified()
{
    if (m_givenUp)
        return;
    m_watchdog.Start(kWatchdogMs);
}

void CPrendaluxChain::OnTimeOut()
{
    if (m_givenUp)
        return;
    ++m_expiries;
    // Set before the line is touched, so that a Kick during the re-opening is ignored. It is
    // cleared only once a new line exists; if OpenLink returns none, the chain stays given up with
    // the watchdog not restarted.
    m_givenUp = true;
    if (m_expiries <= 3) {
        for (const auto& unit : m_units)
            unit->DetachChannel();
        // The old line is destroyed before OpenLink runs; assigning the new one directly would
        // have both alive at once on the same port.
        m_line.reset();
        m_line = OpenLink();
        if (m_line) {
            for (const auto& unit : m_units)
                unit->AttachChannel(m_line.get(), false);
            m_givenUp = false;
            m_watchdog.Start(kWatchdogMs);
        }
        return;
    }
    std::u16string list;
    for (const auto& unit : m_units) {
        unit->CloseStatusWindow();
        // Silent units, and accepted ones whose status never read since the
        // line was last opened (a refused unit was told of at its refusal).
        const bool unusable = unit->GetConnection() == CPrendalux::kAccepted && !unit->HasReportedSinceOpen();
        if (unit->HasStatusTimedOut() || unusable)
            list += (list.empty() ? u"" : u", ") + CStr::FromUtf8(std::to_string(unit->GetLinkNumber())).Str();
    }
    CFormat text = FormatFromResource(unittext::kGivenUp);
    text % CStr(list);
    CUserMessage::ShowError(text.Str());
}

std::unique_ptr<CGasAdsPrendaluxChain> MakeAnalyzerDegasChain(int unitNumber, const std::string& host,
                                                              std::uint16_t port)
{
    // Unit 3 gets (3 - 1) * 100 + 4016 = 4216.
    auto chain = std::make_unique<CGasAdsPrendaluxChain>(
        CPrendaluxChain::EKind::kTcp, (unitNumber - 1) * 100 + CPrendaluxChain::kTcpCommandBase, std::string());
    chain->SetTcp(unitNumber, host, port);
    chain->Start();
    return chain;
}

std::shared_ptr<CPrendaluxSampleGas> CGasAdsPrendaluxChain::CreateSampleLink()
{
    return std::make_shared<CPrendaluxSampleGas>();
}
