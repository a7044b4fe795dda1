#pragma once
// The geometry of the calibration display's rows: each row is five dialog
// items given by control id; their rectangles are read and set in the
// dialog's client coordinates (the window layer's control geometry).

#include "platform/ui/UiTypes.h"

#include <array>

namespace ui {
class IWindow;
}

using SCalRowIds = std::array<unsigned, 5>;
using SCalRowRects = std::array<ui::SRect, 5>;

// Reads the rectangles of the row's five items; false when an item is
// missing (its rectangle is then empty).
bool GetCalibrationItemRects(const ui::IWindow& dialog, SCalRowRects& rects, const SCalRowIds& row);
// Moves the row's items to the rectangles (a missing item is passed over)
// (a control repaints itself when it moves).
void MoveCalibrationItems(ui::IWindow& dialog, const SCalRowRects& rects, const SCalRowIds& row);
