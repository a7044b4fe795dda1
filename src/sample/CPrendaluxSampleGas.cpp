#include "sample/CPrendaluxSampleGas.h"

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
            document.release();
            m_sample.reset(sample);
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

void CPrendaluxSampleGas::ReleaseSample()
{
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
    if (m_sample->GetSampleLog())
        m_sample->AddLogEntry(CTimeStamp(seconds), text);
    return m_sample->SaveAs(CFileSpec());
}

bool CPrendaluxSampleGas::LogNow(const CStr& text)
{
    return LogAt(os::GetClock().NowUnix(), text);
}

bool CPrendaluxSampleGas::LogAtMinute(std::int32_t minutes, const CStr& text)
{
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
    conditions.SaveAs(CFileSpec());
    m_sample->GetDegasConditions()->CopyFrom(conditions);
    m_sample->GetInfo()->SetDegasFlag(1);
    m_sample->SaveAs(CFileSpec());
    const CFileSpec path = m_sample->GetFileSpec();
    m_sample.reset();
    auto sample = NewGasAdsSample(path, kOpenForRun);
    if (sample && sample->IsValid() && sample->GetSubsetFile()) {
        sample->SetStatus(kStatusDegassing);
        if (sample->SaveAs(CFileSpec()))
            m_sample = std::move(sample);
    }
    m_startTime = static_cast<std::uint32_t>(os::GetClock().NowUnix());
}

void CPrendaluxSampleGas::FinishDegas()
{
    if (!m_sample)
        return;
    m_sample->SetStatus(kStatusDegassed);
    m_sample->SaveAs(CFileSpec());
    ReleaseSample();
}

bool CPrendaluxSampleGas::SaveSample(const CFileSpec& path)
{
    return m_sample && m_sample->SaveAs(path);
}
