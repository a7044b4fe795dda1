/*
 * Simulates the analysis and degas ports of an analyzer as a state machine driven by the host's
 * messages. Payloads land in member buffers, OnMessage checks them and changes a port's status
 * block and counters, and each status request runs Step, which sends the status and then moves the
 * running ports on. A port normally receives its analysis request first, is started, and then goes
 * through free space, Po and one isotherm point at a time into its reply table. The host fetches
 * those records separately, and CompletePort finally empties the port. Replies stay in m_replies
 * until the link reports them sent or failed.
 */
#include "link/CSimulateOperation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "link/CSimulateDegasHeater.h"
#include "link/OperationReplies.h"
#include "link/WireBytes.h"
#include "platform/os/Clock.h"

using namespace oprec;

namespace {
// StepPort recognises an evacuation by these two text numbers in the port's block, so no other
// activity may show them.
constexpr std::uint16_t kTextEvacuating = 13;
constexpr std::uint16_t kTextEvacuatingAlt = 12;
}

CSimulateOperation::CSimulateOperation(CCommDataLink& link) : CCommOperationBase(link)
{
    Init();
}

CSimulateOperation::~CSimulateOperation() = default;

// BET equation with the relative pressure scaled by 0.9. The scaling keeps 1 - kx at 0.1 or more,
// so the quantity stays finite at saturation. On port 0, half of saturation gives kx = 0.45 and 30
// * 120 * 0.45 / (0.55 * 54.55), about 54.0; each further port has a monolayer larger by 1.
double CSimulateOperation::HeldQuantity(float pressure, int port)
{
    constexpr double kC = 120.0;
    constexpr double kMultilayer = 0.9;
    const double monolayer = 30.0 + port; // cm3/g STP
    const double x = std::clamp(static_cast<double>(pressure) / kPortPoMmHg, 0.0, 1.0);
    const double kx = kMultilayer * x;
    return monolayer * kC * kx / ((1.0 - kx) * (1.0 - kx + kC * kx));
}

float CSimulateOperation::DosedQuantity(float pressure, int port, double ambientFreeSpace, double analysisFreeSpace)
{
    const double held = HeldQuantity(pressure, port);
    // Nitrogen in the cold part of the free space is not an ideal gas: at
    // the bath temperature it holds about 6.6e-5 more per mmHg than the
    // ideal-gas volume says, which the reduction takes off again with the
    // gas's own compressibility. The cold part is the share of the analysis
    // free space that the bath adds to the ambient one. An ideal-gas dose
    // here would bend the reduced isotherm of a plain solid.
    constexpr double kNonIdealityPerMmHg = 6.6e-5;
    constexpr double kBathKelvin = 77.3;
    constexpr double kRoomKelvin = 298.0;
    // At room temperature the cold part would hold only 77.3 / 298 of its gas, so the difference
    // between the free spaces is 0.7406 of the cold part. With 28 and 85 it comes to 57 / 0.7406,
    // about 77. The inner max keeps the upper bound from falling below zero, since std::clamp
    // needs ordered bounds.
    const double cold = std::clamp((analysisFreeSpace - ambientFreeSpace) / (1.0 - kBathKelvin / kRoomKelvin), 0.0,
                                   std::max(analysisFreeSpace, 0.0));
    const double p = static_cast<double>(pressure);
    return static_cast<float>(held + p / 760.0 * (analysisFreeSpace + kNonIdealityPerMmHg * p * cold));
}

namespace {

// The free spaces a port doses with: the ones it measures when the request
// asks for that, else the request's entered ones when they are usable
// volumes, else the shipped sample's.
void FreeSpacesInUse(const std::uint8_t* req, int p, double& ambient, double& analysis)
{
    if (req[CSimulateOperation::kReqFreeSpace] != 0) {
        ambient = CSimulateOperation::MeasuredAmbientFreeSpace(p);
        analysis = CSimulateOperation::MeasuredAnalysisFreeSpace(p);
        return;
    }
    const double a = wire::F32(req, CSimulateOperation::kReqAmbientFreeSpace);
    const double b = wire::F32(req, CSimulateOperation::kReqAnalysisFreeSpace);
    const auto usable = [](double v) { return std::isfinite(v) && v > 0.0 && v < 1.0e4; };
    // The entered values count only as a pair: 28 with 0 yields both defaults, because mixing an
    // entered volume with a default one would give a meaningless cold part.
    ambient = usable(a) && usable(b) ? a : CSimulateOperation::kDefaultAmbientFreeSpace;
    analysis = usable(a) && usable(b) ? b : CSimulateOperation::kDefaultAnalysisFreeSpace;
}

} // namespace

void CSimulateOperation::Init()
{
    for (int p = 0; p < kPorts; ++p) {
        ShowIdle(p);
        m_ports[p].table[kReplyTablePort] = static_cast<std::uint8_t>(p);
        m_ports[p].poTable[kReplyPoTablePort] = static_cast<std::uint8_t>(p);
    }
    // Every slot gets a model here, and SetDegasPort refuses a null one, so Step and the degas
    // commands can dereference m_degas without a check.
    for (auto& d : m_degas)
        d = std::make_unique<CSimulateDegasHeater>();
    wire::Put<float>(m_evacuation.data(), 0, 5.0f);
    wire::Put<float>(m_evacuation.data(), 4, 5.0f);
    wire::Put<float>(m_evacuation.data(), 8, 10.0f);
}

// An idle port's block: nothing measured, no progress; the port's Po
// reading stays, as the analyzer's transducer keeps reading it.
void CSimulateOperation::ShowIdle(int p)
{
    std::uint8_t* b = Block(p);
    // The clear stops at kBPo, so whatever lies behind the Po fields in the block is untouched.
    std::memset(b, 0, kBPo);
    wire::Put<double>(b, kBPo, kPortPoMmHg);
    wire::Put<std::uint32_t>(b, kBPoValid, 1);
}

void CSimulateOperation::SetDegasPort(int degasPort, std::unique_ptr<CSimDegasPort> model)
{
    if (degasPort >= 0 && degasPort < kDegasPorts && model)
        m_degas[degasPort] = std::move(model);
}

// ---- transport hooks -----------------------------------------------------

void* CSimulateOperation::GetReceiveBuffer(std::uint8_t id, std::uint32_t size)
{
    auto fixed = [size](auto& field) -> void* { return size == field.size() ? field.data() : nullptr; };
    switch (id) {
    case kMsgDataRecord: return fixed(m_recordRequest);
    case kMsgPoValue: return fixed(m_poRequest);
    case kMsgAnalysisRequest:
        if (size != kAnalysisRequestSize)
            return nullptr;
        // The port number is inside the payload, so a request is received into this common buffer
        // first and moved to its port by OnMessage.
        m_requestBuffer.assign(kAnalysisRequestSize, 0);
        return m_requestBuffer.data();
    case kMsgEvacuation: return fixed(m_evacuation);
    case kMsgStartPortsA: return fixed(m_flags8);
    case kMsgStartPortsB: return fixed(m_flags9);
    case kMsgDegasStart: return fixed(m_degasStart);
    case kMsgDegasChange: return fixed(m_degasChange);
    // The remaining commands share the port field; a payload of another size gets no buffer.
    default: return fixed(m_portByte);
    }
}

// Emptying the buffer makes its size differ from kAnalysisRequestSize, so a partly received
// request cannot be taken for a whole one.
void CSimulateOperation::OnReceiveAbandoned(std::uint8_t id, void* buffer, std::uint32_t size)
{
    if (buffer == m_requestBuffer.data())
        m_requestBuffer.clear();
}

// Send gets a pointer into the stored vector, so the payload has to outlive this call. Moving a
// vector keeps its heap block, which is why the address stays the same if m_replies relocates its
// elements.
void CSimulateOperation::SendReply(std::uint8_t id, std::vector<std::uint8_t> payload)
{
    m_replies.push_back(std::move(payload));
    const std::vector<std::uint8_t>& r = m_replies.back();
    Send(id, r.data(), static_cast<std::uint32_t>(r.size()));
}

void CSimulateOperation::OnMessageSent(std::uint8_t id, const void* data, std::uint32_t size)
{
    // A reply is found by its address, not its id, as several replies with one id may be waiting.
    // The status is sent from m_statusOut and matches nothing here. Erasing invalidates the
    // iterator, hence the immediate return.
    for (auto it = m_replies.begin(); it != m_replies.end(); ++it) {
        if (it->data() == data) {
            m_replies.erase(it);
            return;
        }
    }
}

// A reply that could not be sent is released in the same way and is not tried again here.
void CSimulateOperation::OnMessageNotSent(std::uint8_t id, const void* data, std::uint32_t size)
{
    OnMessageSent(id, data, size);
}

// Runs the action on one port, or for kAllPorts on the members of the group only; ports started
// singly are left out. Any other number does nothing.
template <typename F>
void CSimulateOperation::ForPortOrGroup(int port, F&& action)
{
    if (port >= 0 && port < kPorts) {
        action(port);
    } else if (port == kAllPorts) {
        for (int p = 0; p < kPorts; ++p) {
            if (m_ports[p].group)
                action(p);
        }
    }
}

void CSimulateOperation::OnMessage(std::uint8_t id, void* buffer, std::uint32_t size)
{
    const std::uint8_t* in = static_cast<const std::uint8_t*>(buffer);
    auto fixedOk = [&](const auto& field) { return in == field.data() && size == field.size(); };
    // Stays -1 unless the payload really arrived in the port field, and -1 fails the range checks
    // of the port commands below.
    const int port = fixedOk(m_portByte) ? m_portByte[0] : -1;

    switch (id) {
    case kMsgStatusRequest:
        Step();
        break;
    case kMsgDataRecord:
    case kMsgPoValue: {
        const auto& req = id == kMsgDataRecord ? m_recordRequest : m_poRequest;
        if (!fixedOk(req))
            break;
        const int index = wire::U16(req.data(), 0);
        const int p = req[2];
        // Both values come from the host and are used to index the tables, so they are checked
        // before any copy. The index is held against the capacity, not against the number of
        // points measured so far.
        if (p >= kPorts || index >= kMaxRecords)
            break;
        if (id == kMsgDataRecord) {
            std::vector<std::uint8_t> reply(kReplyRecordSize, 0);
            wire::Put<std::uint16_t>(reply.data(), 0, static_cast<std::uint16_t>(index));
            reply[kReplyRecordPort] = static_cast<std::uint8_t>(p);
            std::memcpy(reply.data() + kReplyBody,
                        m_ports[p].table.data() + kReplyBody + kDataRecordSize * static_cast<std::size_t>(index),
                        kDataRecordSize);
            SendReply(kMsgReplyRecord, std::move(reply));
        } else {
            std::vector<std::uint8_t> reply(kReplyPoValueSize, 0);
            wire::Put<std::uint16_t>(reply.data(), 0, static_cast<std::uint16_t>(index));
            reply[kReplyRecordPort] = static_cast<std::uint8_t>(p);
            std::memcpy(reply.data() + kReplyBody,
                        m_ports[p].poTable.data() + kReplyBody + kPoRecordSize * static_cast<std::size_t>(index),
                        kPoRecordSize);
            SendReply(kMsgReplyPoValue, std::move(reply));
        }
        break;
    }
    case kMsgDataTable:
        // The reply is a copy of the whole table, so points added while it is on its way do not
        // alter it.
        if (port >= 0 && port < kPorts)
            SendReply(kMsgReplyTable, std::vector<std::uint8_t>(m_ports[port].table.begin(), m_ports[port].table.end()));
        break;
    case kMsgPoTable:
        if (port >= 0 && port < kPorts)
            SendReply(kMsgReplyPoTable,
                      std::vector<std::uint8_t>(m_ports[port].poTable.begin(), m_ports[port].poTable.end()));
        break;
    case kMsgAnalysisRequest: {
        std::vector<std::uint8_t> request;
        // Swapping keeps the heap address, so the comparison with the received pointer still
        // works, and it leaves the common buffer empty whether or not the request is accepted. The
        // request is only stored; starting the port is a separate command.
        request.swap(m_requestBuffer);
        if (request.size() != kAnalysisRequestSize || in != request.data() || size != kAnalysisRequestSize)
            break;
        const int p = request[kReqPort];
        if (p < kPorts)
            m_ports[p].request = std::move(request);
        break;
    }
    case kMsgStartPort:
        if (port >= 0 && port < kPorts)
            StartPort(port);
        break;
    case kMsgStartPortsA:
    case kMsgStartPortsB: {
        const auto& flags = id == kMsgStartPortsA ? m_flags8 : m_flags9;
        if (!fixedOk(flags))
            break;
        for (int p = 0; p < kPorts; ++p) {
            if (flags[static_cast<std::size_t>(p)] == 0)
                continue;
            // Both commands start the flagged ports, but the second also puts them in the group.
            // Membership makes them answer to kAllPorts and measure one after another in Step.
            if (id == kMsgStartPortsA)
                m_ports[p].started = true;
            else
                m_ports[p].group = true;
            StartPort(p);
        }
        break;
    }
    case kMsgEvacuation: {
        if (!fixedOk(m_evacuation))
            break;
        const int p = m_evacuation[12];
        if (p >= kPorts)
            break;
        std::uint8_t* b = Block(p);
        // An evacuation needs no analysis request: the text number sends StepPort into its
        // evacuation branch, and running with run state 1 makes Step visit the port.
        m_ports[p].evacuating = true;
        m_ports[p].running = true;
        wire::Put<std::uint16_t>(b, kBTextNumber, m_evacuation[14] != 0 ? kTextEvacuatingAlt : kTextEvacuating);
        b[kBPhase] = 2;
        Counters(p)[kCRunState] = 1;
        b[kBProgressFlag] = 0;
        wire::Put<float>(b, kBTextValues, wire::F32(m_evacuation.data(), 0));
        wire::Put<float>(b, kBTextValues + 4, wire::F32(m_evacuation.data(), 4));
        // StepPort lowers the third value by 2 * first + 2 per step until it is below the second.
        // With 5 and 5 that is 12 per step, so the evacuation ends on step 29, at 350 - 348 = 2.
        wire::Put<float>(b, kBTextValues + 8, 350.0f);
        wire::Put<float>(b, kBTextValues + 12, 350.0f);
        break;
    }
    case kMsgStopPort:
        ForPortOrGroup(port, [this](int p) { StopPort(p); });
        // The group is dissolved only after the loop, since ForPortOrGroup selects the ports to
        // stop by that same flag.
        if (port == kAllPorts) {
            for (SPort& sp : m_ports)
                sp.group = false;
        }
        break;
    case kMsgSuspendPort:
        ForPortOrGroup(port, [this](int p) { SuspendPort(p, true); });
        break;
    case kMsgResumePort:
        ForPortOrGroup(port, [this](int p) { SuspendPort(p, false); });
        break;
    case kMsgAbortPort:
        ForPortOrGroup(port, [this](int p) { AbortPort(p); });
        break;
    case kMsgDataComplete:
        if (port >= 0 && port < kPorts)
            CompletePort(port);
        break;
    case kMsgDegasStart: {
        if (!fixedOk(m_degasStart))
            break;
        const int count = std::min<int>(m_degasStart[0], kDegasPorts);
        for (int k = 0; k < count; ++k) {
            const int d = m_degasStart[8 + static_cast<std::size_t>(k)];
            // The k-th program belongs to the k-th listed port, so an invalid port number skips
            // its program without shifting those after it.
            if (d < kDegasPorts)
                m_degas[d]->Start(m_degasStart.data() + 24 + kDegasProgramSize * static_cast<std::size_t>(k));
        }
        break;
    }
    case kMsgDegasChange: {
        if (!fixedOk(m_degasChange))
            break;
        const int count = std::min<int>(m_degasChange[7], kDegasPorts);
        for (int k = 0; k < count; ++k) {
            const int d = m_degasChange[8 + static_cast<std::size_t>(k)];
            if (d < kDegasPorts)
                m_degas[d]->Evacuate(wire::F32(m_degasChange.data(), 20), wire::U16(m_degasChange.data(), 24),
                                     wire::U16(m_degasChange.data(), 26));
        }
        break;
    }
    case kMsgDegasCancel:
    case kMsgDegasAcknowledge:
    case kMsgDegasSkip:
    case kMsgDegasSuspend: {
        // Here the port byte counts degas ports, so its limit is kDegasPorts rather than kPorts.
        if (port < 0 || port >= kDegasPorts)
            break;
        CSimDegasPort& d = *m_degas[port];
        if (id == kMsgDegasCancel)
            d.Cancel();
        else if (id == kMsgDegasAcknowledge)
            d.Acknowledge();
        else if (id == kMsgDegasSkip)
            d.Skip();
        else
            d.Suspend();
        break;
    }
    default:
        break;
    }
}

// ---- port commands -------------------------------------------------------

void CSimulateOperation::StartPort(int p)
{
    Block(p)[kBPhase] = 2;
    Counters(p)[kCRunState] = 1;
    m_ports[p].running = true;
    m_ports[p].evacuating = false;
    m_ports[p].startMs = os::GetClock().NowMs();
    if (m_portStartLog)
        m_portStartLog(p);
}

// The measured records stay readable after a stop; CompletePort is what clears them.
void CSimulateOperation::StopPort(int p)
{
    std::uint8_t* b = Block(p);
    b[kBPhase] = 3;
    b[kBPhaseValue] = 100;
    wire::Put<std::uint16_t>(b, kBTextNumber, 0);
    Counters(p)[kCRunState] = 2;
    m_ports[p].running = false;
    m_ports[p].evacuating = false;
}

// Serves both suspend and resume. The running flag is not touched: Step passes over the port while
// kCSuspended is set and picks it up at the same point once it is cleared.
void CSimulateOperation::SuspendPort(int p, bool suspend)
{
    Block(p)[kBPhase] = 2;
    Block(p)[kBPhaseFlag] = suspend ? 1 : 0;
    Counters(p)[kCRunState] = 1;
    Counters(p)[kCSuspended] = suspend ? 1 : 0;
}

void CSimulateOperation::AbortPort(int p)
{
    m_ports[p].evacuating = false;
    std::uint8_t* c = Counters(p);
    // An idle (0) or already aborted (3) port keeps its state. For the others, run state 3 is
    // enough to halt the measurement, since Step advances only ports in state 1.
    if (c[kCRunState] == 0 || c[kCRunState] == 3)
        return;
    Block(p)[kBPhase] = 3;
    wire::Put<std::uint16_t>(Block(p), kBTextNumber, 0);
    c[kCRunState] = 3;
    c[kCSuspended] = 0;
}

void CSimulateOperation::CompletePort(int p)
{
    std::uint8_t* c = Counters(p);
    std::uint8_t* b = Block(p);
    b[kBPhase] = 0;
    if (c[kCRunState] == 2 || c[kCRunState] == 3)
        c[kCRunState] = 0;
    SPort& sp = m_ports[p];
    sp.evacuating = false;
    sp.running = false;
    sp.started = false;
    // The port is free: its counters, tables and shown values start over.
    std::memset(c + 1, 0, 32 - 1);
    ShowIdle(p);
    // Zeroing the table also zeroes the point count held in it, which makes StepPort begin at the
    // first point again. The port numbers are wiped too and must be written back.
    sp.table.fill(0);
    sp.poTable.fill(0);
    sp.table[kReplyTablePort] = static_cast<std::uint8_t>(p);
    sp.poTable[kReplyPoTablePort] = static_cast<std::uint8_t>(p);
}

// ---- simulation step -----------------------------------------------------

void CSimulateOperation::Step()
{
    for (int d = 0; d < kDegasPorts; ++d) {
        const SDegasStatusEntry entry = m_degas[d]->Step();
        std::uint8_t* e = m_status.data() + Degas(d);
        for (int i = 0; i < 4; ++i)
            wire::Put<float>(e, kDValues + 4 * static_cast<std::size_t>(i), entry.values[i]);
        e[kDCode] = static_cast<std::uint8_t>(entry.state);
    }
    m_statusOut = m_status;
    Send(kMsgStatus, m_statusOut.data(), kStatusSize);
    for (int p = 0; p < kPorts; ++p) {
        const SPort& sp = m_ports[p];
        if (!sp.running || Counters(p)[kCSuspended] != 0 || Counters(p)[kCRunState] != 1)
            continue;
        // A group port that has reached its points returns false and holds back all
        // higher-numbered ports for this step. When it finishes, its run state becomes 2, Step
        // passes over it, and the next port gets its turn.
        if (!StepPort(p))
            break;
    }
}

// Does one piece of work per call and returns whether Step may go on to the next port. With
// measured free spaces and Po mode 4, four calls fill the two free spaces, the Po table and the
// single Po value, and the fifth records the first point. Evacuation is handled first because it
// needs no analysis request.
bool CSimulateOperation::StepPort(int p)
{
    SPort& sp = m_ports[p];
    std::uint8_t* c = Counters(p);
    std::uint8_t* b = Block(p);

    const std::uint16_t text = wire::U16(b, kBTextNumber);
    if (text == kTextEvacuating || text == kTextEvacuatingAlt) {
        // The text is left over from an evacuation that another command ended, so it is removed
        // before normal work resumes.
        if (!sp.evacuating) {
            wire::Put<std::uint16_t>(b, kBTextNumber, 0);
            return true;
        }
        const float first = wire::F32(b, kBTextValues);
        const float second = wire::F32(b, kBTextValues + 4);
        const float third = wire::F32(b, kBTextValues + 8) - (2.0f * first + 2.0f);
        wire::Put<float>(b, kBTextValues + 8, third);
        if (third < second) {
            sp.evacuating = false;
            b[kBPhase] = 3;
            c[kCRunState] = 2;
            wire::Put<std::uint16_t>(b, kBTextNumber, 0);
            wire::Put<std::uint16_t>(b, kBTime, 0);
            b[kBProgressFlag] = 1;
            wire::Put<std::uint16_t>(b, kBProgress1, 0);
            wire::Put<std::uint16_t>(b, kBProgress2, 0);
        }
        return true;
    }

    if (sp.request.size() != kAnalysisRequestSize)
        return true;   // started without an analysis request: nothing to measure
    const std::uint8_t* req = sp.request.data();

    // A stored zero means not yet measured, so each free space is written once and takes a step of
    // its own.
    if (req[kReqFreeSpace] != 0) {
        if (wire::F32(c, kCValueA) == 0.0f) {
            wire::Put<float>(c, kCValueA, MeasuredAmbientFreeSpace(p));
            wire::Put<std::uint16_t>(c, kCQualA, static_cast<std::uint16_t>(p + 5));
            return true;
        }
        if (wire::F32(c, kCValueB) == 0.0f) {
            wire::Put<float>(c, kCValueB, MeasuredAnalysisFreeSpace(p));
            wire::Put<std::uint16_t>(c, kCQualB, static_cast<std::uint16_t>(p + 10));
            return true;
        }
    }

    const int mode = req[kReqPoMode];
    if ((mode == 0 || mode == 4) && wire::U16(c, kCPoCount) == 0) {
        std::uint8_t* po = sp.poTable.data();
        std::int32_t last = 0;
        // Ten readings 60 apart, shifted by the port number: port 2 gets pressures 752 to 761 at
        // times 32 to 572, and 572 is kept as the last time.
        for (int j = 0; j < 10; ++j) {
            last = j * 60 + 30 + p;
            EncodePoValue(SPoValue{static_cast<float>(j + p + 750), last},
                          po + kReplyBody + kPoRecordSize * static_cast<std::size_t>(j));
        }
        wire::Put<std::uint16_t>(po, 0, 10);
        wire::Put<std::uint16_t>(c, kCPoCount, 10);
        wire::Put<std::uint16_t>(c, kCLastPoInt, static_cast<std::uint16_t>(last));
        return true;
    }
    if ((mode == 3 || mode == 4) && wire::F32(c, kCPo) == 0.0f) {
        wire::Put<float>(c, kCPo, 750.0f);
        wire::Put<std::uint16_t>(c, kCQualPo, static_cast<std::uint16_t>(p + 5));
        return true;
    }

    const bool second = req[kReqSecondForm] != 0;
    const std::uint32_t requested = second ? wire::U16(req, kReqPointCount2) : wire::U32(req, kReqPointCount1);
    // The cap keeps every write below inside the table, however many points the host asks for.
    const int points = static_cast<int>(std::min<std::uint32_t>(requested, kMaxRecords));
    std::uint8_t* table = sp.table.data();
    int count = wire::U16(table, 2);
    const std::int64_t now = os::GetClock().NowMs();
    // The first point comes at once; each further one waits for the interval.
    if (count > 0 && count < points && now - sp.lastPointMs < m_pointIntervalMs)
        return !sp.group;
    if (count < points) {
        sp.lastPointMs = now;
        const int i = count;
        count += 1;
        // The host writes the number of adsorption targets at 12222 (the
        // targets before the first fall in pressure): every rising target is
        // an adsorption point, the top one included. Reading it as that count
        // plus one made the last point of an adsorption-only run the first
        // of a desorption branch, which the BET range then never saw.
        const int ads = second ? static_cast<int>(wire::U16(req, kReqAdsCount2)) : wire::U16(req, kReqAdsCount1);
        const std::uint16_t ads16 = static_cast<std::uint16_t>(std::clamp(ads, 0, kMaxRecords));
        wire::Put<std::uint16_t>(table, 0, ads16);
        wire::Put<std::uint16_t>(table, 2, static_cast<std::uint16_t>(count));
        SDataRecord record;
        // The request holds relative pressures: 0.1 on port 2 becomes 0.1 * 760 + 2 = 78 mmHg.
        record.pressure = wire::F32(req, kReqPressures + 4 * static_cast<std::size_t>(i)) * 760.0f +
                          static_cast<float>(p);
        double ambient = 0.0, analysis = 0.0;
        FreeSpacesInUse(req, p, ambient, analysis);
        record.quantity = DosedQuantity(record.pressure, p, ambient, analysis);
        // Integer arithmetic: the fourth point has count 4 and i 3, so port 0 gets 600 / 4 * 3 +
        // 40 = 490. As count was already raised, it is at least 1 and the division is defined.
        record.elapsed = static_cast<std::uint32_t>((600 / count) * i + p + 40);
        record.kind = 1;
        // Written with the host's own layout (OperationReplies.h).
        EncodeDataRecord(record, table + kReplyBody + kDataRecordSize * static_cast<std::size_t>(i));
        const float pressure = record.pressure;
        wire::Put<std::uint16_t>(c, kCRecordCount, static_cast<std::uint16_t>(count));
        wire::Put<std::uint16_t>(c, kCAdsCount, ads16);
        // The status shows the quantity adsorbed per gram, as the host
        // reduces the record: the dose also fills the free space, which the
        // quantity adsorbed leaves out (showing the dose read some 20 %
        // above the point the file and the live graph hold).
        const float mass = wire::F32(req, kReqMass);
        const double adsorbed = HeldQuantity(pressure, p) / (mass > 0.0f ? static_cast<double>(mass) : 1.0);
        ShowPoint(p, count, points, pressure, static_cast<float>(adsorbed), now);
    }
    // A request for no points also ends here. The running flag stays set, but run state 2 keeps
    // Step from calling again.
    if (count >= points) {
        b[kBPhase] = 3;
        c[kCRunState] = 2;
    }
    return !sp.group;
}

// The status block of a measuring port: in the analysis phase (the status
// views' fourth box; the phase before it is the Po measurement), the points
// so far of the points requested, the last point (its relative pressure
// against the port's Po reading) and the whole seconds since the port started.
void CSimulateOperation::ShowPoint(int p, int count, int points, float pressure, float quantity, std::int64_t now)
{
    std::uint8_t* b = Block(p);
    b[kBPhase] = 3;
    b[kBProgressFlag] = 1;
    wire::Put<std::uint16_t>(b, kBProgress1, static_cast<std::uint16_t>(count));
    wire::Put<std::uint16_t>(b, kBProgress2, static_cast<std::uint16_t>(points));
    // Whole percent, rounded down: 7 of 40 points shows 17. StepPort never passes a count above
    // the points, so the value fits the byte.
    b[kBPhaseValue] = static_cast<std::uint8_t>(points > 0 ? count * 100 / points : 0);
    b[kBValidFlag] = 1;
    wire::Put<double>(b, kBPressure, pressure);
    wire::Put<double>(b, kBPressure2, pressure / kPortPoMmHg);
    wire::Put<double>(b, kBQuantity, quantity);
    // The field has 16 bits, so the time stops at 65535 seconds, a little over 18 hours, instead
    // of wrapping; a clock set back shows 0.
    const std::int64_t seconds = std::clamp<std::int64_t>((now - m_ports[p].startMs) / 1000, 0, 0xFFFF);
    wire::Put<std::uint16_t>(b, kBTime, static_cast<std::uint16_t>(seconds));
}
