/*
 * Turns a degas unit's status reports into per-port state, sample log entries and window updates,
 * and turns the user's choices into requests on the unit's channel. A report reaches a port as a
 * run of notifications: values, a state, a message or none, and then OnPortStatusEnd, which acts
 * on what the earlier calls left in the port record. That record and the sample links in m_links
 * together decide whether a degas is pending, running or over, so both must be kept in step.
 * startState covers the gap between sending a program and the unit's first sign of activity. The
 * status window is optional, and the port state goes on without it.
 */
#include "degas/CPrendalux.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "datafiles/CDocumentHost.h"
#include "degas/CPrendaluxChain.h"
#include "degas/CPrendaluxSampleArray.h"
#include "degas/CPrendaluxWindows.h"
#include "degas/UnitTexts.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "foundation/QuantityTypes.h"
#include "foundation/UserLocale.h"
#include "sample/CDegasCond.h"
#include "sample/CPrendaluxSampleGas.h"

namespace {

constexpr int kUnitCompactPath = 54;

// A temperature the unit reports or is sent (whole degrees Celsius) in the
// user's temperature unit with its unit text.
CStr Degrees(double celsius)
{
    // The callers pass whole degrees: 168.9 is truncated to 168 before it gets here, so the texts
    // agree with the number sent to the unit.
    return DJQTempTarget(celsius).GetTextWithLabel(0);
}

// A ramp rate with one decimal in the user's unit: the clamping notice must
// show a value the whole-number display would round away.
CStr Ramp(double value)
{
    const DJWRampRate rate(value);
    // Written as the user writes numbers (the rate stays far below a
    // thousand, so only the decimal point differs).
    return FixedDecimalsText(rate.GetDisplayValue(), 1) + CStr(u" ") + rate.GetUnitsText();
}

// The ramp rate of a running step as the unit runs it: clamped, whole.
CStr StepRamp(double clamped)
{
    // Truncation matches DownloadDegasProgram: a rate of 7.8 is sent as 7, so it must also read as
    // 7 here.
    return UIRampRate(static_cast<unsigned short>(std::trunc(clamped))).GetTextWithLabel(0);
}

double ClampRamp(double value)
{
    // Both limits are themselves allowed: 3.5 becomes 5, 25 becomes 20, and 5, 7.8 and 20 pass
    // unchanged.
    return value < CPrendalux::kRampMin ? CPrendalux::kRampMin
                                        : (value > CPrendalux::kRampMax ? CPrendalux::kRampMax : value);
}

} // namespace

// ---- construction and files --------------------------------------------

std::string CPrendalux::DescriptionFileName(int linkNumber, int position)
{
    // Both numbers count from 0 inside the program: link 0 at position 2 gives
    // "PrendaluxUnit1-3.JW".
    std::string name = "PrendaluxUnit" + std::to_string(linkNumber + 1);
    if (position > 0)
        name += "-" + std::to_string(position + 1);
    return name + ".JW";
}

std::string CPrendalux::PortConditionsFileName(int position, int port)
{
    // Port 3 gives "4.DEG" at position 0 and "2-4.DEG" at position 1.
    std::string name = position > 0 ? std::to_string(position + 1) + "-" : std::string();
    return name + std::to_string(port + 1) + ".DEG";
}

CFileSpec CPrendalux::GetPortConditionsPath(int port) const
{
    return CFileSpec(CStr::FromUtf8(m_folder + "/" + PortConditionsFileName(m_position, port)));
}

CPrendalux::CPrendalux(CPrendaluxChain& chain, int commandBase, int linkNumber, int position,
                       const std::string& folder)
    : m_chain(chain), m_commandBase(commandBase), m_linkNumber(linkNumber), m_position(position), m_folder(folder)
{
    // The path must be set before the link array is made, because the array is opened on it.
    m_descriptionPath = CFileSpec(CStr::FromUtf8(folder + "/" + DescriptionFileName(linkNumber, position)));
    m_links = std::make_unique<CPrendaluxSampleArray>(GetDocumentFileManager(), m_descriptionPath);
}

CPrendalux::~CPrendalux()
{
    // The window goes first, while the unit and its channel are still whole, since closing it may
    // call back into the unit.
    CloseStatusWindow();
    DetachChannel();
}

std::shared_ptr<CPrendaluxSampleGas> CPrendalux::GetLink(int port) const { return m_links->GetLink(port); }

CDegasCond* CPrendalux::LinkConditions(int port) const
{
    // The result is borrowed from the link and null when the port has no sample. Use it at once
    // and don't keep it past a change of the port's link.
    const auto link = m_links->GetLink(port);
    return link ? link->GetDegasCond() : nullptr;
}

void CPrendalux::AttachChannel(CSimpleCom* line, bool resetPorts)
{
    // Without a line, a channel that is already there stays in use.
    if (!line)
        return;
    DetachChannel();
    m_reportedSinceOpen = false;
    m_channel = std::make_unique<CPrendaluxCom>(*line, m_position);
    // The ports are reset before the channel knows the unit, so the first report meets cleared
    // records. A reset also drops a pending start, as startState goes back to 0.
    if (resetPorts)
        for (int p = 0; p < kPorts; ++p)
            ResetPort(p, true);
    m_channel->SetUnit(this);
    // Identify comes last because its answer is delivered to OnIdentity through the unit set just
    // above.
    m_channel->Identify();
}

void CPrendalux::DetachChannel()
{
    if (m_channel) {
        // The channel must let go of the unit before it is destroyed, so that nothing it does
        // while ending calls back here.
        m_channel->ClearUnit();
        m_channel.reset();
    }
}

// ---- requests -------------------------------------------------------------

bool CPrendalux::SendCancel(int port)
{
    if (!m_channel)
        return false;
    // True means only that a channel took the request. The port record stays as it is until the
    // unit reports a new state.
    m_channel->SendCancel(port);
    return true;
}

bool CPrendalux::SendSkip(int port)
{
    if (!m_channel)
        return false;
    m_channel->SendSkip(port);
    return true;
}

bool CPrendalux::SetTemperature(int port, int value)
{
    if (!m_channel)
        return false;
    // The recorded set temperature is left alone; OnPortValues changes it, and the window with it,
    // once the unit reports the new value.
    m_channel->SendSetTemperature(port, value);
    return true;
}

bool CPrendalux::SetValve(int port, bool open)
{
    if (!m_channel)
        return false;
    if (open)
        m_channel->SendOpenValve(port);
    else
        m_channel->SendCloseValve(port);
    return true;
}

void CPrendalux::AddLogText(int port, const CStr& text)
{
    if (const auto link = m_links->GetLink(port))
        link->LogNow(text);
}

CPrendalux::SPortInfo CPrendalux::GetPortInfo(int port) const
{
    SPortInfo info;
    // A port outside 0 to 5 yields empty texts and zeros. Port() and GetPort() make no such check,
    // so their callers must pass a valid port.
    if (port < 0 || port >= kPorts)
        return info;
    if (const auto link = m_links->GetLink(port)) {
        CFileSpec path;
        link->GetPath(path);
        info.sample = path.GetCompactPath(kUnitCompactPath);
    }
    const SPort& p = m_ports[static_cast<std::size_t>(port)];
    info.statusText = p.statusText;
    info.temperature = p.temperature;
    info.setTemperature = p.setTemperature;
    info.valve = p.valve;
    return info;
}

// ---- menu -----------------------------------------------------------------

bool CPrendalux::IsCommandEnabled(int offset) const
{
    if (!m_channel || m_connection != kAccepted)
        return false;
    // The status window (0) and the information (2) need only an accepted unit with a channel.
    // Starting (1) also needs at least one port that is idle.
    if (offset != 1)
        return offset == 0 || offset == 2;
    for (const SPort& p : m_ports)
        if (p.activity == kIdle)
            return true;
    return false;
}

void CPrendalux::ShowStatusWindow()
{
    if (!m_channel)
        return;
    if (CPrendaluxWindows* windows = GetPrendaluxWindows())
        m_window = windows->OpenStatusWindow(*this);
}

void CPrendalux::OnStatusWindowClosed(IPrendaluxStatusView* view)
{
    // Only the view now in use clears the pointer, so a late notice from an earlier window can't
    // detach its successor.
    if (m_window == view)
        m_window = nullptr;
}

void CPrendalux::CloseStatusWindow()
{
    if (IPrendaluxStatusView* window = m_window) {
        // The pointer is cleared before the call, so a status update or a close notice that
        // arrives during closing finds no window.
        m_window = nullptr;
        window->ForgetUnitAndClose();
    }
}

void CPrendalux::ShowInfo()
{
    if (!IsCommandEnabled(2))
        return;
    if (CPrendaluxWindows* windows = GetPrendaluxWindows())
        windows->ShowInfo(*this);
}

void CPrendalux::StartDegas()
{
    CPrendaluxWindows* windows = GetPrendaluxWindows();
    if (!windows)
        return;
    // Opened before the dialog so that the sample names set further down have a window to appear
    // in.
    ShowStatusWindow();
    PrendaluxStartEntries entries;
    for (int p = 0; p < kPorts; ++p) {
        SPrendaluxStartEntry& e = entries[static_cast<std::size_t>(p)];
        // A port with a link is already in use: its entry shows that sample, its conditions are
        // opened for reading only, and the loop after the dialog leaves it alone.
        if (auto link = m_links->GetLink(p)) {
            e.link = std::move(link);
            e.busy = true;
        } else {
            // Marks the port as offered. While this is not 0, idle reports that arrive can't end
            // the port's degas or release a sample.
            Port(p).startState = 1;
            e.link = m_chain.CreateSampleLink();
        }
        e.conditions = std::make_unique<CDegasCond>(GetDocumentFileManager(), GetPortConditionsPath(p),
                                                    e.busy ? accessvalue::kRead : accessvalue::kEdit);
    }
    CFormat title = FormatFromResource(unittext::kStartTitle);
    title % m_linkNumber % m_identity;
    std::array<bool, kPorts> chosen{};
    const bool ok = windows->RunStartDialog(*this, title.Str(), entries, chosen);
    for (int p = 0; p < kPorts; ++p) {
        SPrendaluxStartEntry& e = entries[static_cast<std::size_t>(p)];
        if (e.busy)
            continue;
        // A free port starts only if the dialog was confirmed, the port was ticked, and a sample
        // and conditions are there. Otherwise the offer is withdrawn and a sample already picked
        // is let go.
        if (!ok || !chosen[static_cast<std::size_t>(p)] || !e.link || !e.conditions || !e.link->HasSample()) {
            Port(p).startState = 0;
            if (e.link && e.link->HasSample())
                e.link->ReleaseSample();
            continue;
        }
        // The link must be stored first, as DownloadDegasProgram finds the conditions through
        // m_links, and those must already hold what the dialog set.
        m_links->SetLink(p, e.link);
        e.link->ApplyDegasConditions(*e.conditions);
        if (m_window) {
            CFileSpec path;
            e.link->GetPath(path);
            m_window->SetSampleName(p, path.GetCompactPath(kUnitCompactPath));
        }
        // From here idle reports mean "not begun yet" rather than "ended". OnPortStatusEnd clears
        // the state at the first report of activity.
        Port(p).startState = 2;
        DownloadDegasProgram(p);
    }
    // Saved once for all ports, so that the new links are found again after a restart.
    if (ok)
        m_links->SaveFile();
}

void CPrendalux::DownloadDegasProgram(int port)
{
    const auto link = m_links->GetLink(port);
    CDegasCond* c = link ? link->GetDegasCond() : nullptr;
    if (!m_channel || !c)
        return;
    std::vector<CPrendaluxCom::SStep> steps;
    bool noticed = false;
    // Steps past the fifth are not sent: a table of seven gives a program of five.
    const int count = std::min<int>(c->GetTable().GetCount(), kMaxSteps);
    for (int i = 0; i < count; ++i) {
        const auto step = static_cast<std::uint16_t>(i);
        const double own = c->GetRampRate(step);
        const double sent = ClampRamp(own);
        // Comparing the texts rather than the numbers avoids a notice that shows the same value
        // twice. In °C/min, 20.04 and its clamped 20 both read 20.0 and pass silently, while 20.3
        // gives a notice.
        if (!noticed && Ramp(own) != Ramp(sent)) {
            noticed = true;
            CFormat text = FormatFromResource(unittext::kRampClamped);
            text % Ramp(own) % Ramp(sent);
            CUserMessage::PostNotice(text.Str());
        }
        CPrendaluxCom::SStep s;
        // Decimals are dropped without a notice when the rate is within range: 7.8 goes out as 7.
        s.rampRate = static_cast<int>(std::trunc(sent));
        s.soakTemperature = static_cast<int>(std::trunc(c->GetSoakTemp(step)));
        s.soakMinutes = c->GetSoakTime(step);
        steps.push_back(s);
    }
    m_channel->SendDegasProgram(port, steps);
    // The count of replies without activity starts anew with each program sent.
    Port(port).resends = 0;
}

// ---- identification and status ----------------------------------------

bool CPrendalux::OnIdentity(const std::string& second, const std::string& first, const std::string& identity)
{
    m_first = first;
    m_second = second;
    // An empty identity keeps the one known from before, so the menu title and the error texts can
    // still name the unit.
    if (!identity.empty())
        m_identity = CStr::FromUtf8(identity);
    int refusal = 0;
    if (second.empty())
        refusal = m_identity.IsEmpty() ? unittext::kNoModel : unittext::kNoModelWithId;
    else if (second.find("417") == std::string::npos)
        refusal = m_identity.IsEmpty() ? unittext::kWrongModel : unittext::kWrongModelWithId;
    if (refusal != 0) {
        // This holds for a unit accepted earlier as well, and it disables the unit's menu commands
        // until a later identification succeeds.
        m_connection = kRefused;
        // A unit that did not answer at all after it was accepted once is
        // reported by the chain's watchdog when it gives up (a text at every
        // re-opening of the line would only repeat it). One that never
        // answered since the program started has no watchdog running for
        // it: its refusal (identity "---") is the user's only sign of it.
        if (m_channel && m_channel->IdentificationTimedOut() && m_acceptedOnce) {
            m_statusTimedOut = true;
            return false;
        }
        // A TCP chain's unit that was never accepted is refused silently:
        // the analyzer may have no degas unit on its line at all.
        if (!m_chain.IsTcp() || m_acceptedOnce) {
            // The number of values filled in must fit the text chosen above: the identity is added
            // only for the variants that have a place for it.
            CFormat text = FormatFromResource(refusal);
            text % m_linkNumber;
            if (!m_identity.IsEmpty())
                text % m_identity;
            CUserMessage::ShowError(text.Str());
        }
        return false;
    }
    m_connection = kAccepted;
    if (!m_acceptedOnce) {
        m_acceptedOnce = true;
        // A degas begun before the program last started is still running.
        if (m_links->HasAnyLink())
            ShowStatusWindow();
    }
    m_chain.KickIdentified();
    return true;
}

void CPrendalux::OnStatusTimeout() { m_statusTimedOut = true; }

void CPrendalux::OnPortValues(int port, std::uint16_t temperature, std::uint16_t setTemperature, int valveOpen)
{
    SPort& p = Port(port);
    // The window is told only of changes, so a report that repeats the same values costs no
    // redraw.
    if (p.temperature != temperature) {
        p.temperature = temperature;
        if (m_window)
            m_window->SetTemperature(port, temperature);
    }
    if (p.setTemperature != setTemperature) {
        p.setTemperature = setTemperature;
        if (m_window)
            m_window->SetSetTemperature(port, setTemperature);
    }
    // Anything but 0 counts as open, so 1 and 2 are the same valve state.
    const auto valve = static_cast<std::uint16_t>(valveOpen ? 1 : 0);
    if (p.valve != valve) {
        p.valve = valve;
        if (m_window)
            m_window->SetValve(port, valve != 0);
    }
    // Done for unchanged values too: the arrival of the report is what counts for the chain, not
    // its content.
    m_reportedSinceOpen = true;
    m_chain.Kick();
}

void CPrendalux::ShowStatus(int port)
{
    if (m_window)
        m_window->SetStatusText(port, Port(port).statusText);
}

void CPrendalux::ResetPort(int port, bool all)
{
    SPort& p = Port(port);
    // Temperature and valve are still true of the port after a degas ends, so a partial reset
    // carries them over. The set temperature drops to 0, and the next report of another value
    // brings it back to the window.
    const std::uint16_t temperature = p.temperature;
    const std::uint16_t valve = p.valve;
    p = SPort();
    if (!all) {
        p.temperature = temperature;
        p.valve = valve;
    }
    p.statusText = CStr(unittext::kIdle);
}

void CPrendalux::ReleasePortSample(int port)
{
    // The sample is finished while the link is still at hand. Saving after the removal keeps a
    // restart from taking up a degas that is over.
    if (const auto link = m_links->GetLink(port))
        link->FinishDegas();
    m_links->RemoveLink(port);
    m_links->SaveFile();
    if (m_window)
        m_window->SetSampleName(port, CStr());
}

void CPrendalux::OnIdle(int port, std::uint16_t)
{
    SPort& p = Port(port);
    const bool linked = m_links->GetLink(port) != nullptr;
    // Nothing has ended if a start is pending or if the port was idle and empty already. An idle
    // port with a link does go on: that is a degas taken from the description file that ended
    // while the program was not running.
    if (p.startState != 0 || (p.activity == kIdle && !linked))
        return;
    // The degas has ended. The sample is let go at the end of the port's
    // report once no message is left (OnPortStatusEnd): the end message
    // that comes in the same reply (F: finished) still goes into its log.
    const char message = p.message;
    // ResetPort wipes the message, so it is set aside and put back. A message still recorded holds
    // back the release in OnPortStatusEnd.
    const std::uint16_t messageStep = p.messageStep;
    const std::uint16_t messageMinutes = p.messageMinutes;
    ResetPort(port, false);
    p.message = message;
    p.messageStep = messageStep;
    p.messageMinutes = messageMinutes;
    ShowStatus(port);
}

CStr CPrendalux::StepText(int textNumber, int port, std::uint16_t step, std::uint16_t minutes, bool withRamp) const
{
    CDegasCond* c = LinkConditions(port);
    // Steps count from 0, so with three steps 2 is the last valid one. A step outside the table,
    // or a port without conditions, gives an empty text.
    if (!c || c->GetTable().GetCount() <= step)
        return CStr();
    CFormat text = FormatFromResource(textNumber);
    text % (step + 1) % static_cast<int>(c->GetTable().GetCount()) % Degrees(std::trunc(c->GetSoakTemp(step)));
    if (withRamp)
        text % StepRamp(ClampRamp(c->GetRampRate(step)));
    else
        text % static_cast<int>(minutes);
    return text.Str();
}

void CPrendalux::OnRamp(int port, std::uint16_t step)
{
    SPort& p = Port(port);
    // The unit reports the same step over and over, and the text is rebuilt only when the step or
    // the activity changes.
    if (p.activity == kRamping && p.step == step)
        return;
    p.activity = kRamping;
    p.step = step;
    p.statusText = StepText(unittext::kRamping, port, step, 0, true);
    ShowStatus(port);
}

void CPrendalux::OnSoak(int port, std::uint16_t step, std::uint16_t minutes)
{
    SPort& p = Port(port);
    // The minutes are part of the comparison because the text shows them, so it is renewed with
    // each new minute.
    if (p.activity == kSoaking && p.step == step && p.minutes == minutes)
        return;
    p.activity = kSoaking;
    p.step = step;
    p.minutes = minutes;
    p.statusText = StepText(unittext::kSoaking, port, step, minutes, false);
    ShowStatus(port);
}

void CPrendalux::OnStateC(int port)
{
    SPort& p = Port(port);
    if (p.activity == kActivityC)
        return;
    p.activity = kActivityC;
    p.statusText = CStr(unittext::kActivityC);
    ShowStatus(port);
}

void CPrendalux::OnNoMessage(int port)
{
    SPort& p = Port(port);
    // Clearing the record lets an ended port release its sample, and lets a later message with the
    // same values count as new.
    p.message = 0;
    p.messageStep = 0;
    p.messageMinutes = 0;
}

bool CPrendalux::RecordMessage(int port, char letter, std::uint16_t step, std::uint16_t minutes)
{
    SPort& p = Port(port);
    // The unit can repeat a message in several replies. S with step 1 at minute 40 gives true once
    // and false while it repeats; S with step 2 at minute 95 gives true again.
    const bool changed = p.message != letter || p.messageStep != step || p.messageMinutes != minutes;
    p.message = letter;
    p.messageStep = step;
    p.messageMinutes = minutes;
    return changed;
}

void CPrendalux::LogAtMinutes(int port, std::uint16_t minutes, const CStr& text)
{
    // StepText-like failures and unlinked ports must not leave blank entries, so an empty text or
    // a port without a sample writes nothing.
    if (text.IsEmpty())
        return;
    if (const auto link = m_links->GetLink(port))
        link->LogAtMinute(minutes, text);
}

void CPrendalux::OnMessageS(int port, std::uint16_t step, std::uint16_t minutes)
{
    // The log entry takes its temperature, ramp and soak time from the sample's conditions. The
    // reported minutes only place the entry in time.
    if (RecordMessage(port, 'S', step, minutes)) {
        CDegasCond* c = LinkConditions(port);
        if (c && c->GetTable().GetCount() > step) {
            CFormat text = FormatFromResource(unittext::kLogStep);
            text % (step + 1) % static_cast<int>(c->GetTable().GetCount()) % Degrees(std::trunc(c->GetSoakTemp(step))) %
                StepRamp(ClampRamp(c->GetRampRate(step))) % static_cast<int>(c->GetSoakTime(step));
            LogAtMinutes(port, minutes, text.Str());
        }
    }
    // The clear goes out for repeats too: a message that is still reported has not been cleared in
    // the unit yet.
    if (m_channel)
        m_channel->SendClear(port);
}

void CPrendalux::OnMessageF(int port, std::uint16_t minutes)
{
    // F carries no step, so 0 is recorded and repeats are told apart by the minutes alone.
    if (RecordMessage(port, 'F', 0, minutes))
        LogAtMinutes(port, minutes, CStr(unittext::kLogFinished));
    if (m_channel)
        m_channel->SendClear(port);
}

void CPrendalux::OnMessageT(int port, std::uint16_t minutes, std::uint16_t first, std::uint16_t second)
{
    if (RecordMessage(port, 'T', 0, minutes)) {
        CFormat log = FormatFromResource(unittext::kLogTemperature);
        log % (port + 1) % Degrees(first) % Degrees(second);
        LogAtMinutes(port, minutes, log.Str());
        CFormat error = FormatFromResource(unittext::kErrorTemperature);
        error % m_linkNumber % (port + 1) % Degrees(first) % Degrees(second);
        // The log entry needs a linked sample, but the error is shown without one as well. It sits
        // inside the check so that a repeated message doesn't open it again.
        CUserMessage::ShowError(error.Str());
    }
    if (m_channel)
        m_channel->SendClear(port);
}

void CPrendalux::OnMessageE(int port, std::uint16_t minutes)
{
    if (RecordMessage(port, 'E', 0, minutes)) {
        LogAtMinutes(port, minutes, CStr(unittext::kLogError));
        CFormat error = FormatFromResource(unittext::kErrorUnit);
        error % m_linkNumber;
        CUserMessage::ShowError(error.Str());
    }
    if (m_channel)
        m_channel->SendClear(port);
}

void CPrendalux::OnMessageK(int port, std::uint16_t minutes)
{
    if (RecordMessage(port, 'K', 0, minutes)) {
        CFormat log = FormatFromResource(unittext::kLogK);
        log % port;   // this text counts ports from 0
        LogAtMinutes(port, minutes, log.Str());
    }
    if (m_channel)
        m_channel->SendClear(port);
}

void CPrendalux::OnMessageC(int port, std::uint16_t minutes)
{
    if (RecordMessage(port, 'C', 0, minutes)) {
        CFormat log = FormatFromResource(unittext::kLogC);
        log % (port + 1);
        LogAtMinutes(port, minutes, log.Str());
        if (const auto link = m_links->GetLink(port))
            link->m_flag = 1;
    }
    if (m_channel)
        m_channel->SendClear(port);
}

void CPrendalux::OnPortStatusEnd(int port)
{
    SPort& p = Port(port);
    const bool linked = m_links->GetLink(port) != nullptr;
    // Runs after the port's other notifications. If a degas ends with F in the same reply, F is
    // logged and recorded, and the sample stays; a later reply without a message brings the record
    // to 0, and the sample is released here.
    if (p.activity == kIdle && p.message == 0 && p.startState == 0 && linked)
        ReleasePortSample(port);
    else if (p.startState == 2 && p.activity != kIdle)
        p.startState = 0;
    // The count goes up by one per reply while the port stays idle after a start. The 21st makes
    // it 21, which is over 20, so the program is sent again and the count returns to 0.
    if (p.startState == 2 && ++p.resends > 20)
        DownloadDegasProgram(port);
    // A degas that no sample file of this program belongs to is cancelled.
    if (p.activity != kIdle && !m_links->GetLink(port) && m_channel)
        m_channel->SendCancel(port);
}
