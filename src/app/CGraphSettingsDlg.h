#pragma once
// CGraphSettingsDlg: the graph settings dialog (template 1196): eight check
// boxes for the grid lines (major and minor lines of scaled axes and of the
// other axes, horizontal and vertical) and two choices of line style (solid
// or dotted) for the major and the minor lines. It edits copies; OK copies
// them back into the defaults.

#include "forms/CKVFormDialog.h"

#include <cstdint>

class CDefaults;

class CGraphSettingsDlg : public CMessageFormDlg {
public:
    static constexpr int kTemplate = 1196;
    // Check boxes of the horizontal and the vertical flags, in flag order,
    // and the first radio button of the major and the minor style.
    static constexpr unsigned kHorzIds[4] = {1111, 1110, 1119, 1118};
    static constexpr unsigned kVertIds[4] = {1113, 1112, 1121, 1120};
    static constexpr unsigned kMajorSolid = 1114;
    static constexpr unsigned kMinorSolid = 1116;

    CGraphSettingsDlg(ui::IWindow* parent, CDefaults& defaults);

    // OK: the edited values go back into the defaults.
    bool CanAccept() override;

private:
    CDefaults& m_defaults;
    std::uint16_t m_horz[4] = {};
    std::uint16_t m_vert[4] = {};
    int m_majorStyle = 0;
    int m_minorStyle = 0;
};

// Registers template 1196 (once a window layer exists).
void RegisterGraphSettingsTemplate();
// Runs the dialog modally over the parent; true when it ended with OK.
bool RunGraphSettingsDialog(CDefaults& defaults, ui::IWindow* parent);
