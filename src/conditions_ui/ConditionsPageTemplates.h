#pragma once
// The form templates of the Po/T and free-space pages of the analysis
// conditions and of the collected data's Po/T and free-space editors (ids
// in conditions/ConditionsPageForms.h), declared in code and registered
// once per process (the editors register them before they build their
// window, so every page works on its own).

#include "conditions/ConditionsPageForms.h"

// Registers the templates above (once; later calls do nothing).
void RegisterConditionsPageTemplates();
// Registers them and answers the form id (for constructor initialisers).
int WithConditionsPageTemplates(int formId);
// True when the form has a control with that id.
bool ConditionsFormHasControl(int formId, unsigned controlId);
