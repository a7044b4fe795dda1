/*
 * Holds one process-wide listener in a function-local static and hands it drawn texts in device
 * pixels; without a listener, ProbeDrawnText returns before mapping.
 */
#include "reports/viewer_ui/DrawnTextProbe.h"

#include <QPainter>
#include <QTextLayout>
#include <QTransform>

namespace {

FDrawnTextProbe& Probe()
{
    static FDrawnTextProbe probe;
    return probe;
}

} // namespace

void SetDrawnTextProbe(FDrawnTextProbe probe)
{
    Probe() = std::move(probe);
}

bool HasDrawnTextProbe()
{
    return static_cast<bool>(Probe());
}

void ProbeDrawnText(const QPainter& painter, const QString& text, const QRect& box, const QRect& drawn, bool cutWord)
{
    if (!Probe())
        return;
    const QTransform& t = painter.worldTransform();
    SDrawnText d;
    d.text = text;
    d.box = box.isNull() ? QRect() : t.mapRect(box);
    d.drawn = t.mapRect(drawn);
    d.cutWord = cutWord;
    Probe()(d);
}

bool BreaksInsideAWord(const QTextLayout& layout)
{
    const QString& text = layout.text();
    for (int i = 0; i + 1 < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const int end = line.textStart() + line.textLength();
        // The blank belongs to the line it ends, so "ab cd" cut after its blank is no break, while
        // "ab/cd" cut after the slash is one.
        if (end > 0 && end < text.size() && !text.at(end - 1).isSpace())
            return true;
    }
    return false;
}
