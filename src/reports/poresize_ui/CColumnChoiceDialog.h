#pragma once
// CColumnChoiceDialog: the modal dialog that edits the six column choices of
// a pore-size report's table (the DFT pore table, the Dubinin tables): one
// drop-down list per slot with the report's column kinds (the kind doubles
// as the entry's position). Edits go into the choice at once; Cancel puts
// back what it held when the dialog opened.

#include <QDialog>

#include <array>
#include <functional>
#include <vector>

#include "foundation/CStr.h"
#include "reports/poresize/CColumnArray.h"

class QComboBox;

class CColumnChoiceDialog : public QDialog {
public:
    // What the dialog needs of a column choice, whatever its kinds.
    struct SAccess {
        std::function<void(std::vector<CStr>&)> texts;
        std::function<int(unsigned)> get;
        std::function<void(unsigned, int)> set;
    };
    using Runner = std::function<int(CColumnChoiceDialog&)>;

    CColumnChoiceDialog(SAccess access, const CStr& title, QWidget* parent = nullptr);

    void FillChoices();
    QComboBox* GetCombo(int slot) const
    {
        return slot >= 0 && slot < 6 ? m_combos[static_cast<std::size_t>(slot)] : nullptr;
    }

    // Runs the dialog on the columns (run: how; by default modal); true
    // when accepted. A cancelled dialog leaves the choice exactly as it was.
    template <typename E>
    static bool Edit(CColumnArray<E, 6>& columns, const CStr& title, QWidget* parent, const Runner& run = {})
    {
        SAccess access{[&columns](std::vector<CStr>& t) { columns.GetChoiceTexts(t); },
                       [&columns](unsigned slot) { return columns.GetColumn(slot); },
                       [&columns](unsigned slot, int kind) { columns.SetColumn(slot, kind); }};
        return Run(columns, std::move(access), title, parent, run);
    }

private:
    static bool Run(CDataContainer& data, SAccess access, const CStr& title, QWidget* parent, const Runner& run);

    SAccess m_access;
    std::array<QComboBox*, 6> m_combos{};
    bool m_filling = false;
};
