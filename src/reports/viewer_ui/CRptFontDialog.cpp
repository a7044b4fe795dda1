#include "reports/viewer_ui/CRptFontDialog.h"

#include "foundation/ResourceTexts.h"
#include "platform/ui/DialogParent.h"
#include "reports/viewer/ReportFonts.h"
#include "reports/viewer_ui/CRSHeaderDialog.h"
#include "reports/viewer_ui/QtReportMetrics.h"

#include <QCheckBox>
#include <QColor>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <QGridLayout>
#include <QString>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kScreenPpi = 96;
constexpr int kTextOrientation = 55720;

} // namespace

CRptFontDialog::CRptFontDialog(const CReportFont& font, QWidget* parent, std::uint32_t options)
    : QFontDialog(parent), m_font(font)
{
    // The widget dialog: the box has to stand among its controls.
    setOption(QFontDialog::DontUseNativeDialog, true);
    setCurrentFont(rview::ToQFont(ToDeviceFont(font, kScreenPpi)));
    // The dialog offers point sizes: it shows a pixel height between two
    // points as the nearer point, which must not count as a choice.
    m_startPoints = currentFont().pointSizeF();
    m_useStyle = new QCheckBox(QStringLiteral("&Use style"), this);
    m_useStyle->setObjectName(QString::number(kUseStyleBox));
    m_useStyle->setChecked(font.useStyle != 0);
    if (options == 0)
        options = kDefaultOptions;
    if (options & kEffects) {
        m_startColour = m_colour = GetFontColor(font);
        m_colourButton = new QPushButton(QStringLiteral("&Colour..."), this);
        m_colourButton->setObjectName(QString::number(kColourButton));
        connect(m_colourButton, &QPushButton::clicked, this, [this] {
            const QColor start(static_cast<int>(ColorRed(m_colour)), static_cast<int>(ColorGreen(m_colour)),
                               static_cast<int>(ColorBlue(m_colour)));
            const QColor chosen = QColorDialog::getColor(start, this, QString(), QColorDialog::DontUseNativeDialog);
            if (chosen.isValid())
                SetColour(MakeReportColor(static_cast<std::uint8_t>(chosen.red()),
                                          static_cast<std::uint8_t>(chosen.green()),
                                          static_cast<std::uint8_t>(chosen.blue())));
        });
        ShowColour();
    }
    // The orientation in degrees, to the tenth the record holds.
    m_orientationLabel = new QLabel(QString::fromUtf16(FindResourceText(kTextOrientation)), this);
    m_orientation = new QDoubleSpinBox(this);
    m_orientation->setObjectName(QString::number(kOrientationBox));
    m_orientation->setDecimals(1);
    m_orientation->setSingleStep(1.0);
    m_orientation->setRange(-360.0, 360.0);
    m_orientation->setSuffix(QStringLiteral("\u00B0"));
    m_orientation->setValue(font.escapement / 10.0);
    m_orientationLabel->setBuddy(m_orientation);
    m_orientationLabel->hide();
    m_orientation->hide();
    auto* buttons = findChild<QDialogButtonBox*>();
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w != m_useStyle && w != buttons)
            m_fontControls.push_back(w);
    // Below the font controls, above OK and Cancel: the colour, then the box.
    auto* grid = qobject_cast<QGridLayout*>(layout());
    const int at = grid && buttons ? grid->indexOf(buttons) : -1;
    if (at >= 0) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(at, &row, &column, &rows, &columns);
        grid->removeWidget(buttons);
        if (m_colourButton)
            grid->addWidget(m_colourButton, row++, 0, 1, 1, Qt::AlignLeft);
        auto* orientationRow = new QHBoxLayout;
        orientationRow->addWidget(m_orientationLabel);
        orientationRow->addWidget(m_orientation);
        orientationRow->addStretch(1);
        grid->addLayout(orientationRow, row++, 0, 1, grid->columnCount());
        grid->addWidget(m_useStyle, row, 0, 1, grid->columnCount());
        grid->addWidget(buttons, row + 1, column, rows, columns);
    } else if (layout()) {
        if (m_colourButton)
            layout()->addWidget(m_colourButton);
        layout()->addWidget(m_orientationLabel);
        layout()->addWidget(m_orientation);
        layout()->addWidget(m_useStyle);
    }
    connect(m_useStyle, &QCheckBox::toggled, this, [this](bool) { FollowUseStyle(); });
    FollowUseStyle();
}

void CRptFontDialog::SetColour(ReportColor colour)
{
    m_colour = colour;
    ShowColour();
}

void CRptFontDialog::ShowColour()
{
    if (!m_colourButton)
        return;
    // A swatch of the colour on the button.
    QPixmap swatch(16, 16);
    swatch.fill(QColor(static_cast<int>(ColorRed(m_colour)), static_cast<int>(ColorGreen(m_colour)),
                       static_cast<int>(ColorBlue(m_colour))));
    m_colourButton->setIcon(QIcon(swatch));
}

void CRptFontDialog::ShowOrientation()
{
    m_orientationLabel->show();
    m_orientation->show();
}

std::int32_t CRptFontDialog::GetOrientation() const
{
    return static_cast<std::int32_t>(std::lround(m_orientation->value() * 10.0));
}

void CRptFontDialog::FollowUseStyle()
{
    const bool own = !m_useStyle->isChecked();
    for (QWidget* w : m_fontControls)
        w->setEnabled(own);
}

CReportFont CRptFontDialog::GetResult() const
{
    CReportFont font = m_font;
    // Kept only where the box is offered (hide() marks the box itself, so
    // this holds while the dialog is not yet shown too).
    if (!m_orientation->isHidden())
        font.escapement = GetOrientation();
    if (m_useStyle->isChecked()) {
        // The style gives everything but the orientation; its colour
        // becomes the record's own too.
        font.useStyle = 1;
        const SReportStyle style = GetReportStyle(font.styleIndex);
        font.red = style.red;
        font.green = style.green;
        font.blue = style.blue;
        return font;
    }
    const QFont chosen = currentFont();
    font.useStyle = 0;
    font.face = rview::FromQ(chosen.family());
    font.size = GetChosenSize();
    const std::uint8_t keep = font.style & (CReportFont::kProtected | CReportFont::kAutoColor);
    font.style = static_cast<std::uint8_t>(
        keep | (chosen.bold() ? CReportFont::kBold : 0) | (chosen.italic() ? CReportFont::kItalic : 0) |
        (chosen.underline() ? CReportFont::kUnderline : 0) | (chosen.strikeOut() ? CReportFont::kStrikeOut : 0));
    if (m_colourButton) {
        font.SetColor(m_colour);
        // A colour the user picked is meant to show, also where automatic
        // colour would draw the text in the window's text colour.
        if (m_colour != m_startColour)
            font.style = static_cast<std::uint8_t>(font.style & ~CReportFont::kAutoColor);
    }
    return font;
}

std::int32_t CRptFontDialog::GetChosenSize() const
{
    const QFont chosen = currentFont();
    if (chosen.pixelSize() <= 0 && chosen.pointSizeF() == m_startPoints)
        return SizeFromHeight(ToDeviceFont(m_font, kScreenPpi).height, kScreenPpi);
    // A point is 1/72 inch.
    const long pixels = chosen.pixelSize() > 0 ? chosen.pixelSize()
                                               : std::lround(chosen.pointSizeF() * kScreenPpi / 72.0);
    return SizeFromHeight(-static_cast<std::int32_t>(std::max(1L, pixels)), kScreenPpi);
}

bool EditReportFont(CReportFont& font, QWidget* parent, std::uint32_t options)
{
    CRptFontDialog dialog(font, parent, options);
    // Asked from a dialog without naming it: that dialog owns it, so it
    // comes up over it and in front of it.
    if (parent == nullptr)
        ui::BringToFrontWhenShown(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    font = dialog.GetResult();
    return true;
}
