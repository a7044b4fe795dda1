/*
 * Holds one gas-adsorption sample file for a degas port, from opening it to marking it degassed.
 * AttachSample takes the file, ApplyDegasConditions stores the conditions and reopens the file for
 * the run, the log methods add entries, and FinishDegas sets the last status and lets go. The
 * saves of the run go through SaveSampleOrTell, whose m_failureTold flag decides whether a failure
 * is shown or only logged. With no sample held, the methods that work on it do nothing or return
 * an empty, null or false result.
 */
#include "sample/CPrendaluxSampleGas.h"

#include "datafiles/CHeldFileReports.h"
#include "datafiles/CSubsetFile.h"
#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "platform/os/Clock.h"
#include "sample/CGasAdsSample.h"

namespace {

constexpr std::int32_t kOpenForDegas = accessvalue::kAnalysisOwn;
constexpr std::int32_t kOpenForRun = accessvalue::kAnalysis;
constexpr std::uint16_t kGasStatusNoData = 8;
constexpr std::uint16_t kGasStatusAnalysing = 2;

void ShowPathError(int message, const CFileSpec& path)
{
    CFormat text{CStr(message)};
    text % path.GetFullPath();
    CUserMessage::ShowError(text.Str());
}

// Saves a document in its own file. A failure is told in one message that
// names the file and carries the cause the file layer gave; a degas goes on
// without the file showing what was run, so the user must know.
bool SaveOrTell(CCoordSubset& document, int message, bool modal)
{
    // Must exist before SaveAs, so that the file layer's reports of this save are held and can be
    // joined to the one message.
    CHeldFileReports causes;
    if (document.SaveAs(CFileSpec()))
        return true;
    CFormat format{CStr(message)};
    format % document.GetFileSpec().GetFullPath();
    CStr text = format.Str();
    for (const CStr& cause : causes.GetTexts()) {
        text += u"\n"_s;
        text += cause;
    }
    causes.Log();
    if (modal)
        CUserMessage::ShowError(text);
    else
        CUserMessage::PostNoticeOnce(text);
    return false;
}

// A save whose failure was told already: the file layer's report of it
// goes to the program log only.
bool SaveToldBefore(CCoordSubset& document)
{
    CHeldFileReports causes;
    const bool saved = document.SaveAs(CFileSpec());
    causes.Log();
    return saved;
}

} // namespace

CPrendaluxSampleGas::CPrendaluxSampleGas() = default;
CPrendaluxSampleGas::~CPrendaluxSampleGas() = default;

std::uint32_t CPrendaluxSampleGas::GetSize() const
{
    CFileSpec path;
    GetPath(path);
    return path.GetFullPath().GetStreamSize() + 8;
}

bool CPrendaluxSampleGas::WriteBody(std::ostream& os) const
{
    // Without a sample the path stays empty, which ReadBody takes as nothing to reopen.
    CFileSpec path;
    GetPath(path);
    bin::Write<std::uint32_t>(os, m_startTime);
    return path.Write(os);
}

bool CPrendaluxSampleGas::ReadBody(std::istream& is)
{
    m_startTime = bin::Read<std::uint32_t>(is);
    CFileSpec path;
    if (!is || !path.Read(is))
        return false;
    // The old sample goes even when the new path is empty. A file that cannot be reopened leaves
    // no sample held but does not fail the read, since only the stream state is returned.
    m_sample.reset();
    if (!path.IsEmpty())
        Reopen(path, kGasStatusAnalysing);
    return static_cast<bool>(is);
}

void CPrendaluxSampleGas::Reopen(const CFileSpec& path, std::uint16_t status)
{
    auto sample = NewGasAdsSample(path, kOpenForRun);
    if (!sample || !sample->IsValid() || !sample->GetSubsetFile())
        return;
    sample->SetStatus(status);
    m_sample = std::move(sample);
    m_failureTold = false;
}

bool CPrendaluxSampleGas::AttachSample(const CFileSpec& path)
{
    if (m_sample && m_sample->GetFileSpec().IsSamePathAs(path))
        return true;
    if (!path.FolderExists()) {
        ShowPathError(kMessageNoFolder, path);
        return false;
    }
    if (!path.IsWritable(false)) {
        ShowPathError(kMessageNotWritable, path);
        return false;
    }
    std::unique_ptr<CCoordSubset> document = CreateDocumentForKind(CGasAdsSample::kTypeCode, path, kOpenForDegas, 0);
    auto* sample = dynamic_cast<CGasAdsSample*>(document.get());
    if (!sample)
        return false;
    // Saving at once proves the file can be written.
    if (sample->GetSubsetFile() && sample->SaveAs(CFileSpec())) {
        const std::uint16_t status = sample->GetStatus();
        if (status == kGasStatusNoData || status == kStatusDegassed) {
            // Ownership moves from document to m_sample; without the release both would delete the
            // same object. A sample with another status stays with document and is deleted on
            // return.
            document.release();
            m_sample.reset(sample);
            m_failureTold = false;
            m_sample->GetSubsetFile()->Reopen();
            return true;
        }
        ShowPathError(kMessageHasData, path);
    }
    return HasSample();
}

void CPrendaluxSampleGas::AdoptSample(std::unique_ptr<CGasAdsSample> sample)
{
    m_sample = std::move(sample);
}

bool CPrendaluxSampleGas::SaveSampleOrTell(bool modal)
{
    if (!m_sample)
        return false;
    // Once told, the failures that follow (a file that stopped taking
    // writes fails each save) go to the log until a save succeeds again.
    const bool saved = m_failureTold ? SaveToldBefore(*m_sample) : SaveOrTell(*m_sample, kMessageNotSaved, modal);
    // A success clears the flag, so the next failure is shown again.
    m_failureTold = !saved;
    return saved;
}

void CPrendaluxSampleGas::ReleaseSample()
{
    m_failureTold = false;
    m_sample.reset();
}

void CPrendaluxSampleGas::GetPath(CFileSpec& path) const
{
    path = m_sample ? m_sample->GetFileSpec() : CFileSpec();
}

void CPrendaluxSampleGas::SetName(const CStr& text)
{
    if (m_sample)
        m_sample->SetDescription(text);
}

CStr CPrendaluxSampleGas::GetName() const
{
    return m_sample ? m_sample->GetDescription() : CStr();
}

bool CPrendaluxSampleGas::LogAt(std::int64_t seconds, const CStr& text)
{
    if (!m_sample)
        return false;
    // A sample without a log drops the entry but is still saved, and the result is the save's
    // alone.
    if (m_sample->GetSampleLog())
        m_sample->AddLogEntry(CTimeStamp(seconds), text);
    return SaveSampleOrTell(false);
}

bool CPrendaluxSampleGas::LogNow(const CStr& text)
{
    return LogAt(os::GetClock().NowUnix(), text);
}

bool CPrendaluxSampleGas::LogAtMinute(std::int32_t minutes, const CStr& text)
{
    // Widened to 64 bits before multiplying, so a large minute count does not overflow. With a
    // start time of 1000, minute 3 is stamped 1180.
    return LogAt(static_cast<std::int64_t>(m_startTime) + static_cast<std::int64_t>(minutes) * 60, text);
}

CDegasCond* CPrendaluxSampleGas::GetDegasCond()
{
    return m_sample ? m_sample->GetDegasConditions() : nullptr;
}

void CPrendaluxSampleGas::ApplyDegasConditions(CDegasCond& conditions)
{
    if (!m_sample)
        return;
    // The sample's own conditions are kept by the sample's save; conditions
    // of a file of their own are saved there first.
    if (&conditions != m_sample->GetDegasConditions()) {
        SaveOrTell(conditions, kMessageConditionsNotSaved, true);
        m_sample->GetDegasConditions()->CopyFrom(conditions);
    }
    m_sample->GetInfo()->SetDegasFlag(1);
    SaveSampleOrTell(true);
    // The path is copied before the reset destroys the sample it comes from. The conditions
    // argument may be that sample's own object, so nothing below uses it.
    const CFileSpec path = m_sample->GetFileSpec();
    m_sample.reset();
    auto sample = NewGasAdsSample(path, kOpenForRun);
    if (sample && sample->IsValid() && sample->GetSubsetFile()) {
        sample->SetStatus(kStatusDegassing);
        m_sample = std::move(sample);
        // A sample that cannot be saved as degassing is dropped, and HasSample is then false. If
        // the save before the reset failed too, m_failureTold is still set and this failure goes
        // to the log only.
        if (!SaveSampleOrTell(true))
            m_sample.reset();
    }
    // Set even when the sample was not reopened; LogAtMinute counts from this moment.
    m_startTime = static_cast<std::uint32_t>(os::GetClock().NowUnix());
}

void CPrendaluxSampleGas::FinishDegas()
{
    if (!m_sample)
        return;
    m_sample->SetStatus(kStatusDegassed);
    // The result is not used: the sample is released whether or not it was saved.
    SaveSampleOrTell(false);
    ReleaseSample();
}

bool CPrendaluxSampleGas::SaveSample(const CFileSpec& path)
{
    // A failure here leaves m_failureTold alone and shows no message of its own; the caller has to
    // act on false.
    return m_sample && m_sample->SaveAs(path);
}
