#pragma once
// CCallbackControlListener: a control listener that hands a click and a
// selection change to functions, for dialogs that wire their controls by
// hand. Either function may be empty.

#include "platform/ui/IControl.h"

#include <functional>
#include <utility>

namespace ui {

class CCallbackControlListener : public IControlListener {
public:
    CCallbackControlListener(std::function<void()> click, std::function<void(int)> select)
        : m_click(std::move(click)), m_select(std::move(select))
    {
    }
    void OnControlClicked() override
    {
        if (m_click)
            m_click();
    }
    void OnControlSelChanged(int index) override
    {
        if (m_select)
            m_select(index);
    }

private:
    std::function<void()> m_click;
    std::function<void(int)> m_select;
};

} // namespace ui
