/*
 * Shows a sample-tube section on a form and lets the user refill the section from a tube file. The
 * constructor adds the chooser, the data fields and the file combo, the first and last only where
 * the form has their controls, and initialises the fields once all are added. A choice in the
 * combo goes through TakeTubeFile, which loads into the same tube object the fields are bound to,
 * then refreshes the views and marks the form modified.
 */
#include "sample_ui/CSampleTubeEditor.h"

#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CSubsetOptions.h"
#include "forms/CComboAddBrowseCtrl.h"
#include "sample_ui/CNoviceSampleTubeEditor.h"
#include "sample/CSampleTube.h"
#include "sample_ui/CSampleTubeDataEditor.h"
#include "sample_ui/SampleEditorSupport.h"

namespace {
constexpr unsigned kChooserId = 101;
constexpr unsigned kTubeFileComboId = 10001;
constexpr std::int32_t kTubeFileKind = 8;
} // namespace

int TubeEditorTemplate(const CSampleTube& tube)
{
    // CSampleTubeDataEditor makes the same choices by type and option 8204 when it adds its
    // fields, so the two must change together.
    switch (tube.GetData().TubeType) {
    case 0:
        return sampleforms::kTubeType0;
    case 2:
        return sampleforms::kTubeType2;
    default:
        return tube.GetSubsetOptions().GetFieldFlag(8204) ? sampleforms::kTubeType1Short : sampleforms::kTubeType1;
    }
}

CSampleTubeEditor::CSampleTubeEditor(int formId, CSampleTube* tube, CContainer* host)
    : CKVIEditor(formId, host, tube, tube->GetHub(), tube->GetFileSpec()), m_tube(tube)
{
    if (HasFormControl(*this, kChooserId))
        m_chooser = new CNoviceSampleTubeEditor(this, tube, kChooserId);
    m_dataEditor = new CSampleTubeDataEditor(this, &tube->GetData(), *tube);
    if (HasFormControl(*this, kTubeFileComboId)) {
        CFileSubsystem* fs = GetFileSubsystem();
        const CFileManager* manager = tube->GetFileManager();
        // Without a file subsystem the combo gets no selector settings, and without a file manager
        // it gets an empty group name.
        m_combo = new CFileSelectComboField(kTubeFileComboId,
                                            fs ? &fs->GetSelectorInfoForFileKind(kTubeFileKind) : nullptr,
                                            &tube->GetData().Description, u"*.STB"_s, 0,
                                            manager ? manager->GetFileGroupName(CSampleTube::kSubsetType) : CStr());
        AddField(m_combo);
        m_combo->AddCallback(evSelChanged, this, [this](zEvent*) {
            CFileSpec path;
            if (m_combo->GetSelectedFile(path) && !path.IsEmpty())
                TakeTubeFile(path);
            return 0;
        });
    }
    InitializeFields();
    QueryFieldLocks();
}

CSampleTubeEditor::~CSampleTubeEditor() = default;

bool CSampleTubeEditor::TakeTubeFile(const CFileSpec& path)
{
    if (!m_tube->LoadFrom(path, accessvalue::kRead)) {
        ReportPartFileError(*m_tube, path);
        return false;
    }
    RefreshHostViews(*this);
    SetModified(true);
    return true;
}
