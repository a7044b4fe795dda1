#pragma once
// Registers a surface-area editor's form template with its edit fields wide
// enough for the longest number they show (relative pressures with nine
// digits, axis limits with their sign).

namespace ui {
class CTemplateBuilder;
}

void RegisterEditorTemplate(const ui::CTemplateBuilder& builder, int editChars = 16);
