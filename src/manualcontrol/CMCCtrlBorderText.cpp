/*
 * Draws a framed text box whose size comes from its prototype instead of a picture. Callers set
 * the text with SetText, whose result tells them whether a redraw is needed; Draw then repaints
 * frame, background and text together.
 */
#include "manualcontrol/CMCCtrlBorderText.h"

CMCCtrlBorderText::CMCCtrlBorderText(SMCSize size, int insetX, int insetY, int borderWidth, int align,
                                     char keyChar, unsigned textFlags)
    : CMCCtrlBitmap(0, 1, false, 0, 0, false, 0, keyChar), m_insetX(insetX), m_insetY(insetY),
      m_borderWidth(borderWidth), m_align(align), m_textFlags(textFlags)
{
    // Makes CloneAt decode the cell's character as the box's index and link the clone into the
    // ring.
    m_indexed = true;
    SetSize(size.cx, size.cy);
}

std::unique_ptr<CMCCtrlBitmap> CMCCtrlBorderText::MakeClone() const
{
    auto clone = std::unique_ptr<CMCCtrlBorderText>(new CMCCtrlBorderText(*this));
    // A new box starts empty, so the first SetText with a non-empty text reports a change.
    clone->m_text = CStr();
    return clone;
}

std::unique_ptr<CMCControl> CMCCtrlBorderText::CloneAt(int x, int y, char indexChar)
{
    auto clone = CMCCtrlBitmap::CloneAt(x, y, indexChar);
    // The base sized the clone from picture id 0, so the given size has to be put back.
    if (clone)
        clone->SetSize(m_cx, m_cy);
    return clone;
}

bool CMCCtrlBorderText::SetText(const CStr& text)
{
    if (text.Str() == m_text.Str())
        return false;
    m_text = text;
    return true;
}

void CMCCtrlBorderText::Draw(IMCCanvas& canvas)
{
    const SMCColour background = canvas.Background();
    // The outer frame, its right and bottom lines inside the element.
    const int left = m_x + m_insetX;
    const int top = m_y + m_insetY;
    // The last column inside the element: at x 0, width 60 and inset 0 it is 59, and the frame's
    // exclusive right edge is 60.
    const int right = m_x + m_cx - m_insetX - 1;
    const int bottom = m_y + m_cy - 1;
    for (int f = 0; f < m_borderWidth; ++f)
        canvas.FrameRect(SMCRect{left + f, top + f, right - f + 1, bottom - f + 1}, mccolour::kBlack);
    const SMCRect inner{left + m_borderWidth + 1, top + m_borderWidth + 1, right - m_borderWidth - 1,
                        bottom - m_borderWidth};
    canvas.FillRect(inner, background);
    canvas.Text(inner, m_text, m_textFlags | static_cast<unsigned>(m_align) | kMCTextVCentre, mccolour::kBlack);
}

void CMCCtrlBorderText::Erase(IMCCanvas& canvas)
{
    canvas.FillRect(SMCRect{m_x + m_insetX, m_y + m_insetY, m_x + m_cx - m_insetX, m_y + m_cy - m_insetY},
                    canvas.Background());
}
