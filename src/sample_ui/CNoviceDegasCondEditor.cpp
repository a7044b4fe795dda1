/*
 * Offers the degas-conditions files in a combo and loads the chosen one into an existing
 * conditions section. A selection runs through the combo's callback to TakeFile, which reloads the
 * section, shows all the view's fields again and marks the view modified. The section is shared
 * with its holder and not owned, so it must outlive the editor.
 */
#include "sample_ui/CNoviceDegasCondEditor.h"

#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "forms/CComboAddBrowseCtrl.h"
#include "forms/CKVStaticField.h"
#include "sample/CDegasCond.h"
#include "sample_ui/SampleEditorSupport.h"

namespace {
constexpr std::int32_t kNoviceDegasFileKind = 9;
constexpr std::uint16_t kComboLockMask = 35;
constexpr std::uint16_t kStaticLockMask = 3;
constexpr std::int32_t kIncludeCurrent = 1;
} // namespace

CNoviceDegasCondEditor::CNoviceDegasCondEditor(CKVBaseView* view, CDegasCond* conditions, unsigned comboId,
                                               unsigned staticId)
    : CSubEditor(view), m_conditions(conditions)
{
    // Without a file subsystem or file manager the combo is still built, with no selector
    // information or an empty group name. The conditions themselves must not be null.
    CFileSubsystem* fs = GetFileSubsystem();
    const CFileManager* manager = conditions->GetFileManager();
    // The conditions' own description heads the list (selected), so the
    // chooser shows what the sample holds before another file is taken.
    m_combo = new CFileSelectComboField(comboId, fs ? &fs->GetSelectorInfoForFileKind(kNoviceDegasFileKind) : nullptr,
                                        &m_fileText, u"*.DEG"_s, kIncludeCurrent,
                                        manager ? manager->GetFileGroupName(CDegasCond::kSubsetType) : CStr());
    AddField(m_combo);
    view->AddLockableField(m_combo, kComboLockMask);
    m_combo->SetBoundText(conditions->GetDescription());
    m_combo->AddCallback(evSelChanged, this, [this](zEvent*) {
        CFileSpec path;
        // An empty path names no file to load, so the section stays as it is.
        if (m_combo->GetSelectedFile(path) && !path.IsEmpty())
            TakeFile(path);
        return 0;
    });
    // Id 0 means that the form has no static text.
    if (staticId != 0) {
        auto* text = new CKVStaticField(staticId);
        AddField(text);
        view->AddLockableField(text, kStaticLockMask);
    }
    m_combo->Refill(true);
}

bool CNoviceDegasCondEditor::TakeFile(const CFileSpec& path)
{
    // LoadFrom keeps the section's ramp kind: it is chosen by the model of
    // the section's own file and is not part of the stored record.
    if (!m_conditions->LoadFrom(path, accessvalue::kRead)) {
        ReportPartFileError(*m_conditions, path);
        return false;
    }
    // The combo's text is renewed first, so that the update of all fields shows the description
    // just loaded. A failed load returns earlier and does not mark the view modified.
    m_combo->SetBoundText(m_conditions->GetDescription());
    m_view->UpdateAllFields();
    m_view->SetModified(true);
    return true;
}

// Only the text is renewed; the list of files is not filled again.
void CNoviceDegasCondEditor::Refresh()
{
    m_combo->SetBoundText(m_conditions->GetDescription());
    m_combo->UpdateControl();
}

CNoviceDegasCondEditor* NewNoviceDegasCondEditor(CKVBaseView* view, CDegasCond* conditions, unsigned comboId,
                                                 unsigned staticId)
{
    return new CNoviceDegasCondEditor(view, conditions, comboId, staticId);
}
