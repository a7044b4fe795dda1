#pragma once
// The choice of a new file's kind, one dialog for every such choice (the
// new sample's type, the new SPC file's kind): template 1371 holds five
// button places (ids 100 to 104). Each offered choice gets a place, in the
// order given, with its family's text (3104 to 3108) and a small picture
// drawn in the family's colour, text left-aligned; the places not used are
// hidden and the window gives their room back: its client height becomes
// 4 + n x ((h - 4) / 5) for n choices (h the height of the five places).
// A button chooses its entry and ends the dialog with OK; Cancel chooses
// nothing.

#include "forms/CKVFormDialog.h"

#include <cstdint>
#include <vector>

// Registers template 1371 (once a window layer exists; registering again
// leaves the same template).
void RegisterKindChoiceTemplate();

class CKindChoiceDialog : public CMessageFormDlg {
public:
    static constexpr int kTemplate = 1371;
    static constexpr unsigned kFirstButton = 100;
    static constexpr int kPlaces = 5;

    // One offered entry: the value the dialog answers and the family text
    // of its button (0 for a button without text or picture).
    struct SChoice {
        std::uint16_t value = 0;
        int text = 0;
    };

    CKindChoiceDialog(ui::IWindow* parent, const CStr& caption, std::vector<SChoice> choices);
    bool OnInitDialog() override;
    // A button was clicked: its entry is chosen and the dialog ends with OK.
    void OnChoice(unsigned controlId);
    // The chosen value; 0 while none was chosen.
    std::uint16_t GetChosen() const { return m_chosen; }
    // The client height of the five places, before the window shrank.
    int GetPlacesHeight() const { return m_placesHeight; }
    // The client height for n of the five places.
    static int ShrunkHeight(int clientHeight, int shown);

private:
    std::vector<SChoice> m_choices;
    std::uint16_t m_chosen = 0;
    int m_placesHeight = 0;
};
