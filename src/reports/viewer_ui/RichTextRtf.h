#pragma once
// The rich-text form of text items: a reader and a writer of the RTF subset
// the text window uses (bold, italic, underline, strike-out, size, colour,
// paragraph alignment, paragraphs and line breaks, tabs, "\'hh" in
// Windows-1252 and "\uN" with its fallback skipped). Unknown control words
// are skipped, and so are the groups of destinations ("\*", font, style and
// information tables, pictures). The writer's output is 7-bit ASCII, so it
// survives the item's 8-bit storage.

#include <string>
#include <string_view>

class QTextDocument;

// Replaces the document's content by the RTF text; false (document left
// as it was) when the text is no RTF group.
bool ReadRtfInto(std::string_view rtf, QTextDocument& document);
std::string WriteRtf(const QTextDocument& document);
