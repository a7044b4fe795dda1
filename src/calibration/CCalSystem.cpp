/*
 * Sends calibration requests to the analyzer and finishes them when its calibration block comes
 * back. Each request leaves a kind and a value in a single pending slot, so a newer request
 * replaces an older one. The returned block is merged into the record, saved, and reported
 * according to that slot, which is then cleared. Importing replaces the record from a chosen file
 * under a snapshot and sends the result to the analyzer, while exporting writes a copy and returns
 * the record to its own file. A nested configuration part lets the unit's dialog edit the
 * auxiliary names in the same record.
 */
#include "calibration/CCalSystem.h"

#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/CUserMessage.h"
#include "foundation/QuantityTypes.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/InstLog.h"
#include "platform/os/Files.h"

#include <array>
#include <cstring>
#include <utility>

namespace {

constexpr int kAuxiliaryUnitsSwitch = 16; // program option switch: auxiliary units, fewer ports
constexpr std::int32_t kAccessEdit = 4;
constexpr std::int32_t kAccessImport = 512;

// A reported value as its quantity displays it, in the user's unit; the
// display width's padding would leave a gap in the middle of the sentence.
CStr ValueText(const TFormatter<double>& formatter, double v)
{
    CStr text = formatter.FormatDisplay(v);
    return text.Trim();
}

// Takes the formatter from a quantity type. The overload above also serves the manifold
// temperature, whose formatter comes from a function instead of such a type.
template <class Q>
CStr ValueText(double v)
{
    return ValueText(Q(v).GetFormatter(), v);
}

} // namespace

// The record's fields in the unit's configuration dialog.
class CCalSystem::CConfigPart : public CInstConfigData {
public:
    // Keeps a reference to the service, which owns this part and so outlives it. The service must
    // already have its configuration, since the base is built from it.
    explicit CConfigPart(CCalSystem& service)
        : CInstConfigData(service.m_config.get(), service.m_config), m_service(service)
    {
        Register();
    }

    void OnDialogOpening(IInstConfigDialogFields* dialog) override
    {
        // Cleared before any early return, so accepting a dialog that was given no name fields
        // changes nothing.
        m_editing = false;
        if (!dialog)
            return;
        if (m_service.m_openDisplay)
            dialog->AddButton(kDisplayButton, [this] {
                // Tested again at the click, because the opener can be replaced or emptied while
                // the dialog is open.
                if (m_service.m_openDisplay)
                    m_service.m_openDisplay();
            });
        if (!EditsAuxiliaryNames())
            return;
        const CCalDat& record = *m_service.m_record;
        // The dialog edits these copies through pointers, so the record stays untouched until the
        // dialog is accepted. The copies are members because they must outlive this call.
        m_names[0] = record.GetAuxiliaryText(1);
        m_names[1] = record.GetAuxiliaryText(2);
        dialog->AddTextField(kAuxiliaryName1, &m_names[0], kAuxiliaryNameLength);
        dialog->AddTextField(kAuxiliaryName2, &m_names[1], kAuxiliaryNameLength);
        m_editing = true;
    }

    void OnDialogAccepted() override
    {
        // Reads and clears the flag in one step, so a second acceptance without a new opening does
        // nothing.
        const bool editing = std::exchange(m_editing, false);
        // Service mode and the option switch are checked again, since either may have changed
        // while the dialog was open.
        if (!editing || !EditsAuxiliaryNames())
            return;
        CCalDat& record = *m_service.m_record;
        // The file is written only when the record reports that it took the names.
        if (record.ApplyAuxiliaryTexts(m_names[0], m_names[1]))
            m_service.SaveRecord();
    }

    void OnDialogCancelled() override { m_editing = false; }

private:
    static bool EditsAuxiliaryNames() { return IsServiceMode() && IsOptionKeySet(kAuxiliaryUnitsSwitch); }

    CCalSystem& m_service;
    std::array<CStr, 2> m_names;
    bool m_editing = false;
};

CCalSystem::CCalSystem(CFileManager* manager, std::shared_ptr<CInstConfig5130> config, NInstLog::CInstLogBase* log)
    : m_config(std::move(config)), m_log(log)
{
    // The parameter was moved into m_config, so only the member may be used from here on. The
    // configuration must not be null, while the log may be.
    const CFileSpec path(CStr::FromUtf8(m_config->GetCalibrationFileSpec()));
    // Noted before the record is made on this path, so a missing file can be told apart from one
    // that fails to load.
    const bool existed = os::FileExists(m_config->GetCalibrationFileSpec());
    m_record = std::make_unique<CCalDat>(manager, path, kAccessEdit, m_config);
    // The service is made while the unit starts, with nobody at hand to
    // answer a box (a box here held the start until it was answered). A
    // unit's first start has no file yet: the analyzer's calibration, which
    // the start brings, makes it. A file that is there and cannot be read
    // is told in a notice and in the unit's log.
    if (m_record->LoadFailed() && existed && !m_config->IsDemoSerial()) {
        const CStr text = CStr(CFormat(CStr(2275)) % path.GetCompactPath(54));
        CUserMessage::PostNotice(text, kNoticeHoldsMainWindow);
        LogEvent(text);
    }
    // Made last, because its dialog handlers work on m_record.
    m_configPart = std::make_unique<CConfigPart>(*this);
}

// Defined here because destroying the unique_ptr to CConfigPart needs the complete class, and the
// header only declares it.
CCalSystem::~CCalSystem() = default;

void CCalSystem::Bind()
{
    // The record's state goes into the configuration first, so the check that follows is asked
    // after the update.
    m_config->SetCalibrationComplete(m_record->IsCalibrationComplete());
    // A real unit whose calibration is incomplete gives results the user
    // should not trust: say so once and note it in the unit's log.
    m_config->WarnIfNotCalibrated(m_log, m_config->IsCalibratedOrSimulated());
}

// There is one slot and no queue: a second request before the analyzer answers replaces the first,
// and only the second is reported.
void CCalSystem::SetPending(std::int32_t kind, double value)
{
    m_pending = kind;
    m_sentValue = value;
}

void CCalSystem::SendBlock()
{
    // Calling an empty std::function throws, so an unset port is skipped. The callback receives a
    // pointer into the record itself, not a copy.
    if (m_port.sendCalibration)
        m_port.sendCalibration(reinterpret_cast<const std::uint8_t*>(m_record->Block().bytes.data()));
}

// The reference volume changes only the record in memory here; it reaches the file at the next
// save, normally when the analyzer's block arrives. ReportPending has no case for kVolume, so this
// request ends without a notice or log entry.
void CCalSystem::SendVolumeCalibration(float reference, float first, float second)
{
    m_record->SetReferenceVolume(reference);
    SetPending(kVolume, 0.0);
    std::vector<std::uint8_t> payload(8);
    // The floats are copied in the host's byte order. On a little-endian machine a first volume of
    // 1.0 gives the bytes 00 00 80 3F, followed by the four bytes of the second.
    std::memcpy(payload.data(), &first, 4);
    std::memcpy(payload.data() + 4, &second, 4);
    SendManual(calpayload::kMsgVolume, payload);
}

void CCalSystem::SendManual(std::uint8_t id, const std::vector<std::uint8_t>& payload)
{
    if (m_port.sendManual)
        m_port.sendManual(id, payload);
}

void CCalSystem::SendScale1000(const calpayload::SScale1000Choice& choice, float value)
{
    SendManual(calpayload::kMsgScale1000, calpayload::Scale1000Value(choice, value));
    SetPending(kScale1000, value);
}

void CCalSystem::SendScale1000Nominal(const calpayload::SScale1000Choice& choice)
{
    SendManual(calpayload::kMsgNominal1000, calpayload::Scale1000Nominal(choice));
    SetPending(kNominal1000, 0.0);
}

// Accepts only the three kinds that have a message here. Any other kind, such as kScale1000, maps
// to id 0 and returns before sending, leaving an earlier pending request in place.
void CCalSystem::SendScaleValue(EPending kind, float value)
{
    const std::uint8_t id = kind == kScale10      ? calpayload::kMsgScale10
                            : kind == kScaleLow   ? calpayload::kMsgScaleLow
                            : kind == kScaleDegas ? calpayload::kMsgScaleDegas
                                                  : 0;
    if (id == 0)
        return;
    SendManual(id, calpayload::FloatValue(value));
    SetPending(kind, value);
}

void CCalSystem::SendScaleNominal(EPending kind)
{
    const std::uint8_t id = kind == kNominal10      ? calpayload::kMsgNominal10
                            : kind == kNominalLow   ? calpayload::kMsgNominalLow
                            : kind == kNominalDegas ? calpayload::kMsgNominalDegas
                                                    : 0;
    if (id == 0)
        return;
    // The nominal commands carry no data, so the message id alone says which transducer is meant.
    SendManual(id, {});
    SetPending(kind, 0.0);
}

// The message id selects the gauge and the payload carries the point, while the pending kind
// combines both: the degas side with the low point sends kMsgDegasGauge and waits as
// kDegasGaugeLow.
void CCalSystem::SendVacuumGauge(bool analysisSide, bool lowPoint, float value)
{
    SendManual(analysisSide ? calpayload::kMsgAnalysisGauge : calpayload::kMsgDegasGauge,
               calpayload::Gauge(value, lowPoint));
    const EPending kind = analysisSide ? (lowPoint ? kGaugeLow : kGaugeHigh)
                                       : (lowPoint ? kDegasGaugeLow : kDegasGaugeHigh);
    SetPending(kind, value);
}

// The value stays in kelvin both in the message and in the pending slot; conversion for display is
// left to the formatter in ReportPending.
void CCalSystem::SendManifoldTemperature(double kelvin)
{
    SendManual(calpayload::kMsgManifoldTemperature, calpayload::ManifoldTemperature(kelvin));
    SetPending(kManifoldTemperature, kelvin);
}

void CCalSystem::SendServoCommand()
{
    SetPending(kServo, 0.0);
    SendManual(calpayload::kMsgServo, {});
}

int CCalSystem::FindNitrogenInlet(const CInstConfig5130& config)
{
    // The first match wins if several inlets carry the name.
    for (int i = 0; i < CInstConfig5130::kGasInlets; ++i)
        if (config.GetGasPortName(i).CompareNoCase(CStr(u"N2")) == 0)
            return i;
    return -1;
}

bool CCalSystem::SaveRecord()
{
    if (m_record->Save())
        return true;
    CUserMessage::ShowError(
        CStr(CFormat(CStr(2276)) % CFileSpec(CStr::FromUtf8(m_config->GetCalibrationFileSpec())).GetCompactPath(54)));
    return false;
}

void CCalSystem::LogEvent(const CStr& text)
{
    if (m_log)
        m_log->LogText(NInstLog::kCategoryCalibration, CTimeStamp(), text, 1);
}

// The caller must supply at least as many readable bytes as SCalBlock holds, since no length is
// passed. The order matters: the merge decides what is sent and saved, and the pending request is
// reported before it is cleared.
void CCalSystem::OnCalibrationBlock(const std::uint8_t* block, std::int32_t kind)
{
    SCalBlock received;
    std::memcpy(received.bytes.data(), block, received.bytes.size());
    const CCalDat::SMergeResult merged = m_record->MergeFromInstrument(
        received, kind == kTakeAllBlock, IsOptionKeySet(kAuxiliaryUnitsSwitch));
    if (merged.ShouldSend())
        SendBlock();
    SaveRecord();
    m_config->SetCalibrationComplete(m_record->IsCalibrationComplete());
    // Only blocks of kind 0 from a unit that is not a demo raise these notices. The two tests are
    // independent, so one merge can raise both.
    if (kind == 0 && !m_config->IsDemoSerial()) {
        if (merged.pcNewer)
            CUserMessage::PostNoticeId(2705, kNoticeHoldsMainWindow);
        if (merged.analyzerNewer)
            CUserMessage::PostNoticeId(2706, kNoticeHoldsMainWindow);
    }
    ReportPending();
    // Cleared for every kind of block, so a later block that nobody asked for does not repeat the
    // report.
    m_pending = kNone;
}

void CCalSystem::ReportPending()
{
    const bool optionC = m_config->HasOptionC();
    const CStr title = m_config->GetTitle();
    // The log text takes only the value, while the notice takes the value and then the unit's
    // title, so the message texts must keep their placeholders in that order.
    const auto withValue = [&](int logText, int noticeText, const CStr& value) {
        LogEvent(CStr(CFormat(CStr(logText)) % value));
        CUserMessage::PostNotice(CStr(CFormat(CStr(noticeText)) % value % title), 1);
    };
    const auto plain = [&](int logText, int noticeText) {
        LogEvent(CStr(logText));
        CUserMessage::PostNotice(CStr(CFormat(CStr(noticeText)) % title), 1);
    };
    const double v = m_sentValue;
    switch (m_pending) {
    case kManifoldTemperature: withValue(30018, 30035, ValueText(ManifoldTemperatureFormatter(), v)); break;
    case kScale1000: withValue(30019, 30036, ValueText<DCalPressure1000Scale>(v)); break;
    case kScale10: withValue(30021, 30038, ValueText<DCalPressure10Scale>(v)); break;
    case kScaleLow:
        // One pending kind covers both low-range transducers; option C selects the 0.1 quantity
        // and its texts, anything else those of the 1 range.
        if (optionC)
            withValue(30023, 30040, ValueText<DCalPressure0_1Scale>(v));
        else
            withValue(30022, 30039, ValueText<DCalPressure1Scale>(v));
        break;
    case kNominal1000: plain(30024, 30041); break;
    case kNominal10: plain(30026, 30043); break;
    case kNominalLow: optionC ? plain(30028, 30045) : plain(30027, 30044); break;
    case kGaugeLow: withValue(30029, 30046, ValueText<DJQCalVac>(v)); break;
    case kGaugeHigh: withValue(30443, 30445, ValueText<DJQCalVac>(v)); break;
    // The servo posts a notice but writes no log entry.
    case kServo: CUserMessage::PostNotice(CStr(CFormat(CStr(30052)) % title), 1); break;
    case kScaleDegas: withValue(30020, 30037, ValueText<DCalPressure1000Scale>(v)); break;
    case kNominalDegas: plain(30025, 30042); break;
    case kDegasGaugeLow: withValue(30030, 30047, ValueText<DJQCalVac>(v)); break;
    case kDegasGaugeHigh: withValue(30444, 30446, ValueText<DJQCalVac>(v)); break;
    default: break;
    }
}

bool CCalSystem::ImportFile(const CFileSpec& path)
{
    // Checked before the record is touched, so without a connection to the analyzer nothing is
    // loaded.
    if (!m_port.sendCalibration)
        return false;
    // Each path below pops this snapshot exactly once; the failing ones restore from it first.
    m_record->PushSnapshot();
    if (!m_record->LoadFrom(path, kAccessImport)) {
        m_record->RestoreSnapshot();
        m_record->PopSnapshot();
        CUserMessage::ShowError(CStr(CFormat(CStr(2275)) % path.GetFullPath()));
        return false;
    }
    if (!m_record->Save()) {
        CUserMessage::ShowError(CStr(CFormat(CStr(2276)) % path.GetFullPath()));
        m_record->RestoreSnapshot();
        m_record->PopSnapshot();
        return false;
    }
    m_record->PopSnapshot();
    const CStr text = CStr(CFormat(CStr(2598)) % path.GetCompactPath(54) % m_config->GetTitle());
    LogEvent(text);
    // Sent only after the save succeeded, so the analyzer does not receive an import that was
    // rolled back.
    SendBlock();
    CUserMessage::PostNotice(text, 1);
    m_config->SetCalibrationComplete(m_record->IsCalibrationComplete());
    return true;
}

bool CCalSystem::ExportFile(const CFileSpec& path)
{
    // The file and access state are noted before SaveAs, so the record can be moved back to them
    // whether or not the export succeeds. A record without a file of its own is not moved.
    const CFileSpec own = m_record->GetFileSpec();
    const std::int32_t access = m_record->GetAccessState();
    const bool ok = m_record->SaveAs(path);
    if (ok)
        CUserMessage::PostNotice(CStr(CFormat(CStr(2597)) % path.GetCompactPath(54) % m_config->GetTitle()), 1);
    else
        CUserMessage::ShowError(CStr(CFormat(CStr(2276)) % path.GetFullPath()));
    if (!own.IsEmpty())
        m_record->MoveToFile(own, access);
    return ok;
}

CStr CCalSystem::BuildReport() const
{
    // The switch is read at each call, so the choice between the degas and auxiliary parts follows
    // its present setting.
    return m_record->BuildReport(IsOptionKeySet(kAuxiliaryUnitsSwitch));
}
