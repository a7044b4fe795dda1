#pragma once
// CPTableColumnEditor: the small dialog that asks for one value to fill into
// many rows of a target-pressure table (the grid's fill menu). One number
// field (2601) with its caption (2599) and unit (2600); the quantity follows
// the column: a pressure (relative, or absolute while the table shows
// absolute pressures), a dose increment or an equilibration interval. The
// field starts at the value the clicked cell shows; after OK, Result() is
// the field's text in the user's units, ready to be typed into each cell.

#include "forms/CKVFormDialog.h"
#include "foundation/QuantityTypes.h"

class CPTableColumnEditor : public CMessageFormDlg {
public:
    static constexpr int kTemplate = 1370;
    static constexpr unsigned kCaption = 2599, kUnit = 2600, kValue = 2601;
    // Column kinds: the quantity the field edits.
    enum EColumn : int { kPressure = 1, kDoseIncrement = 2, kInterval = 3 };
    // Field captions by column kind.
    static constexpr int kTextPressure = 8244, kTextDoseIncrement = 8245, kTextInterval = 8246;

    // title: the dialog's caption (which rows the value goes to).
    CPTableColumnEditor(ui::IWindow* parent, const CStr& cellText, int column, bool absolute, const CStr& title);

    bool InitializeFields() override;
    // The value as text, in the units and format the field shows.
    CStr Result() const;
    int GetColumnKind() const { return m_column; }

    static void RegisterTemplate();

private:
    int m_column;
    bool m_absolute;
    DPressureRel m_relative;
    DPressureAbs m_absolutePressure;
    DDoseIncrement m_dose;
    UIEquilibrationInterval m_interval;
};
