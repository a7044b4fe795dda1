#pragma once
// The column choice of a pore-size tabular report (template 1382): six
// combo boxes 2610 to 2615, one per column, each listing the report's
// column choices in value order; picking an entry sets that column to the
// entry's position at once. The caller pushes a snapshot of the choice
// before running the dialog and restores it when the dialog was cancelled
// (RunColumnDialog does both).

#include <functional>

#include "forms/CKVComboBoxField.h"
#include "forms/CKVFormDialog.h"
#include "reports/poresize/CColumnArray.h"

namespace poresize_ui {
inline constexpr int kColumnDialogTemplate = 1382;
inline constexpr unsigned kFirstColumnCombo = 2610;
void RegisterColumnDialogTemplate();
} // namespace poresize_ui

template <typename E>
class CColumnArrayDialog : public CKVFormDialog {
public:
    CColumnArrayDialog(ui::IWindow* parent, CColumnArray<E, 6>& columns, const CStr& title)
        : CKVFormDialog(parent, (poresize_ui::RegisterColumnDialogTemplate(), poresize_ui::kColumnDialogTemplate),
                        title),
          m_columns(columns)
    {
        for (unsigned i = 0; i < 6; ++i) {
            m_choice[i] = columns.GetColumn(i);
            auto* combo = new CKVComboBoxTypedField<int>(poresize_ui::kFirstColumnCombo + i, &m_choice[i]);
            for (const auto& [value, text] : columns.GetPositionChoices(i))
                combo->AddItem(text, static_cast<std::int32_t>(value), value == m_choice[i]);
            AddField(combo);
            combo->AddCallback(evSelChanged, this, [this, i](zEvent*) {
                m_columns.SetColumn(i, m_choice[i]);
                SetModified(true);
                return 0;
            });
        }
    }

    int GetChoice(unsigned i) const { return i < 6 ? m_choice[i] : 0; }

private:
    CColumnArray<E, 6>& m_columns;
    int m_choice[6] = {};
};

namespace poresize_ui {

// How a column dialog is run: modal under the main window here; tests
// replace it (they accept or cancel the dialog they are given).
using ColumnDialogRunner = std::function<bool(CKVFormDialog& dialog)>;
ColumnDialogRunner& ColumnDialogRun();

// Pushes a snapshot of the columns, runs the dialog titled with the
// report's name, restores the snapshot when cancelled and drops it when
// accepted. True when accepted.
template <typename E>
bool RunColumnDialog(CColumnArray<E, 6>& columns, const CStr& title)
{
    columns.PushSnapshot();
    bool accepted = false;
    {
        CColumnArrayDialog<E> dialog(nullptr, columns, title);
        accepted = ColumnDialogRun() ? ColumnDialogRun()(dialog) : dialog.RunModal();
    }
    if (!accepted)
        columns.RestoreSnapshot();
    columns.PopSnapshot();
    return accepted;
}

} // namespace poresize_ui
