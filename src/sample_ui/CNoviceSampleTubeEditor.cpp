/*
 * Offers the sample-tube files in a combo and loads the chosen one into a tube. The callback
 * passes the path to TakeTubeFile, which asks Target for the tube to fill and then updates the
 * view.
 */
#include "sample_ui/CNoviceSampleTubeEditor.h"

#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "forms/CComboAddBrowseCtrl.h"
#include "sample/CSampleTube.h"
#include "sample_ui/SampleEditorSupport.h"

namespace {
constexpr std::int32_t kNoviceTubeFileKind = 8;
} // namespace

CNoviceSampleTubeEditor::CNoviceSampleTubeEditor(CKVBaseView* view, CSampleTube* tube, unsigned comboId,
                                                 PortTubeFn portTube)
    : CSubEditor(view), m_tube(tube), m_description(tube ? tube->GetDescription() : CStr()),
      m_portTube(std::move(portTube))
{
    CFileSubsystem* fs = GetFileSubsystem();
    // The tube may be null: description and group name are then empty.
    const CFileManager* manager = tube ? tube->GetFileManager() : nullptr;
    m_combo = new CFileSelectComboField(comboId, fs ? &fs->GetSelectorInfoForFileKind(kNoviceTubeFileKind) : nullptr,
                                        &m_description, u"*.STB"_s, 0,
                                        manager ? manager->GetFileGroupName(CSampleTube::kSubsetType) : CStr());
    AddField(m_combo);
    view->SetFocusedField(m_combo);
    m_combo->AddCallback(evSelChanged, this, [this](zEvent*) {
        CFileSpec path;
        if (m_combo->GetSelectedFile(path) && !path.IsEmpty())
            TakeTubeFile(path);
        return 0;
    });
    view->InitializeFields();
}

// Asked anew for each chosen file, so the port function can name a different tube each time. If it
// returns null, m_tube does not step in.
CSampleTube* CNoviceSampleTubeEditor::Target() const
{
    return m_portTube ? m_portTube() : m_tube;
}

// Without a target it returns false and shows no message; a failed load is reported. Neither marks
// the view modified.
bool CNoviceSampleTubeEditor::TakeTubeFile(const CFileSpec& path)
{
    CSampleTube* target = Target();
    if (!target)
        return false;
    if (!target->LoadFrom(path, accessvalue::kRead)) {
        ReportPartFileError(*target, path);
        return false;
    }
    m_view->UpdateAllFields();
    m_view->SetModified(true);
    return true;
}
