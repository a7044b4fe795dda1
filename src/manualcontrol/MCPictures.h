#pragma once
// The schematic's pictures. Each picture id has a strip size (state frames,
// then the mask frame, side by side; a second row for the focused look),
// from which the element's size follows, and a drawing of one frame that
// this library makes with lines and rectangles. Pipes run through the cell
// centre of 8 by 8 cells: a vertical pipe 4 pixels right of its cell's left
// edge, a horizontal one 4 pixels below its top edge; valves and servo
// valves carry their pipe 12 pixels from their left (vertical) or top
// (horizontal) edge, so that the layouts' pipes meet them.

#include <cstdint>

#include "manualcontrol/MCCanvas.h"

struct SMCPicture {
    int width = 0;
    int height = 0;
};
// False for an id without a picture.
bool FindMCPicture(std::uint16_t pictureId, SMCPicture& picture);

// Draws frame `frame` of the picture into the rectangle, in the state
// colour; `focused` draws the focused look.
void DrawMCPicture(IMCCanvas& canvas, std::uint16_t pictureId, int frame, const SMCRect& rect, SMCColour colour,
                   bool focused);
