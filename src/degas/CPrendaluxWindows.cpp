/*
 * Keeps the window layer's pointer, unowned and null until one is set.
 */
#include "degas/CPrendaluxWindows.h"

namespace {
CPrendaluxWindows* g_windows = nullptr;
}

void SetPrendaluxWindows(CPrendaluxWindows* windows) { g_windows = windows; }
CPrendaluxWindows* GetPrendaluxWindows() { return g_windows; }
