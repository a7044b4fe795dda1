#include "degas/CDegasSample.h"

#include "datafiles/CSubsetFile.h"
#include "degas/DegasTexts.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "sample/CDegasCond.h"
#include "sample/CGasAdsSample.h"
#include "sample/CGasAdsSmpInfo.h"

namespace {
constexpr std::uint16_t kStatusDegassing = CPrendaluxSampleGas::kStatusDegassing;
constexpr std::uint16_t kStatusDegassed = CPrendaluxSampleGas::kStatusDegassed;

bool HasSampleExtension(const CFileSpec& path)
{
    const CStr& name = path.GetFileName();
    const std::u16string& text = name.Str();
    if (text.size() < 4)
        return false;
    std::u16string ext = text.substr(text.size() - 4);
    for (auto& c : ext)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    return ext == u".SMP";
}
} // namespace

CFileSpec CDegasSample::GetFileSpec() const
{
    CFileSpec path;
    GetPath(path);
    return path;
}

CStr CDegasSample::GetSampleId() const
{
    CGasAdsSample* sample = GetSample();
    return sample && sample->GetInfo() ? sample->GetInfo()->GetDescription(1) : CStr();
}

std::shared_ptr<CSampleLogBase> CDegasSample::GetSampleLog() const
{
    CGasAdsSample* sample = GetSample();
    return sample ? sample->GetSampleLog() : nullptr;
}

void CDegasSample::SetStatus(std::uint16_t status)
{
    if (CGasAdsSample* sample = GetSample())
        sample->SetStatus(status);
}

void CDegasSample::AddLogEntry(std::int64_t seconds, const CStr& text)
{
    CGasAdsSample* sample = GetSample();
    if (!sample)
        return;
    if (sample->GetSampleLog())
        sample->AddLogEntry(CTimeStamp(seconds), text);
    sample->SaveAs(CFileSpec());
}

bool CDegasSample::ReadBody(std::istream& is)
{
    if (!CPrendaluxSampleGas::ReadBody(is))
        return false;
    if (CGasAdsSample* sample = GetSample()) {
        sample->SetStatus(kStatusDegassing);
        if (!sample->SaveAs(CFileSpec()))
            ReleaseSample();
    }
    return static_cast<bool>(is);
}

bool CDegasSample::TakeFile(const CFileSpec& path)
{
    // A file that cannot be opened (a new sample not saved yet) or written
    // is named: the position would otherwise stay empty without a word.
    const auto notTaken = [&path]() {
        CUserMessage::ShowError((FormatFromResource(degastext::kFileNotTaken) % path.GetFullPath()).Str());
        return false;
    };
    auto sample = NewGasAdsSample(path, accessvalue::kAnalysisOwn);
    if (!sample || !sample->IsValid() || !sample->GetSubsetFile())
        return notTaken();
    // The status decides before anything is written: a file that holds
    // data, or is being analysed or degassed, is not touched. The refusal
    // is a box over the start dialog that names the file: a notice stayed
    // behind the modal dialog, out of reach until the dialog closed.
    const std::uint16_t status = sample->GetStatus();
    if (status != kStatusNoData && status != kStatusDegassed) {
        CUserMessage::ShowError((FormatFromResource(degastext::kFileHasData) % path.GetFullPath()).Str());
        return false;
    }
    // Saving at once proves the file can be written.
    if (!sample->SaveAs(CFileSpec()))
        return notTaken();
    sample->GetSubsetFile()->Reopen();
    AdoptSample(std::move(sample));
    return true;
}

bool CDegasSample::ChooseFile(const CFileSpec& path)
{
    if (path.IsEmpty() || !HasSampleExtension(path))
        return HasDocument();
    ReleaseSample();
    TakeFile(path);
    return HasDocument();
}

bool CDegasSample::ChooseFileUnique(const CFileSpec& path,
                                    const std::array<std::unique_ptr<CDegasSample>, 12>& others)
{
    if (path.IsEmpty() || !HasSampleExtension(path))
        return HasDocument();
    bool refused = false;
    for (const auto& other : others) {
        if (!other || other.get() == this)
            continue;
        // One file, however its path is spelled; names differing only in
        // case are two files here.
        const CStr held = other->GetFileSpec().GetFullPath();
        if (!held.IsEmpty() && other->GetFileSpec().IsSamePathAs(path)) {
            CFormat text = FormatFromResource(degastext::kFileTaken);
            text % held;
            CUserMessage::ShowError(text.Str());
            refused = true;
        }
    }
    ReleaseSample();
    if (refused)
        return false;
    TakeFile(path);
    return HasDocument();
}

void CDegasSample::Release()
{
    CGasAdsSample* sample = GetSample();
    if (!sample)
        return;
    if (sample->GetInfo())
        sample->GetInfo()->SetDegasFlag(1);
    SaveSampleOrTell(true);
    ReleaseSample();
}

void CDegasSample::ApplyConditions(CDegasCond* conditions)
{
    if (!HasDocument())
        return;
    if (conditions) {
        ApplyDegasConditions(*conditions);
        return;
    }
    // The sample's own conditions stay: only the degas mark, the status and
    // the start time change.
    CGasAdsSample* sample = GetSample();
    ApplyDegasConditions(*sample->GetDegasConditions());
}
