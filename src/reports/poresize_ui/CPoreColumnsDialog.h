#pragma once
// CPoreColumnsDialog: the modal dialog that edits the six columns of the
// DFT pore table, one drop-down list per slot with the ten column kinds
// (the kind doubles as the entry's position). Edits go into the column
// choice at once; Cancel puts back what it held when the dialog opened.

#include <QDialog>

#include <array>
#include <functional>

#include "foundation/CStr.h"

class CPoreColumns;
class QComboBox;

class CPoreColumnsDialog : public QDialog {
public:
    CPoreColumnsDialog(CPoreColumns& columns, const CStr& title, QWidget* parent = nullptr);

    void FillChoices();
    QComboBox* GetCombo(int slot) const { return slot >= 0 && slot < 6 ? m_combos[static_cast<std::size_t>(slot)] : nullptr; }

    // Runs the dialog (run: how; by default modal); true when accepted. A
    // cancelled dialog leaves the choice exactly as it was.
    static bool Edit(CPoreColumns& columns, const CStr& title, QWidget* parent,
                     const std::function<int(CPoreColumnsDialog&)>& run = {});

private:
    CPoreColumns& m_columns;
    std::array<QComboBox*, 6> m_combos{};
    bool m_filling = false;
};
