#pragma once
// CScrAnlSelStep: the dialog in which the user picks the kind of step to
// insert (template 1123, list box 1510). It offers the kinds whose
// prototype may be inserted at the position, sorted by kind name in the
// program's text order; a double-click acts as OK.

#include "forms/CKVFormDialog.h"

#include <cstdint>
#include <vector>

class CScrAnlScript;
class CKVListBoxField;

class CScrAnlSelStep : public CKVFormDialog {
public:
    static constexpr int kTemplate = 1123;
    static constexpr unsigned kList = 1510;

    CScrAnlSelStep(ui::IWindow* parent, const CScrAnlScript& script, std::size_t position);
    bool OnInitDialog() override;
    bool CanAccept() override;

    const std::vector<std::uint16_t>& GetOffered() const { return m_kinds; }
    // The chosen kind after OK (0 when nothing was selected).
    std::uint16_t GetChosenKind() const { return m_chosen; }

private:
    std::int32_t m_flavour;
    std::vector<std::uint16_t> m_kinds;
    CKVListBoxField* m_list = nullptr;
    std::uint16_t m_chosen = 0;
};

void RegisterSelStepTemplate();
