/*
 * Fills a combo box with the adsorptive files of one folder and opens the selected one on demand.
 * The constructor keeps the matching rows in m_rows and gives each list item its row index, by
 * which the selection is later turned back into a file. The opened file stays in m_loaded and
 * belongs to the combo, so a returned pointer ends when another file is loaded or the combo is
 * destroyed.
 */
#include "conditions_ui/AdsorptiveComboBox.h"

#include "conditions/CGasAdsAdsorptiveData.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSpec.h"
#include "datafiles/CFileSubsystem.h"

namespace {

bool AdsComboIsAdpFile(const CStr& name)
{
    return CFileSpec(name).GetExtensionWithoutDot().CompareNoCase(u"ADP"_s) == 0;
}

} // namespace

CAdsorptiveComboBox::CAdsorptiveComboBox(unsigned controlId, const CStr& boundText, CFileManager* manager)
    : CKVComboBoxField(controlId), m_manager(manager)
{
    // The adsorptive folder: the one the adsorptive files and the
    // gas-property tables share.
    if (CFileSubsystem* fs = GetFileSubsystem())
        m_folder = fs->GetFolderForKind(0);
    std::vector<SFileAttributeRow> rows;
    if (m_manager && !m_folder.IsEmpty())
        m_manager->ListFileAttributes(CFileSpec(m_folder), rows, {}, {});
    for (SFileAttributeRow& row : rows)
        if (AdsComboIsAdpFile(row.fileName))
            m_rows.push_back(std::move(row));
    int match = -1;
    for (std::size_t i = 0; i < m_rows.size() && match < 0; ++i)
        if (!boundText.IsEmpty() && m_rows[i].description == boundText)
            match = static_cast<int>(i);
    EnableCommit(false);
    // The value -1 marks a text without a file behind it; the range test in GetSelectedAdsorptive
    // turns it into null.
    if (match < 0)
        AddItem(boundText, -1, true);
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        AddItem(m_rows[i].description, static_cast<std::int32_t>(i), static_cast<int>(i) == match);
    EnableCommit(true);
}

CAdsorptiveComboBox::~CAdsorptiveComboBox() = default;

CGasAdsAdsorptiveData* CAdsorptiveComboBox::GetSelectedAdsorptive()
{
    const int selection = GetSelection();
    if (selection < 0)
        return nullptr;
    const std::int32_t row = GetItemData(selection);
    if (row < 0 || row >= static_cast<std::int32_t>(m_rows.size()))
        return nullptr;
    // The held file is recognised by its description, so asking again for the same gas does not
    // open it a second time.
    if (m_loaded && m_loaded->GetDescription() == GetItemText(selection))
        return m_loaded.get();
    const SFileAttributeRow& r = m_rows[static_cast<std::size_t>(row)];
    const CStr folder = r.folder.IsEmpty() ? m_folder : r.folder;
    m_loaded = std::make_unique<CGasAdsAdsorptiveData>(m_manager, CFileSpec(folder + r.fileName), accessvalue::kRead,
                                                       320, u"N2"_s);
    // Dropping the failed object makes the next call try the file again.
    if (!m_loaded->GetSubsetFile())
        m_loaded.reset();
    return m_loaded.get();
}
