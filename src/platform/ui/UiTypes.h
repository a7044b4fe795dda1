#pragma once
// Plain geometry and kind types of the window layer (no Qt).

#include <cstdint>

namespace ui {

struct SRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return Width() <= 0 || Height() <= 0; }
    bool operator==(const SRect&) const = default;
};

struct SSize {
    int cx = 0, cy = 0;
    bool operator==(const SSize&) const = default;
};

enum class EControlKind : std::uint8_t {
    Static,        // label or unit text
    Edit,          // single-line edit
    MultiLineEdit, // multi-line edit
    PushButton,
    DefPushButton, // the default button of a dialog
    CheckBox,
    RadioButton,
    ComboBox,      // drop-down list
    ListBox,
    CheckList,     // list box with a check box per item
    ListView,      // report-style list control
    Grid,          // table
    GroupBox,
    TabStop,       // invisible control that only takes the focus (tab fields)
    Spin,          // up and down arrows beside a buddy edit (spin-button fields)
};

// Standard command ids of dialogs.
constexpr unsigned kIdOk = 1;
constexpr unsigned kIdCancel = 2;

// Colour state of a control.
enum class EControlColour : std::uint8_t { Normal, Error, Warning, Disabled };

} // namespace ui
