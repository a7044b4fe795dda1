#pragma once
// A listener to every text the report drawing puts down: table cells and
// headings, titles, messages, graph labels and titles. Each text comes with
// the rectangle it was given (its cell, its column's band, its graph) and
// the rectangle its glyphs took, both in the device's pixels (the
// painter's transformation applied), so a check of the drawn pages can find
// a text wider than its cell, a word cut in two, two texts over each
// other or a text off its page without looking at pixels. No listener is
// installed in the program; the drawing only pays for the test of that.

#include <functional>

#include <QtCore/QRect>
#include <QtCore/QString>

class QPainter;
class QTextLayout;

struct SDrawnText {
    QString text;
    QRect box;            // the rectangle given; empty when the text had none
    QRect drawn;          // the glyphs' extent as drawn
    bool cutWord = false; // a word wider than its cell was cut into pieces to fit
};

using FDrawnTextProbe = std::function<void(const SDrawnText&)>;
// Installs the listener (an empty function removes it).
void SetDrawnTextProbe(FDrawnTextProbe probe);
bool HasDrawnTextProbe();
// Hands one drawn text to the listener, its rectangles mapped through the
// painter's transformation.
void ProbeDrawnText(const QPainter& painter, const QString& text, const QRect& box, const QRect& drawn,
                    bool cutWord = false);
// Whether a laid-out text breaks a line inside a word (after a slash or a
// hyphen, or anywhere in a word too wide for its line): every line but the
// last must end in a blank.
bool BreaksInsideAWord(const QTextLayout& layout);
