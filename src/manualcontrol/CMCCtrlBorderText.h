#pragma once
// CMCCtrlBorderText: a framed text box of a schematic (readings, captions,
// gas names). Not clickable; its size is given at construction and every
// clone takes it; the index character names the box (X1, G0, ...).

#include "manualcontrol/CMCControl.h"

class CMCCtrlBorderText : public CMCCtrlBitmap {
public:
    // Alignment 0 left, 1 centred, 2 right; text flags 32 single line, 16
    // word break.
    CMCCtrlBorderText(SMCSize size, int insetX, int insetY, int borderWidth, int align, char keyChar,
                      unsigned textFlags);

    // Stores the text; true only when it differs from the old one (so that
    // callers redraw only what changed).
    bool SetText(const CStr& text);
    const CStr& GetText() const { return m_text; }
    void Draw(IMCCanvas& canvas) override;
    void Erase(IMCCanvas& canvas) override;
    std::unique_ptr<CMCControl> CloneAt(int x, int y, char indexChar) override;

protected:
    std::unique_ptr<CMCCtrlBitmap> MakeClone() const override;

private:
    CStr m_text;
    int m_insetX;
    int m_insetY;
    int m_borderWidth;
    int m_align;
    unsigned m_textFlags;
};
