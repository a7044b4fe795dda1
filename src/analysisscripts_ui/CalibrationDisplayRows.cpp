/*
 * Copies the rectangles of a row of dialog controls into an array and sets them again, pairing by
 * position in the id list.
 */
#include "analysisscripts_ui/CalibrationDisplayRows.h"

#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"

bool GetCalibrationItemRects(const ui::IWindow& dialog, SCalRowRects& rects, const SCalRowIds& row)
{
    bool all = true;
    for (std::size_t i = 0; i < row.size(); ++i) {
        const ui::IControl* c = dialog.FindControl(row[i]);
        rects[i] = c ? c->GetRect() : ui::SRect{};
        // No early exit: rectangles after a missing item are still read.
        all = all && c;
    }
    return all;
}

void MoveCalibrationItems(ui::IWindow& dialog, const SCalRowRects& rects, const SCalRowIds& row)
{
    for (std::size_t i = 0; i < row.size(); ++i)
        if (ui::IControl* c = dialog.FindControl(row[i]))
            c->SetRect(rects[i]);
}
