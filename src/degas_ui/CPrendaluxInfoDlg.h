#pragma once
// The information dialog of an external degas unit (template 5057): the
// line it hangs on (text 8404 for a TCP chain, 8405 for a serial one, with
// the line's name), its link number, its identity, the two fields of its
// "QRY" answer and the application's name; titled text 8363 with the link
// number and identity.

#include <memory>

#include "platform/ui/IWindow.h"

class CPrendalux;

constexpr int kPrendaluxInfoTemplate = 5057;

// The dialog filled for the unit, not yet shown (tests look at it).
std::unique_ptr<ui::IWindow> MakePrendaluxInfoWindow(CPrendalux& unit);
// Shows it modally.
void RunPrendaluxInfoDialog(CPrendalux& unit);
