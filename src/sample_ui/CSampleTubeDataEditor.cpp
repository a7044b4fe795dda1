/*
 * Builds the fields of a tube's data on a host form and, from a button, copies measured free
 * spaces out of a sample file into the same data. The constructor picks the layout once, from the
 * tube type and the section's model options, and binds the fields straight to the CSampleTubeData
 * it was given, so that object must outlive the editor. The button path runs from
 * OnFreeSpaceButton to TakeFreeSpaceFrom, which checks the file and all three values before it
 * writes the first one, then refreshes the form and marks it modified.
 */
#include "sample_ui/CSampleTubeDataEditor.h"

#include "datafiles/CSubsetOptions.h"
#include "datafiles/DataFileMessages.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVNumericEditField.h"
#include "forms/CKVRadioField.h"
#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/CUserMessage.h"
#include "sample/CGasAdsSample.h"
#include "sample/CSampleTube.h"
#include "sample_ui/SampleEditorSupport.h"

#include <cerrno>
#include <cmath>

namespace {

// The fields' limits and the check of measured values share these bounds, so a value that
// TakeFreeSpaceFrom accepts also fits its field.
constexpr double kMaxVolume = 9999.0;
constexpr double kMinNonIdeality = -1.0;
constexpr double kMaxNonIdeality = 1.0;
constexpr int kMsgNoMeasuredFreeSpace = 52600;
constexpr int kMsgFreeSpaceOutOfRange = 52601;

bool IsVolumeInRange(double volume)
{
    // Both ends count as inside: 0 and 9999 pass, 9999.5 and -0.1 do not, and NaN or infinity is
    // refused too.
    return std::isfinite(volume) && volume >= 0.0 && volume <= kMaxVolume;
}

CKVNumericEditField<double>* Volume(unsigned id, double* value, unsigned unitId = 0)
{
    auto* f = new CKVNumericEditField<double>(id, value, 9, 4, 0, unitId);
    f->SetLimits(0.0, kMaxVolume);
    return f;
}

} // namespace

CSampleTubeDataEditor::CSampleTubeDataEditor(CKVBaseView* view, CSampleTubeData* data, const CCoordSubset& section)
    : CSubEditor(view), m_data(data)
{
    const CSubsetOptions& options = section.GetSubsetOptions();
    AddField(new CKVCheckField(106, &data->FlagA));
    AddField(new CKVCheckField(107, &data->FlagB));
    switch (data->TubeType) {
    case 0: {
        AddField(Volume(105, &data->TubeVolume, 109));
        // The three buttons 102 to 104 leave room for 0 to 2, so a larger stored value is replaced
        // in the data before the radio field is bound to it: 3 becomes 1.
        if (data->StemSize > 2)
            data->StemSize = 1;
        AddField(new CKVRadioField(102, 104, &data->StemSize));
        if (data->SystemFlag != 0 && IsOptionKeySet(kServiceModeSwitch)) {
            // Each letter takes three consecutive ids, one per stem size: for s = 2 the fields are
            // A 203, B 206, C 209 and D 212.
            for (unsigned s = 0; s < 3; ++s) {
                AddField(Volume(201 + s, &data->System.A[s]));
                AddField(Volume(204 + s, &data->System.B[s]));
                AddField(Volume(207 + s, &data->System.C[s]));
                AddField(Volume(210 + s, &data->System.D[s]));
            }
        } else {
            for (unsigned id = 200; id <= 225; ++id)
                view->ShowControl(id, false);
        }
        break;
    }
    case 2: {
        AddFreeSpaceFields();
        auto* nonIdeality = new CKVNumericEditField<double>(112, &data->NonIdeality, 10, 7, 0, 119);
        nonIdeality->SetLimits(kMinNonIdeality, kMaxNonIdeality);
        AddField(nonIdeality);
        // The field is added either way; without option 8205 it cannot be edited and its unit
        // control 119 is hidden.
        if (!options.GetFieldFlag(8205)) {
            nonIdeality->Disable();
            view->ShowControl(119, false);
        }
        AddSeal(options.GetFieldFlag(1039), true);
        break;
    }
    default: {
        AddFreeSpaceFields();
        if (!options.GetFieldFlag(8204)) {
            auto* nonIdeality = new CKVNumericEditField<double>(112, &data->NonIdeality, 10, 7, 0, 119);
            nonIdeality->SetLimits(kMinNonIdeality, kMaxNonIdeality);
            AddField(nonIdeality);
            // Button 115 is disabled only when both options are set: with 1024 alone it stays
            // enabled.
            AddSeal(false, !(options.GetFieldFlag(1024) && options.GetFieldFlag(1025)));
        } else {
            AddSeal(false, true);
        }
        break;
    }
    }
    if (data->TubeType != 0 && HasFormControl(*view, 116)) {
        auto* button = new CKVButtonField(116);
        AddField(button);
        button->AddHandler(evClicked, this, &CSampleTubeDataEditor::OnFreeSpaceButton);
    }
}

void CSampleTubeDataEditor::AddFreeSpaceFields()
{
    AddField(Volume(110, &m_data->FreeSpace1, 117));
    AddField(Volume(111, &m_data->FreeSpace2, 118));
}

void CSampleTubeDataEditor::AddSeal(bool fillerRodText, bool thirdEnabled)
{
    // A value above 2 has no button among 113 to 115 and falls back to 0, where the stem size
    // falls back to 1.
    if (m_data->SealType > 2)
        m_data->SealType = 0;
    auto* seal = new CKVRadioField(113, 115, &m_data->SealType);
    AddField(seal);
    if (fillerRodText)
        seal->SetButtonText(114, CStr(7606));
    if (!thirdEnabled)
        seal->EnableButton(115, false);
}

int CSampleTubeDataEditor::OnFreeSpaceButton(zEvent*)
{
    const CFileSpec path = ChooseSampleFile(kSampleSettingsKind);
    if (!path.IsEmpty())
        TakeFreeSpaceFrom(path);
    return 0;
}

bool CSampleTubeDataEditor::TakeFreeSpaceFrom(const CFileSpec& samplePath)
{
    // Every refusal is said: the button otherwise seems to do nothing, and
    // the tube would keep values the user believes replaced.
    if (!samplePath.FileExists()) {
        ReportErrnoPath(ENOENT, samplePath);
        return false;
    }
    std::unique_ptr<CGasAdsSample> sample = NewGasAdsSample(samplePath, accessvalue::kRead);
    // ReportPartFileError needs a sample to take the error from, so a load that returned none is
    // reported as EIO instead.
    if (!sample || !sample->IsValid() || !sample->IsComplete() || sample->GetUnreadableSection() != 0) {
        if (sample)
            ReportPartFileError(*sample, samplePath);
        else
            ReportErrnoPath(EIO, samplePath);
        return false;
    }
    const CGasAdsCollectedDataPart* collected = sample->GetGasAdsCollectedData();
    double warm = 0, cold = 0, nonIdeality = 0;
    if (!collected || !collected->GetMeasuredFreeSpace(warm, cold, nonIdeality)) {
        CUserMessage::ShowError(FormatFromResource(kMsgNoMeasuredFreeSpace) % samplePath.GetFileName());
        return false;
    }
    // Values the tube's fields could not hold (a measurement gone wrong, a
    // damaged file) are refused rather than cut to the limits, which would
    // put a free space into the tube that no analysis measured.
    if (!IsVolumeInRange(warm) || !IsVolumeInRange(cold) || !std::isfinite(nonIdeality) ||
        nonIdeality < kMinNonIdeality || nonIdeality > kMaxNonIdeality) {
        CUserMessage::ShowError(FormatFromResource(kMsgFreeSpaceOutOfRange) % samplePath.GetFileName() % warm % cold %
                                nonIdeality);
        return false;
    }
    // Reached only when every check has passed, so a refusal leaves all three values as they were.
    // The non-ideality is written for each layout, also for the one with option 8204 that has no
    // field 112.
    m_data->FreeSpace1 = warm;
    m_data->FreeSpace2 = cold;
    m_data->NonIdeality = nonIdeality;
    m_view->UpdateAllFields();
    m_view->SetModified(true);
    return true;
}
