#pragma once
// CAdsorptiveComboBox: the Psat gas combo of the Po and temperature pages:
// the adsorptive files ("*.ADP") of the adsorptive folder, listed by their
// description attribute from the folder's attribute cache. A bound
// description that no file carries is offered first (item value -1) so the
// page can restore the gas it was opened with. Filling the list never marks
// the page modified.

#include "datafiles/CAttributeCache.h"
#include "forms/CKVComboBoxField.h"

#include <memory>
#include <vector>

class CFileManager;
class CGasAdsAdsorptiveData;

class CAdsorptiveComboBox : public CKVComboBoxField {
public:
    CAdsorptiveComboBox(unsigned controlId, const CStr& boundText, CFileManager* manager);
    ~CAdsorptiveComboBox() override;

    // The adsorptive of the selected file (kept until another file is
    // selected); null for no selection, the bound text's item or a file
    // that cannot be opened.
    CGasAdsAdsorptiveData* GetSelectedAdsorptive();
    const std::vector<SFileAttributeRow>& GetRows() const { return m_rows; }

private:
    CFileManager* m_manager;
    CStr m_folder;
    std::vector<SFileAttributeRow> m_rows;
    std::unique_ptr<CGasAdsAdsorptiveData> m_loaded;
};
