#pragma once
// CUnitSelDlg: the modeless dialog in which the user chooses the display
// unit of the main unit categories. A choice takes effect at once (every
// unit observer is told and redraws); OK stores the choices in the settings
// file; Cancel puts back exactly the units that were current when the
// dialog opened, also for a category whose unit is not among the buttons.

#include "forms/CKVFormDialog.h"
#include "forms/UnitDialogLayout.h"

#include <cstdint>
#include <vector>

class CKVRadioField;

class CUnitSelDlg : public CMessageFormDlg {
public:
    // Builds the fields from the layout and opens itself modeless under the
    // parent (when a parent window or an application exists).
    explicit CUnitSelDlg(ui::IWindow* parent, bool open = true);
    ~CUnitSelDlg() override;

    // Applies every group whose chosen button differs from the applied one,
    // then tells all unit observers once.
    int OnChange(zEvent* event);
    // OK: writes the unit choices into the program's settings file.
    bool CanAccept() override;
    // Cancel: every category back to the unit it had at opening, then one
    // units-reset notice.
    bool CanCancel() override;

    struct SGroupState {
        int initialIndex = 0;
        int appliedIndex = 0;
        int chosenIndex = 0;
        std::int16_t originalCode = 0;  // the category's code at opening
    };
    const std::vector<SGroupState>& GetStates() const { return m_states; }
    CKVRadioField* GetGroupField(std::size_t entry) const;

private:
    std::vector<SGroupState> m_states;
    std::vector<CKVRadioField*> m_groups;
};

// Registers the dialog template (one group box with radio buttons per
// layout entry) under the remembered template id.
void RegisterUnitDialogTemplate();

// Remembers the template id, appends the entries to the layout and adds to
// the menu's event server an observer of command 1100 that opens the dialog
// under the main window.
void InstallUnitsMenuCommand(CEventServer& menu, int templateId, std::size_t count, const SUnitDialogEntry* entries,
                             ui::IWindow* mainWindow);
constexpr std::uint32_t kUnitsMenuCommand = 1100;
// OK could not store the choices in the settings file (its path).
constexpr int kMsgUnitsNotStored = 52330;

// Cancels every unit dialog that the menu command opened and that is still
// open: a program that closes under an open dialog was never told OK, so its
// choices must not reach the settings written at the close.
void CancelOpenUnitDialogs();
