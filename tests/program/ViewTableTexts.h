#pragma once
// The texts the report table windows of an interactive view draw (its result
// tables and the lines that stand in place of a pane), as the user reads
// them: each table window and its parts rendered once with the drawn-text
// probe listening.

#include "reports/viewer_ui/CReportTypeWin.h"
#include "reports/viewer_ui/DrawnTextProbe.h"

#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <string>
#include <vector>

namespace progtest {

inline std::vector<std::string> TableTexts(QWidget& editor)
{
    std::vector<std::string> texts;
    SetDrawnTextProbe([&](const SDrawnText& t) { texts.push_back(t.text.toStdString()); });
    for (QWidget* w : editor.findChildren<QWidget*>())
        if (dynamic_cast<CReportTypeWin*>(w) && w->isVisibleTo(&editor) && !w->size().isEmpty()) {
            QList<QWidget*> parts = w->findChildren<QWidget*>();
            parts.push_back(w);
            for (QWidget* part : parts) {
                QImage image(part->size(), QImage::Format_ARGB32);
                part->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
            }
        }
    SetDrawnTextProbe({});
    return texts;
}

} // namespace progtest
