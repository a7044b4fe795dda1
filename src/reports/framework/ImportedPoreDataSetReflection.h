#pragma once
// The member description of an imported pore data set for the reflection
// layer (export and display text trees): name, interval boundaries, interval
// values and the leading and trailing cumulative volumes.

// Registers the description (once; later calls change nothing). Runs during
// static initialisation when this library's object is linked in; the
// program's start-up calls it as well, since a static library drops an
// object nothing refers to.
bool RegisterImportedPoreDataSetType();
