/*
 * Runs the host's end of the operation channel. A status is compared in ParseStatus with m_image,
 * the previous one; the image is then replaced and the codes of the changed items are fired, which
 * DispatchStatusItem turns into observer calls. The same dispatch replays the current state to a
 * new observer. Data requests note their requester in m_unanswered, by kind and port, before they
 * are sent; the matching reply takes the entry out, is decoded and goes to that requester alone.
 * Entries still waiting at a link reset are sent again, while commands are not.
 */
#include "link/CCommOperation.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "foundation/CFormat.h"
#include "link/CScrLogHooks.h"
#include "link/LinkLog.h"
#include "link/WireBytes.h"

using namespace oprec;

namespace {

constexpr int kTextNoRequester = 44020;
// m_unanswered is indexed by request id minus kMsgDataRecord when asking and by reply id minus
// kMsgReplyRecord when answering. Were these distances to differ, a reply would reach the
// requester of another kind.
static_assert(kMsgPoTable - kMsgDataRecord == 3 && kMsgReplyPoTable - kMsgReplyRecord == 3 &&
                  kMsgReplyTable - kMsgReplyRecord == kMsgDataTable - kMsgDataRecord,
              "a reply's kind is its request's");

// The one-byte payloads of the port and degas-port commands point into these.
const std::uint8_t kPortBytes[7] = {0, 1, 2, 3, 4, 5, 6};
const std::uint8_t kDegasPortBytes[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

// Zero stands for an id that is not a data reply; GetReceiveBuffer and OnMessage both rely on that
// to turn such ids away.
std::size_t ExpectedReplySize(std::uint8_t id)
{
    switch (id) {
    case kMsgReplyRecord: return kReplyRecordSize;
    case kMsgReplyTable: return kReplyTableSize;
    case kMsgReplyPoValue: return kReplyPoValueSize;
    case kMsgReplyPoTable: return kReplyPoTableSize;
    default: return 0;
    }
}

// Takes 16 bytes from p, so the caller has to pass the start of the four values.
void ReadFloats4(const std::uint8_t* p, float out[4])
{
    for (int i = 0; i < 4; ++i)
        out[i] = wire::F32(p, 4 * static_cast<std::size_t>(i));
}

} // namespace

CCommOperation::CCommOperation(CCommDataLink& link, CLinkConfigPtr config)
    : CCommOperationBase(link), m_config(std::move(config))
{
    // With a default configuration in place of a null one, the later calls through m_config need
    // no check.
    if (!m_config)
        m_config = std::make_shared<CLinkConfig>();
    // The count bounds the loops over the per-port arrays, so a configured value outside 0..kPorts
    // must not get through.
    m_numPorts = std::clamp(m_config->GetNumPorts(), 0, kPorts);
}

CCommOperation::~CCommOperation()
{
    for (int i = 0; i < m_observers.Count(); ++i)
        m_observers.At(i)->ChannelGone();
    m_observers.Clear();
}

template <typename F>
void CCommOperation::ForEachObserver(F&& call)
{
    m_observers.ForEach(std::forward<F>(call));
}

bool CCommOperation::AddObserver(CCommOperationNotify* observer)
{
    if (!observer || m_observers.IsFull())
        return false;
    // An observer already listed gets no second replay, unlike a sink of the manual channel.
    if (m_observers.Contains(observer))
        return true;
    // Listed before the replay, so that an observer leaving from inside a callback is found and
    // removed by RemoveObserver.
    m_observers.Append(observer);
    CCommOperationNotify* const previous = m_attaching;
    m_attaching = observer;
    // RemoveObserver clears m_attaching when this observer leaves, which stops the replay before
    // the next call to it. Before the first status the replayed values come from the zeroed image.
    for (int code = 0; code < kItemCount && m_attaching == observer; ++code)
        DispatchStatusItem(observer, code);
    // False tells the caller that the observer left during its own replay, and perhaps no longer
    // exists.
    const bool stillHere = m_attaching == observer;
    // A registration made from inside another observer's replay hands the marker back, so the
    // outer loop can go on.
    m_attaching = previous == observer ? nullptr : previous;
    return stillHere;
}

void CCommOperation::RemoveObserver(CCommOperationNotify* observer)
{
    // Drops this observer's requests of all kinds and ports; otherwise a late reply would be
    // delivered to it, or a link reset would ask again for it.
    for (auto& kind : m_unanswered)
        for (SUnanswered& request : kind)
            if (request.requester == observer)
                request = SUnanswered{};
    m_observers.Remove(observer);
    if (m_attaching == observer)
        m_attaching = nullptr;
}

void CCommOperation::FireItem(int code)
{
    ForEachObserver([&](CCommOperationNotify* o) { DispatchStatusItem(o, code); });
}

CCommOperationNotify* CCommOperation::TakeRequester(std::uint8_t replyId, int port)
{
    // The row is the kind, so kMsgReplyPoTable lies in row 3. Callers have checked the port
    // against kPorts before it is used as an index.
    SUnanswered& request = m_unanswered[replyId - kMsgReplyRecord][port];
    CCommOperationNotify* requester = request.requester;
    // Emptied before the caller delivers the reply, so a new request made from inside the callback
    // keeps its entry.
    request = SUnanswered{};
    // Nobody asked, the requester left, or the answer came twice (a request
    // sent again at a link reset may be answered both times): the reply is
    // dropped, and the log says so.
    if (!requester)
        linklog::LogText((CFormat(CStr(kTextNoRequester)) % unsigned(replyId) % unsigned(port)).StrUtf8());
    return requester;
}

void CCommOperation::OnLinkReset()
{
    // The base goes first, since it gives back what is still queued; sent earlier, the repeated
    // requests would be given back with the rest.
    CCommOperationBase::OnLinkReset();
    // A data request the analyzer may have taken and answered is lost with
    // its answer when the link resets (the answer's frames are dropped while
    // the numbering is agreed again). Data requests only read, so each one
    // still waiting for its answer is sent again; queued while the
    // connection is down, it is given back at the reset that brings the link
    // up, and sent again from there.
    for (int port = 0; port < kPorts; ++port)
        for (const auto& kind : m_unanswered) {
            const SUnanswered& u = kind[port];
            // A request made without a requester is not repeated, as nobody would receive the
            // answer. The data pointer leads to a static port byte or a block of this channel, so
            // it still holds the request.
            if (u.waiting && u.requester)
                Send(u.id, u.data, u.size);
        }
}

bool CCommOperation::HoldsIndex(int port, int index, std::size_t countField) const
{
    // Answers from the last status, so it says no while that status is not current, whatever the
    // counters show.
    if (!IsStatusCurrent() || port < 0 || port >= kPorts || index < 0)
        return false;
    const std::uint8_t* c = m_image.data() + Counters(port);
    // The port must be in a non-zero run state, and the count is exclusive: with 5 records,
    // indexes 0 to 4 are held and 5 is not.
    return static_cast<std::int8_t>(c[kCRunState]) != 0 && index < wire::U16(c, countField);
}

bool CCommOperation::HoldsRecord(int port, int index) const
{
    return HoldsIndex(port, index, kCRecordCount);
}

bool CCommOperation::HoldsPoValue(int port, int index) const
{
    return HoldsIndex(port, index, kCPoCount);
}

// ---- requests and commands -------------------------------------------------

void CCommOperation::RequestRecord(std::uint8_t id, RequestBlock (&blocks)[oprec::kPorts], int port, int index,
                                   CCommOperationNotify* requester)
{
    // An index or port out of range is dropped without a word to the requester, so a caller must
    // not wait for an answer in that case.
    if (port < 0 || port >= kPorts || index < 0 || index >= kMaxRecords)
        return;
    // One block per kind and port, owned by the channel, so that it lasts until it is sent and can
    // be sent again after a reset. A second request of the same kind for the port replaces both
    // the block and the requester.
    RequestBlock& block = blocks[port];
    block.fill(0);
    // Index in bytes 0 and 1, port in byte 2, the rest zero.
    wire::Put<std::uint16_t>(block.data(), 0, static_cast<std::uint16_t>(index));
    block[2] = static_cast<std::uint8_t>(port);
    // Recorded before Send, so the reply cannot come in without its entry.
    m_unanswered[id - kMsgDataRecord][port] = SUnanswered{requester, true, id, block.data(),
                                                          static_cast<std::uint32_t>(block.size())};
    Send(id, block.data(), static_cast<std::uint32_t>(block.size()));
}

void CCommOperation::RequestTable(std::uint8_t id, int port, CCommOperationNotify* requester)
{
    if (port < 0 || port >= kPorts)
        return;
    // The payload is a static byte whose value equals the port, so it needs no copy and remains
    // usable for a repeat at a reset.
    m_unanswered[id - kMsgDataRecord][port] = SUnanswered{requester, true, id, &kPortBytes[port], 1};
    Send(id, &kPortBytes[port], 1);
}

void CCommOperation::RequestDataRecord(int port, int index, CCommOperationNotify* requester)
{
    RequestRecord(kMsgDataRecord, m_recordRequest, port, index, requester);
}

void CCommOperation::RequestDataTable(int port, CCommOperationNotify* requester)
{
    RequestTable(kMsgDataTable, port, requester);
}

void CCommOperation::RequestPoValue(int port, int index, CCommOperationNotify* requester)
{
    RequestRecord(kMsgPoValue, m_poRequest, port, index, requester);
}

void CCommOperation::RequestPoTable(int port, CCommOperationNotify* requester)
{
    RequestTable(kMsgPoTable, port, requester);
}

void CCommOperation::SendCopy(std::uint8_t id, const std::uint8_t* block, std::size_t size)
{
    if (!block)
        return;
    // The caller's block may vanish as soon as this returns, so a copy is sent and kept until the
    // transport reports the message sent or given back. The caller must provide at least size
    // bytes.
    const std::vector<std::uint8_t>& copy = m_copies.Keep(std::vector<std::uint8_t>(block, block + size));
    Send(id, copy.data(), static_cast<std::uint32_t>(copy.size()));
}

void CCommOperation::SendAnalysisRequest(const std::uint8_t* block) { SendCopy(kMsgAnalysisRequest, block, kAnalysisRequestSize); }
void CCommOperation::SendEvacuation(const std::uint8_t* block) { SendCopy(kMsgEvacuation, block, kEvacuationSize); }
// A start (count at 0) and an evacuation (count at 7) list their positions
// from byte 8 on: a listed position runs anew, no cancel stands for it.
void CCommOperation::SendDegasStart(const std::uint8_t* block)
{
    SendCopy(kMsgDegasStart, block, kDegasStartSize);
    // With a null block nothing was sent, so the cancel marks stay as they are.
    if (block)
        ForgetDegasCancels(block + 8, block[0]);
}

void CCommOperation::SendDegasEvacuation(const std::uint8_t* block)
{
    SendCopy(kMsgDegasChange, block, kDegasChangeSize);
    if (block)
        ForgetDegasCancels(block + 8, block[7]);
}

void CCommOperation::ForgetDegasCancels(const std::uint8_t* positions, std::size_t count)
{
    // The count comes from a byte of the block and may be as high as 255; it is cut to kDegasPorts
    // so that no more entries than that are read, and entries that name no degas port are skipped.
    for (std::size_t k = 0; k < std::min<std::size_t>(count, kDegasPorts); ++k)
        if (positions[k] < kDegasPorts)
            m_degasCancelled[positions[k]] = false;
}

void CCommOperation::SendStartFlags(std::uint8_t id, std::array<std::uint8_t, 6>& block, const std::uint8_t* flags)
{
    // Clearing first leaves zeros for ports the instrument does not have, as m_numPorts flags are
    // copied. A null pointer sends the all-zero block.
    block.fill(0);
    if (flags)
        std::memcpy(block.data(), flags, static_cast<std::size_t>(m_numPorts));
    Send(id, block.data(), static_cast<std::uint32_t>(block.size()));
}

void CCommOperation::SendStartPortsA(const std::uint8_t* flags) { SendStartFlags(kMsgStartPortsA, m_startA, flags); }
void CCommOperation::SendStartPortsB(const std::uint8_t* flags) { SendStartFlags(kMsgStartPortsB, m_startB, flags); }

void CCommOperation::SendPortByte(std::uint8_t id, int port, int limit)
{
    // The limit is inclusive, and it also selects the table below: kAllPorts for port commands,
    // the last degas port for degas commands.
    if (port < 0 || port > limit)
        return;
    Send(id, limit == kAllPorts ? &kPortBytes[port] : &kDegasPortBytes[port], 1);
}

// These port commands accept kAllPorts as well as a single port, which the data requests do not.
void CCommOperation::SendStartPort(int port) { SendPortByte(kMsgStartPort, port, kAllPorts); }
void CCommOperation::SendStopPort(int port) { SendPortByte(kMsgStopPort, port, kAllPorts); }
void CCommOperation::SendSuspendPort(int port) { SendPortByte(kMsgSuspendPort, port, kAllPorts); }
void CCommOperation::SendResumePort(int port) { SendPortByte(kMsgResumePort, port, kAllPorts); }
void CCommOperation::SendAbortPort(int port) { SendPortByte(kMsgAbortPort, port, kAllPorts); }
void CCommOperation::SendDataComplete(int port) { SendPortByte(kMsgDataComplete, port, kAllPorts); }
void CCommOperation::SendDegasCancel(int d)
{
    if (d < 0 || d >= kDegasPorts)
        return;
    // Stays set until a start or an evacuation lists the position again; WasDegasCancelled reads
    // it.
    m_degasCancelled[static_cast<std::size_t>(d)] = true;
    SendPortByte(kMsgDegasCancel, d, kDegasPorts - 1);
}

bool CCommOperation::WasDegasCancelled(int d) const
{
    return d >= 0 && d < kDegasPorts && m_degasCancelled[static_cast<std::size_t>(d)];
}

void CCommOperation::SendDegasAcknowledge(int d) { SendPortByte(kMsgDegasAcknowledge, d, kDegasPorts - 1); }
void CCommOperation::SendDegasSkip(int d) { SendPortByte(kMsgDegasSkip, d, kDegasPorts - 1); }
void CCommOperation::SendDegasCommand20(int d) { SendPortByte(kMsgDegasSuspend, d, kDegasPorts - 1); }

// ---- texts and log targets ---------------------------------------------------

void CCommOperation::StorePortSample(int port, const CStr& sample, const CStr& second, std::uint8_t flag,
                                     bool clearStatusText)
{
    if (port < 0 || port >= kPorts)
        return;
    m_ports[port].sample = sample;
    m_ports[port].second = second;
    m_ports[port].flag = flag;
    m_ports[port].clearStatusText = clearStatusText;
    // The values are stored first because the dispatch reads them from m_ports. A port from
    // m_numPorts up to kPorts is stored but reaches no observer.
    FireItem(kItemSample + port);
}

void CCommOperation::SetPortSample(int port, const CStr& sample, const CStr& second, std::uint8_t flag)
{
    // The last argument is the one difference from UpdatePortSample. It is stored with the texts,
    // so an observer added later receives it too.
    StorePortSample(port, sample, second, flag, true);
}

void CCommOperation::UpdatePortSample(int port, const CStr& sample, const CStr& second, std::uint8_t flag)
{
    StorePortSample(port, sample, second, flag, false);
}

void CCommOperation::MarkPort(int port)
{
    if (port >= 0 && port < kPorts)
        FireItem(kItemMarked + port);
}

void CCommOperation::SetDegasPortTexts(int degasPort, const CStr& first, const CStr& second)
{
    if (degasPort < 0 || degasPort >= kDegasPorts)
        return;
    m_degas[degasPort].first = first;
    m_degas[degasPort].second = second;
    // These texts have no item code, so they go straight to the observers instead of through
    // FireItem.
    ForEachObserver([&](CCommOperationNotify* o) { o->OnDegasPortTexts(degasPort, first, second); });
}

const CStr& CCommOperation::GetPortStatusText(int port) const
{
    // A static object, so that a reference can be returned for a port out of range.
    static const CStr empty;
    return port >= 0 && port < kPorts ? m_ports[port].statusText : empty;
}

const CStr& CCommOperation::GetDegasStatusText(int degasPort) const
{
    static const CStr empty;
    return degasPort >= 0 && degasPort < kDegasPorts ? m_degas[degasPort].statusText : empty;
}

void CCommOperation::SetAnalysisLogTarget(int index, std::int32_t value, const std::shared_ptr<CSampleLogBase>& owner)
{
    // Without a log object, or with an index outside 0..11, the call has no effect. The other
    // three target methods follow the same rule.
    if (m_analysisLog && index >= 0 && index < 12)
        m_analysisLog->SetTarget(index, value, owner);
}

void CCommOperation::SetDegasLogTarget(int index, std::int32_t value, const std::shared_ptr<CSampleLogBase>& owner)
{
    if (m_degasLog && index >= 0 && index < 12)
        m_degasLog->SetTarget(index, value, owner);
}

void CCommOperation::ClearAnalysisLogTarget(int index)
{
    if (m_analysisLog && index >= 0 && index < 12)
        m_analysisLog->ClearTarget(index);
}

void CCommOperation::ClearDegasLogTarget(int index)
{
    if (m_degasLog && index >= 0 && index < 12)
        m_degasLog->ClearTarget(index);
}

// ---- transport hooks -------------------------------------------------------

void* CCommOperation::GetReceiveBuffer(std::uint8_t id, std::uint32_t size)
{
    if (id == kMsgStatus)
        return size == kStatusSize ? m_receive.data() : nullptr;
    const std::size_t expected = ExpectedReplySize(id);
    if (expected == 0)
        return nullptr;
    if (size != expected) {
        // A reply whose length does not fit its layout cannot be read safely.
        linklog::LogText((CFormat(CStr(38102)) % unsigned(id) % size % unsigned(expected)).StrUtf8());
        return nullptr;
    }
    // Sized to the whole layout and zeroed, so the decoders can read at their fixed offsets.
    // OnMessage accepts a reply from this buffer alone.
    m_reply.assign(expected, 0);
    return m_reply.data();
}

void CCommOperation::OnReceiveAbandoned(std::uint8_t id, void* buffer, std::uint32_t size)
{
    // A status buffer is a fixed member and needs no clean-up; a reply buffer is emptied so that a
    // half-filled reply is not kept.
    if (buffer == m_reply.data())
        m_reply.clear();
}

void CCommOperation::OnMessageSent(std::uint8_t id, const void* data, std::uint32_t size)
{
    m_copies.Release(data);
}

void CCommOperation::OnMessageNotSent(std::uint8_t id, const void* data, std::uint32_t size)
{
    // A command given back is not repeated by OnLinkReset, so its copy has no further use.
    m_copies.Release(data);
}

void CCommOperation::OnMessage(std::uint8_t id, void* rawBuffer, std::uint32_t size)
{
    std::uint8_t* buffer = static_cast<std::uint8_t*>(rawBuffer);
    if (id == kMsgStatus) {
        if (buffer != m_receive.data() || size != kStatusSize)
            return;
        m_statusReceived = true;
        // Notes the link's reset count at which this status came in, so it can be told apart from
        // one received after a later reset.
        m_statusResets = GetLink().GetResetCount();
        // Observers hear of the arrival before the comparison, while m_image still holds the
        // status before this one.
        FireItem(kItemStatusReceived);
        ParseStatus(m_receive.data());
        return;
    }
    const std::size_t expected = ExpectedReplySize(id);
    if (expected == 0)
        return;
    // The reply is delivered from a buffer of our own, so a requester may
    // issue its next request (which reuses m_reply) from inside the callback.
    std::vector<std::uint8_t> reply;
    // Swapping moves the storage without moving its bytes, so buffer still equals reply.data()
    // below. It also leaves m_reply empty, even when the checks then reject the message.
    reply.swap(m_reply);
    if (!buffer || buffer != reply.data() || size != expected || reply.size() != expected)
        return;
    const std::uint8_t* p = reply.data();
    switch (id) {
    case kMsgReplyRecord: {
        const int port = p[kReplyRecordPort];
        // The port byte comes off the wire and would index m_unanswered, so it is checked first.
        if (port >= kPorts)
            return;
        if (CCommOperationNotify* r = TakeRequester(id, port))
            r->OnDataRecord(port, wire::U16(p, 0), DecodeDataRecord(p + kReplyBody));
        break;
    }
    case kMsgReplyTable: {
        const int port = p[kReplyTablePort];
        if (port >= kPorts)
            return;
        // The block holds 2000 records whatever its counts say: counts above
        // that are cut to what is there, and the table is still handed over.
        // The adsorption records are among the records present, so their
        // count never exceeds the record count.
        const unsigned adsorption = wire::U16(p, 0);
        const unsigned total = wire::U16(p, 2);
        const unsigned keptTotal = std::min<unsigned>(total, kMaxRecords);
        // Cut against the kept total, not the received one: 1500 adsorption records of 1200 in all
        // become 1200 of 1200, and 2100 of 2050 become 2000 of 2000. The kept values serve the log
        // line; the decoder gets the block as received.
        const unsigned keptAdsorption = std::min<unsigned>(adsorption, keptTotal);
        if (keptAdsorption != adsorption || keptTotal != total)
            linklog::LogText(
                (CFormat(CStr(38103)) % unsigned(port) % adsorption % total % keptAdsorption % keptTotal).StrUtf8());
        if (CCommOperationNotify* r = TakeRequester(id, port))
            r->OnDataTable(DecodeDataTable(p));
        break;
    }
    case kMsgReplyPoValue: {
        const int port = p[kReplyRecordPort];
        if (port >= kPorts)
            return;
        if (CCommOperationNotify* r = TakeRequester(id, port))
            r->OnPoValue(port, wire::U16(p, 0), DecodePoValue(p + kReplyBody));
        break;
    }
    case kMsgReplyPoTable: {
        const int port = p[kReplyPoTablePort];
        if (port >= kPorts)
            return;
        // As with the data table: the block holds 2000 values, a larger count
        // is cut to them and the requester still gets its answer.
        const unsigned count = wire::U16(p, 0);
        // As above, the result of the cut goes into the log, and DecodePoTable works on the
        // received block.
        if (count > kMaxRecords)
            linklog::LogText((CFormat(CStr(38104)) % unsigned(port) % count % unsigned(kMaxRecords)).StrUtf8());
        if (CCommOperationNotify* r = TakeRequester(id, port))
            r->OnPoTable(DecodePoTable(p));
        break;
    }
    default:
        break;
    }
}

// ---- status comparison -----------------------------------------------------

void CCommOperation::ParseStatus(const std::uint8_t* rec)
{
    bool marks[kItemCount] = {};
    const std::uint8_t* old = m_image.data();
    // The first status marks the numeric items even where they equal the zeroed image, so
    // observers learn that a zero is a real value and not the lack of a status.
    const bool first = !m_imageValid;

    for (int p = 0; p < m_numPorts; ++p) {
        const std::uint8_t* nc = rec + Counters(p);
        const std::uint8_t* oc = old + Counters(p);
        const std::uint8_t* nb = rec + Block(p);
        const std::uint8_t* ob = old + Block(p);
        auto u8d = [](const std::uint8_t* a, const std::uint8_t* b, std::size_t o) { return a[o] != b[o]; };
        auto u16d = [](const std::uint8_t* a, const std::uint8_t* b, std::size_t o) { return wire::U16(a, o) != wire::U16(b, o); };
        auto f32d = [](const std::uint8_t* a, const std::uint8_t* b, std::size_t o) { return wire::FloatDiffers(wire::F32(a, o), wire::F32(b, o)); };
        auto f64d = [](const std::uint8_t* a, const std::uint8_t* b, std::size_t o) { return wire::DoubleDiffers(wire::F64(a, o), wire::F64(b, o)); };
        auto flagd = [](const std::uint8_t* a, const std::uint8_t* b, std::size_t o) { return wire::FlagDiffers(a[o], b[o]); };

        marks[kItemRunState + p] = first || u8d(nc, oc, kCRunState) || flagd(nc, oc, kCSuspended);
        // A value and its qualifier word form one item, because the callback passes them together.
        marks[kItemPo + p] = first || f32d(nc, oc, kCPo) || u16d(nc, oc, kCQualPo);
        marks[kItemValueA + p] = first || f32d(nc, oc, kCValueA) || u16d(nc, oc, kCQualA);
        marks[kItemValueB + p] = first || f32d(nc, oc, kCValueB) || u16d(nc, oc, kCQualB);
        marks[kItemCounts + p] = first || u16d(nc, oc, kCRecordCount) || u16d(nc, oc, kCAdsCount) ||
                                 u16d(nc, oc, kCPoCount) || u16d(nc, oc, kCLastPoInt);
        marks[kItemPhase + p] = first || u8d(nb, ob, kBPhase) || flagd(nb, ob, kBPhaseFlag) || u8d(nb, ob, kBPhaseValue);
        marks[kItemProgress + p] = first || flagd(nb, ob, kBProgressFlag) || u16d(nb, ob, kBProgress1) ||
                                   u16d(nb, ob, kBProgress2);
        // One valid flag serves pressure, second pressure and quantity, and each of their
        // callbacks passes it on, so a change of the flag marks all three. The progress flag ties
        // progress and time together in the same way.
        marks[kItemPressure + p] = first || flagd(nb, ob, kBValidFlag) || f64d(nb, ob, kBPressure);
        marks[kItemPressure2 + p] = first || flagd(nb, ob, kBValidFlag) || f64d(nb, ob, kBPressure2);
        marks[kItemQuantity + p] = first || flagd(nb, ob, kBValidFlag) || f64d(nb, ob, kBQuantity);
        marks[kItemPoValue + p] = first || wire::FlagDiffers(wire::U32(nb, kBPoValid), wire::U32(ob, kBPoValid)) ||
                                  f64d(nb, ob, kBPo);
        marks[kItemTime + p] = first || flagd(nb, ob, kBProgressFlag) || u16d(nb, ob, kBTime);

        // Texts, prompts and the diagnostic value are compared with the
        // zeroed image on the first status too: only non-zero ones report.
        bool textChanged = u16d(nb, ob, kBTextNumber);
        for (int i = 0; i < 4 && !textChanged; ++i)
            textChanged = f32d(nb, ob, kBTextValues + 4 * static_cast<std::size_t>(i));
        if (textChanged) {
            float values[4];
            ReadFloats4(nb + kBTextValues, values);
            // Built once here and stored, so the callbacks, a later replay and GetPortStatusText
            // all give the same text.
            m_ports[p].statusText = m_config->BuildStatusText(wire::U16(nb, kBTextNumber), values);
            marks[kItemStatusText + p] = true;
        }
        // The prompt is marked by its flag alone; count and list are read from the image when it
        // is dispatched.
        if (flagd(nb, ob, kBPromptFlag))
            marks[kItemPrompt + p] = true;
    }
    if (wire::FloatDiffers(wire::F32(rec, kDiagValue), wire::F32(old, kDiagValue)))
        marks[kItemDiag] = true;

    // Degas ports are compared in full, independent of m_numPorts.
    for (int d = 0; d < kDegasPorts; ++d) {
        const std::uint8_t* nd = rec + Degas(d);
        const std::uint8_t* od = old + Degas(d);
        bool changed = first || nd[kDCode] != od[kDCode];
        for (int i = 0; i < 4 && !changed; ++i)
            changed = wire::FloatDiffers(wire::F32(nd, 4 * static_cast<std::size_t>(i)), wire::F32(od, 4 * static_cast<std::size_t>(i)));
        if (changed) {
            float values[4];
            ReadFloats4(nd + kDValues, values);
            // Degas texts are looked up 1000 above the code, so code 5 uses number 1005; the
            // observers get the plain 5 along with the text.
            m_degas[d].statusText = m_config->BuildStatusText(nd[kDCode] + 1000, values);
            marks[kItemDegas + d] = true;
        }
    }

    // Must come before the firing loop: DispatchStatusItem reads m_image, not rec, and would
    // report the old values otherwise. HoldsRecord, asked from inside a callback, depends on it as
    // well.
    std::memcpy(m_image.data(), rec, kStatusSize);
    m_imageValid = true;

    // Items go out in the order of their codes, so one kind is reported for all ports before the
    // next kind.
    for (int code = 0; code < kItemCount; ++code) {
        if (marks[code])
            FireItem(code);
    }
    // Comes last and after every status, changed or not, so an observer can gather the items and
    // act on them once.
    ForEachObserver([](CCommOperationNotify* o) { o->OnStatusComplete(); });
}

void CCommOperation::DispatchStatusItem(CCommOperationNotify* o, int code)
{
    const int n = m_numPorts;
    const std::uint8_t* img = m_image.data();
    // Accepts codes of installed ports alone: with three ports, base to base + 2 match. A replay
    // runs through all codes, and this keeps the absent ports silent.
    auto in = [&](int base) { return code >= base && code < base + n; };

    if (code == kItemStatusReceived) {
        // A replay made before the first status must not claim that one has arrived.
        if (m_statusReceived)
            o->OnStatusReceived();
        return;
    }
    if (code == kItemStatusComplete) {
        o->OnStatusComplete();
        return;
    }
    if (in(kItemSample)) {
        const SPortTexts& t = m_ports[code - kItemSample];
        o->OnPortSample(code - kItemSample, t.sample, t.second, t.flag, t.clearStatusText);
        return;
    }
    if (in(kItemRunState)) {
        const int p = code - kItemRunState;
        const std::uint8_t* c = img + Counters(p);
        // The run state byte is signed, so 0xFF is reported as -1. The phase below is treated the
        // same way, while its phase value stays unsigned.
        o->OnPortRunState(p, static_cast<std::int8_t>(c[kCRunState]), c[kCSuspended] != 0);
        return;
    }
    if (in(kItemPo)) {
        const int p = code - kItemPo;
        o->OnPortPo(p, wire::F32(img + Counters(p), kCPo), wire::U16(img + Counters(p), kCQualPo));
        return;
    }
    if (in(kItemValueA)) {
        const int p = code - kItemValueA;
        o->OnPortFreeSpaceA(p, wire::F32(img + Counters(p), kCValueA), wire::U16(img + Counters(p), kCQualA));
        return;
    }
    if (in(kItemValueB)) {
        const int p = code - kItemValueB;
        o->OnPortFreeSpaceB(p, wire::F32(img + Counters(p), kCValueB), wire::U16(img + Counters(p), kCQualB));
        return;
    }
    if (in(kItemCounts)) {
        const int p = code - kItemCounts;
        const std::uint8_t* c = img + Counters(p);
        o->OnPortCounts(p, wire::U16(c, kCRecordCount), wire::U16(c, kCAdsCount), wire::U16(c, kCPoCount),
                        wire::U16(c, kCLastPoInt));
        return;
    }
    if (in(kItemPhase)) {
        const int p = code - kItemPhase;
        const std::uint8_t* b = img + Block(p);
        o->OnPortPhase(p, static_cast<std::int8_t>(b[kBPhase]), b[kBPhaseFlag] != 0, b[kBPhaseValue]);
        return;
    }
    if (in(kItemProgress)) {
        const int p = code - kItemProgress;
        const std::uint8_t* b = img + Block(p);
        o->OnPortProgress(p, b[kBProgressFlag], wire::U16(b, kBProgress1), wire::U16(b, kBProgress2));
        return;
    }
    if (in(kItemPressure)) {
        const int p = code - kItemPressure;
        const std::uint8_t* b = img + Block(p);
        // The value is passed even when the flag says it is not valid; the observer has to look at
        // the flag before using it.
        o->OnPortPressure(p, b[kBValidFlag], wire::F64(b, kBPressure));
        return;
    }
    if (in(kItemPressure2)) {
        const int p = code - kItemPressure2;
        const std::uint8_t* b = img + Block(p);
        o->OnPortPressure2(p, b[kBValidFlag], wire::F64(b, kBPressure2));
        return;
    }
    if (in(kItemQuantity)) {
        const int p = code - kItemQuantity;
        const std::uint8_t* b = img + Block(p);
        o->OnPortQuantity(p, b[kBValidFlag], wire::F64(b, kBQuantity));
        return;
    }
    if (in(kItemPoValue)) {
        const int p = code - kItemPoValue;
        const std::uint8_t* b = img + Block(p);
        o->OnPortPoValue(p, wire::U32(b, kBPoValid) != 0, wire::F64(b, kBPo));
        return;
    }
    if (in(kItemTime)) {
        const int p = code - kItemTime;
        const std::uint8_t* b = img + Block(p);
        o->OnPortTime(p, b[kBProgressFlag], wire::U16(b, kBTime));
        return;
    }
    if (in(kItemStatusText)) {
        const int p = code - kItemStatusText;
        o->OnPortStatusText(p, m_ports[p].statusText);
        return;
    }
    // Tested against kDegasPorts rather than through the helper, because the degas range does not
    // depend on the number of analysis ports.
    if (code >= kItemDegas && code < kItemDegas + kDegasPorts) {
        const int d = code - kItemDegas;
        o->OnDegasPortStatus(d, img[Degas(d) + kDCode], m_degas[d].statusText);
        return;
    }
    if (in(kItemPrompt)) {
        const int p = code - kItemPrompt;
        const std::uint8_t* b = img + Block(p);
        // The list is passed as a pointer into m_image, whose content the next status overwrites;
        // an observer that needs it longer has to copy it.
        o->OnPortPrompt(p, b[kBPromptFlag] != 0, b[kBPromptCount], b + kBPromptList);
        return;
    }
    if (in(kItemMarked)) {
        o->OnPortMarked(code - kItemMarked);
        return;
    }
    if (in(kItemCleared)) {
        o->OnPortCleared(code - kItemCleared);
        return;
    }
    if (code == kItemDiag)
        o->OnDiagValue(wire::F32(img, kDiagValue));
}
