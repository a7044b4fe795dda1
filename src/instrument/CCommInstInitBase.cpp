/*
 * Keeps the three progress texts and passes them on to a view while one is open. The setters store
 * the text first and then try the field, so the getters answer the same with or without a window.
 * The view comes from one shared factory and belongs to this object until it is closed or this
 * object goes.
 */
#include "instrument/CCommInstInitBase.h"

namespace {
CCommInstInitBase::ViewFactory& Factory()
{
    static CCommInstInitBase::ViewFactory factory;
    return factory;
}
} // namespace

CCommInstInitBase::~CCommInstInitBase()
{
    // The handle ends before the view, so whatever runs while the dialog is torn down already
    // finds no start-up object.
    m_alive.reset();
    m_view.reset();
}

void CCommInstInitBase::SetViewFactory(ViewFactory factory)
{
    Factory() = std::move(factory);
}

void CCommInstInitBase::ShowProgressDialog()
{
    // A view whose window the user closed still counts as present, so no second dialog opens until
    // CloseProgressDialog drops it.
    if (!m_view && Factory())
        m_view = Factory()(*this);
    SetStatusText(kConnectingText);
}

void CCommInstInitBase::CloseProgressDialog()
{
    m_view.reset();
}

void CCommInstInitBase::SetField(int controlId, const CStr& text)
{
    if (m_view && m_view->IsOpen())
        m_view->SetFieldText(controlId, text);
}

void CCommInstInitBase::EnableField(int controlId, bool enable)
{
    if (m_view && m_view->IsOpen())
        m_view->EnableField(controlId, enable);
}

void CCommInstInitBase::SetStatusText(int textNumber)
{
    SetStatusText(CStr(textNumber));
}

void CCommInstInitBase::SetStatusText(const CStr& text)
{
    m_status = text;
    SetField(IInitProgressView::kStatus, text);
}

void CCommInstInitBase::SetFirstInfo(const CStr& text)
{
    m_first = text;
    SetField(IInitProgressView::kFirstInfo, text);
}

void CCommInstInitBase::SetSecondInfo(const CStr& text)
{
    m_second = text;
    SetField(IInitProgressView::kSecondInfo, text);
}

ui::IWindow* CCommInstInitBase::GetDialogWindow() const
{
    return m_view && m_view->IsOpen() ? m_view->GetWindow() : nullptr;
}

WindowHandle CCommInstInitBase::GetDialogBoxOwner() const
{
    return m_view && m_view->IsOpen() ? m_view->GetBoxOwner() : nullptr;
}

bool CCommInstInitBase::OnLinkTrouble(int count)
{
    // With the limit of 12, a count of 11 lets the start-up go on and a count of 12 shuts down all
    // systems.
    if (count < kLinkTroubleLimit)
        return false;
    ShutdownAllSystems();
    return true;
}
