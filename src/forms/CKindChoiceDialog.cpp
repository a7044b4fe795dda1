/*
 * Offers up to five choices as picture buttons and keeps the value of the one clicked. The
 * constructor registers the shared template if needed and ties one button field to each choice,
 * matching button id and list index by a fixed offset. OnInitDialog then fills the buttons,
 * measures the window with all five places and shrinks it for the unused ones. A click travels
 * from the button field to OnChoice, which stores the value and ends the dialog.
 */
#include "forms/CKindChoiceDialog.h"

#include "forms/CKVButtonField.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"

#include <QColor>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>

namespace {

// The colour of a family's picture, by its button text.
QColor FamilyColour(int text)
{
    switch (text) {
    case 3104: return QColor(0x1f, 0x6f, 0xb4);
    case 3105: return QColor(0x8f, 0x2f, 0x2f);
    case 3106: return QColor(0xb4, 0x5f, 0x1f);
    case 3107: return QColor(0x2f, 0x8f, 0x3f);
    case 3108: return QColor(0x7f, 0x3f, 0x9f);
    // An invalid colour tells OnInitDialog to leave the button without a picture.
    default: return QColor();
    }
}

// A family's picture: a small isotherm (a knee, a plateau and a rise near
// saturation) in the family's colour over two faint grid lines.
QIcon FamilyIcon(const QColor& colour)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::lightGray, 1));
    p.drawLine(3, 29, 29, 29);
    p.drawLine(3, 3, 3, 29);
    p.setPen(QPen(colour, 2.5));
    QPainterPath path(QPointF(4, 28));
    path.cubicTo(QPointF(6, 12), QPointF(10, 14), QPointF(20, 13));
    path.cubicTo(QPointF(25, 12), QPointF(27, 9), QPointF(29, 3));
    p.drawPath(path);
    // Painting must end before the pixmap is copied into the icon and goes out of scope with its
    // painter.
    p.end();
    return QIcon(pixmap);
}

class CChoiceButton : public CKVButtonField {
public:
    CChoiceButton(CKindChoiceDialog* owner, unsigned id) : CKVButtonField(id), m_owner(owner) {}
    void OnClicked() override { m_owner->OnChoice(GetControlId()); }

private:
    CKindChoiceDialog* m_owner;
};

} // namespace

void RegisterKindChoiceTemplate()
{
    // Each dialog constructed comes through here, so a template already registered is left alone.
    if (ui::FindDialogTemplate(CKindChoiceDialog::kTemplate))
        return;
    // The caption is the chooser's own.
    ui::CTemplateBuilder b(CKindChoiceDialog::kTemplate, 0, u"%s");
    for (int i = 0; i < CKindChoiceDialog::kPlaces; ++i)
        b.Button(CKindChoiceDialog::kFirstButton + static_cast<unsigned>(i), 0, CStr());
    b.Cancel().Register();
}

// The comma expression registers the template while the base's arguments are evaluated, as the
// base constructor runs before this body could do it.
CKindChoiceDialog::CKindChoiceDialog(ui::IWindow* parent, const CStr& caption, std::vector<SChoice> choices)
    : CMessageFormDlg(parent, (RegisterKindChoiceTemplate(), kTemplate), false, caption), m_choices(std::move(choices))
{
    // Choices beyond the fifth are dropped, since the template has no button for them.
    if (m_choices.size() > static_cast<std::size_t>(kPlaces))
        m_choices.resize(kPlaces);
    for (std::size_t i = 0; i < m_choices.size(); ++i)
        AddField(new CChoiceButton(this, kFirstButton + static_cast<unsigned>(i)));
}

int CKindChoiceDialog::ShrunkHeight(int clientHeight, int shown)
{
    // The division drops the remainder: a height of 254 gives 50 for each place, so three places
    // need 4 + 3 x 50 = 154.
    return 4 + shown * ((clientHeight - 4) / kPlaces);
}

bool CKindChoiceDialog::OnInitDialog()
{
    ui::IWindow* w = GetWnd();
    const int n = static_cast<int>(m_choices.size());
    if (w) {
        for (int i = 0; i < kPlaces; ++i) {
            ui::IControl* c = w->FindControl(kFirstButton + static_cast<unsigned>(i));
            if (!c)
                continue;
            auto* button = qobject_cast<QPushButton*>(static_cast<QWidget*>(c->GetNativeHandle()));
            // Five places of one height, whether or not a picture fills them.
            if (button)
                button->setMinimumHeight(44);
            // Unused places get the minimum height above but no text or picture, so that all five
            // count in the measurement.
            if (i >= n)
                continue;
            const SChoice& choice = m_choices[static_cast<std::size_t>(i)];
            c->SetText(choice.text ? CStr(choice.text) : CStr());
            if (button) {
                const QColor colour = FamilyColour(choice.text);
                if (colour.isValid()) {
                    button->setIcon(FamilyIcon(colour));
                    button->setIconSize(QSize(32, 32));
                }
                button->setStyleSheet(QStringLiteral("text-align: left; padding: 4px;"));
            }
        }
        // The five places at their natural size, then the unused ones give
        // their room back.
        if (auto* widget = static_cast<QWidget*>(w->GetNativeHandle()))
            widget->adjustSize();
        // Measured while all five places are still visible; hiding the unused ones first would
        // make the share of one place wrong.
        const ui::SRect r = w->GetClientRect();
        m_placesHeight = r.Height();
        for (int i = n; i < kPlaces; ++i)
            if (ui::IControl* c = w->FindControl(kFirstButton + static_cast<unsigned>(i)))
                c->Show(false);
        // With all five in use the size stays as measured; ShrunkHeight could lose a few pixels to
        // rounding, as 257 would become 254.
        if (n != kPlaces) {
            w->Relayout();
            w->Resize(r.Width(), ShrunkHeight(r.Height(), n));
        }
    }
    return CMessageFormDlg::OnInitDialog();
}

void CKindChoiceDialog::OnChoice(unsigned controlId)
{
    // An id below the first button wraps to a huge unsigned index, so the single test below
    // rejects ids on both sides of the range.
    const std::size_t i = controlId - kFirstButton;
    if (i < m_choices.size()) {
        // Stored before OnOK, so the value is in place when the dialog ends.
        m_chosen = m_choices[i].value;
        OnOK();
    }
}
