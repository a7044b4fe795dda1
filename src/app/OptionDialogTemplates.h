#pragma once
// The dialog templates of the small option dialogs and of the document
// frame's save prompt: 1146 and 1147 (presentation password, set and
// verify), 1385 (balance), 1386 (selective-adsorption signals), 1258 (save
// under a new name). Registered once, when a window layer exists.

void RegisterOptionDialogTemplates();
