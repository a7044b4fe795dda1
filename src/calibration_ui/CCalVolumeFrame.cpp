/*
 * Joins the wizard's buttons and page in one window; on closing it detaches the page, asks a
 * wizard that still lives to drop its views, and deletes the buttons last.
 */
#include "calibration_ui/CCalVolumeFrame.h"

#include "calibration_ui/CCalVolume.h"
#include "forms/CWizzardButtonView.h"

CCalVolumeFrame::CCalVolumeFrame(CCalVolume& controller, CCalVolumeWizzard& wizard)
    : CInstrumentSimpleFrame(controller), m_wizard(wizard), m_alive(wizard.GetAliveToken())
{
    m_buttons = m_wizard.CreateButtonView(this);
    SetWizardView(m_wizard.CreateWizardView(this));
    RecalcLayout();
}

CCalVolumeFrame::~CCalVolumeFrame()
{
    SetWizardView(nullptr);
    if (m_alive.lock())
        m_wizard.DropViews();
    delete m_buttons;
}
