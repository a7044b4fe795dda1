#include "sample_ui/CSampleTubeDataEditor.h"

#include "datafiles/CSubsetOptions.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVNumericEditField.h"
#include "forms/CKVRadioField.h"
#include "foundation/COptionKeyNotify.h"
#include "sample/CGasAdsSample.h"
#include "sample/CSampleTube.h"
#include "sample_ui/SampleEditorSupport.h"

namespace {

constexpr double kMaxVolume = 9999.0;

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
        if (data->StemSize > 2)
            data->StemSize = 1;
        AddField(new CKVRadioField(102, 104, &data->StemSize));
        if (data->SystemFlag != 0 && IsOptionKeySet(kServiceModeSwitch)) {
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
        nonIdeality->SetLimits(-1.0, 1.0);
        AddField(nonIdeality);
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
            nonIdeality->SetLimits(-1.0, 1.0);
            AddField(nonIdeality);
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
    std::unique_ptr<CGasAdsSample> sample = NewGasAdsSample(samplePath, accessvalue::kRead);
    if (!sample || !sample->IsComplete())
        return false;
    const CGasAdsCollectedDataPart* collected = sample->GetGasAdsCollectedData();
    double warm = 0, cold = 0, nonIdeality = 0;
    if (!collected || !collected->GetMeasuredFreeSpace(warm, cold, nonIdeality))
        return false;
    m_data->FreeSpace1 = warm;
    m_data->FreeSpace2 = cold;
    m_data->NonIdeality = nonIdeality;
    m_view->UpdateAllFields();
    m_view->SetModified(true);
    return true;
}
