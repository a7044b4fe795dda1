/*
 * Gives an analyzer unit its calibration service and connects that service to the unit's channels.
 * Install registers a builder, which adds a CCalUnitParts to a unit that has both a model
 * configuration and a start-up object. The constructor makes the file manager, then the service,
 * gives the service its two sending callbacks, binds it, and only then lets calibration blocks in.
 * Incoming blocks pass through the sink methods to the service; outgoing commands leave through
 * the callbacks. A map shared by all units, filled by the constructor and emptied by the
 * destructor, lets Find get from a unit to its parts.
 */
#include "calibration/CCalUnitParts.h"

#include "datafiles/CFileManager.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstrument.h"
#include "instrument/CInstrumentSystem5130.h"
#include "instrument/InstLog.h"
#include "link/CCommManual.h"

#include <cstring>
#include <map>

namespace {

// Built on first use, so it does not depend on the order in which static objects of other files
// are set up. The key is the unit's address, so an entry must not outlive its unit.
std::map<const CInstrumentSystemBase*, CCalUnitParts*>& Registry()
{
    static std::map<const CInstrumentSystemBase*, CCalUnitParts*> registry;
    return registry;
}

// Copies the bytes because a payload offset need not be aligned for a float. There is no bounds
// check here: the caller must have checked the payload size first.
float F32(const std::vector<std::uint8_t>& p, std::size_t at)
{
    float v = 0.0f;
    std::memcpy(&v, p.data() + at, sizeof v);
    return v;
}

void BuildCalibrationParts(CInstrumentSystem5130& system)
{
    // A unit that lacks either one gets no parts, and Find then returns null for it.
    if (!system.GetModelConfig() || !system.GetStartup())
        return;
    system.AddComponent(std::make_shared<CCalUnitParts>(system));
}

} // namespace

bool SendManualCalibration(CCommManual& manual, std::uint8_t id, const std::vector<std::uint8_t>& payload)
{
    const std::size_t n = payload.size();
    switch (id) {
    case calpayload::kMsgAnalysisGauge:
    case calpayload::kMsgDegasGauge: {
        if (n != 8)
            return false;
        std::uint32_t point = 0;
        // Bytes 4 to 7 are read as one number. calpayload::Gauge sets only byte 4, so on a
        // little-endian host the result is 1 for the low point and 0 for the high one.
        std::memcpy(&point, payload.data() + 4, 4);
        if (id == calpayload::kMsgAnalysisGauge)
            manual.SendCalibA(F32(payload, 0), point);
        else
            manual.SendCalibB(F32(payload, 0), point);
        return true;
    }
    case calpayload::kMsgManifoldTemperature:
        if (n != 4)
            return false;
        manual.SendCalibValue(F32(payload, 0));
        return true;
    case calpayload::kMsgScale1000:
        if (n != 32)
            return false;
        manual.SendCalibBlock(payload.data());
        return true;
    case calpayload::kMsgScale10:
    case calpayload::kMsgScaleLow:
    case calpayload::kMsgScaleDegas:
        if (n != 4)
            return false;
        if (id == calpayload::kMsgScale10)
            manual.SendCalibFloatA(F32(payload, 0));
        else if (id == calpayload::kMsgScaleLow)
            manual.SendCalibFloatB(F32(payload, 0));
        else
            manual.SendCalibFloatC(F32(payload, 0));
        return true;
    case calpayload::kMsgNominal1000:
        if (n != 24)
            return false;
        // The port flags start at byte 0 and the manifold flag is the 32-bit number at byte 16,
        // hence the two pointers.
        manual.SendCalibBlockB(payload.data(), payload.data() + 16);
        return true;
    case calpayload::kMsgNominal10:
    case calpayload::kMsgNominalLow:
    case calpayload::kMsgServo:
    case calpayload::kMsgNominalDegas:
        if (n != 0)
            return false;
        // These commands carry no data, and the channel's own result is returned. The cases above
        // return true once the call is made.
        return manual.Send(id, nullptr, 0);
    case calpayload::kMsgVolume:
        if (n != 8)
            return false;
        manual.SendCalibPair(F32(payload, 0), F32(payload, 4));
        return true;
    default:
        return false;
    }
}

CCalUnitParts::CCalUnitParts(CInstrumentSystem5130& system) : m_system(system)
{
    auto log = system.GetEventLog();
    // The record's file lives on a file manager of the unit's own: the
    // program's document file manager goes before the analyzer units at exit.
    m_files = std::make_unique<CFileManager>(u"5130"_s, true);
    m_service = std::make_unique<CCalSystem>(m_files.get(), system.GetModelConfig(),
                                             dynamic_cast<NInstLog::CInstLogBase*>(log.get()));
    m_init = system.GetStartup() ? system.GetStartup()->GetInitChannel() : nullptr;
    CCalSystem::SAnalyzerPort port;
    if (m_init) {
        CInstInitInit5130* init = m_init;
        port.sendCalibration = [init](const std::uint8_t* block) { init->SendCalibration(block); };
    }
    CInstrumentSystem5130* owner = &system;
    // The instrument and its manual channel are looked up at each send rather than kept, so the
    // callback copes with either being absent; the payload is then dropped without a message.
    port.sendManual = [owner](std::uint8_t id, const std::vector<std::uint8_t>& payload) {
        CInstrument* instrument = owner->GetInstrument();
        if (instrument && instrument->GetManual())
            SendManualCalibration(*instrument->GetManual(), id, payload);
    };
    m_service->SetAnalyzerPort(std::move(port));
    m_service->Bind();
    Registry()[&system] = this;
    // Handing over a block may make the service send one back, so this comes after the port is set
    // and the service is bound.
    if (m_init) {
        // The block of the start-up exchange waited for the service.
        if (m_init->GetRepliesSeen() > 0)
            OnCalibrationBlock(m_init->GetLastReply(), m_init->GetLastReplyKind());
        m_init->SetCalibrationSink(this);
    }
}

CCalUnitParts::~CCalUnitParts()
{
    // The channel holds a plain pointer to its sink. It is cleared only while it still points
    // here, so another sink set in the meantime stays connected.
    if (m_init && m_init->GetCalibrationSink() == this)
        m_init->SetCalibrationSink(nullptr);
    Registry().erase(&m_system);
    // The service was given a plain pointer to m_files, so it must go while the file manager still
    // exists.
    m_service.reset();
}

void CCalUnitParts::OnCalibrationBlock(const std::uint8_t* block, std::int32_t kind)
{
    m_service->OnCalibrationBlock(block, kind);
}

void CCalUnitParts::OnCalibrationCleared()
{
    m_service->ClearPending();
}

void CCalUnitParts::Install()
{
    static bool installed = false;
    // A second call would register the builder again, and a unit would then get two sets of parts.
    if (installed)
        return;
    installed = true;
    CInstrumentSystem5130::AddComponentBuilder(&BuildCalibrationParts);
    CInstrumentSystem5130::AddInfoSectionWriter([](CInstrumentSystem5130& system, std::u16string& text) {
        if (CCalUnitParts* parts = Find(system))
            text += parts->GetService().BuildReport().Str();
    });
}

CCalUnitParts* CCalUnitParts::Find(const CInstrumentSystemBase& system)
{
    const auto it = Registry().find(&system);
    return it == Registry().end() ? nullptr : it->second;
}
