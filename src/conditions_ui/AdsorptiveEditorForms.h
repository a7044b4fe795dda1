#pragma once
// The form templates of the adsorptive editors: the plain adsorptive form
// (1380), the instrument models' forms (5176 to 5178, 5181, 5369, 5370), the
// gas-mixture dialog and the saturation-pressure table editor (1379).
// Declared in code, registered once.

namespace adsorptiveforms {
constexpr int kPlain = 1380;
constexpr int kModelProperties = 5176;   // compressibility and vapor-equation controls
constexpr int kModelDosing = 5177;
constexpr int kModelDefault = 5178;
constexpr int kModelSimple = 5181;
constexpr int kModelFlag1029 = 5369;
constexpr int kOptionSwitch11 = 5370;     // the simplified form of option switch 11
constexpr int kGasMixture = 5183;
} // namespace adsorptiveforms

// Registers every template above (once per process).
void RegisterAdsorptiveEditorTemplates();
