#pragma once
// The element settings dialogs: the servo valve's (template 1193, or 1194
// for the degas servo without the mode pair) and the degas heater's
// (template 5072, titled "Port %d Heater Settings"). Values are shown and
// read in the user's units; a value that does not read or lies outside
// its limits is refused with a message naming the limits, and the dialog
// stays open.

#include <memory>

#include "foundation/CStr.h"
#include "manualcontrol/MCSettingsDialogs.h"
#include "platform/ui/IWindow.h"

namespace mcdialogs {
constexpr int kServoTemplate = 1193, kDegasServoTemplate = 1194, kHeaterTemplate = 5072;
constexpr unsigned kServoTarget = 1037, kServoUnit = 1052, kServoModeHold = 1025, kServoModeFollow = 1026;
constexpr unsigned kHeaterTarget = 152, kHeaterTargetLabel = 153, kHeaterTargetUnit = 154, kHeaterRamp = 149,
                   kHeaterRampUnit = 151;

void RegisterTemplates();
// The dialogs filled with the settings, not yet shown (tests look at them).
std::unique_ptr<ui::IWindow> MakeServoWindow(const SMCServoSettings& settings, ui::IWindow* parent);
std::unique_ptr<ui::IWindow> MakeHeaterWindow(const SMCHeaterSettings& settings, ui::IWindow* parent);
// Reads the fields back; false with the message when a value is refused.
bool ReadServoWindow(ui::IWindow& window, SMCServoSettings& settings, CStr& error);
bool ReadHeaterWindow(ui::IWindow& window, SMCHeaterSettings& settings, CStr& error);
// The modal dialogs the elements ask for (installed as their hooks).
bool RunServoDialog(SMCServoSettings& settings);
bool RunHeaterDialog(SMCHeaterSettings& settings);
} // namespace mcdialogs
