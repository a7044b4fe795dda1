#pragma once
// The file side of the report exports that needs no window: the file type
// remembered after a Save As, the encodings of the text and ECD files, the
// ECD form of a whole document, the text form of a text item, and the
// writing of an export file without ever leaving a partial one.

#include <string>
#include <string_view>

#include "reports/framework/CReportModel.h"

// The pattern remembered for a saved path, by its extension (case
// ignored): ".XLS" "*.XLS", ".XML" "*.XML", ".TXT" and ".REP" "*.TXT",
// anything else "*.PDF".
CStr GetSaveAsExtension(const CStr& path);

// UTF-16 little-endian with one byte-order mark.
std::string EncodeUtf16Text(std::u16string_view text);

// The ECD form of the document: every report in order, every table item of
// it (the header's tables not included), rows of tab-separated cells ending
// CR LF; Windows-1252 with "?" for what it lacks.
std::string ExportDocumentEcd(CReportModel& model);

// The text form of a text item: CR LF, its paragraphs (empty ones left out)
// separated by CR LF, then CR LF. Rich text is read for its characters:
// paragraphs, tabs, "\'hh" and "\uN" characters; control words, font,
// colour and style tables and other "\*" destinations are skipped.
void WriteTextItemText(const CReportTextData& item, std::u16string& out);
// The characters of a rich text, paragraphs ending with a line feed.
std::u16string RichTextToPlain(std::string_view rtf);

// The text form of a graph: title, subtitle, then for every curve (and the
// curves chained behind it) with values its title, the x and y axis
// titles separated by a TAB, and one "x TAB y" row per point; lines end CR
// LF. A curve without x values ends the curve's chain; one whose export
// (view) flag is clear writes nothing and the chain goes on behind it. A stored surface of
// more than one layer on axes of the graph follows: per x value the x value
// and a TAB before each layer's value, then an empty line. Without the
// subtitle (the graph's "Copy as Text") the title is followed by the empty
// line at once.
void WriteGraphText(const CReportGraphData& graph, std::u16string& out, bool withSubtitle = true);
// The text form of the header block: its sub-items in order (the title text
// only when shown, the comment only when not empty; pictures write nothing).
void WriteHeaderText(CReportHeaderData& header, std::u16string& out);
// The text form of a report: the header first, then the other items from
// top to bottom (equal tops in report order), each followed by CR LF.
void WriteReportText(CReportTypeData& report, std::u16string& out);
// The text export of the document: one byte-order mark, then every report
// in document order, UTF-16LE.
std::string ExportDocumentText(CReportModel& model);

// The XML export of the document: every report (shown or not) under
// "reportmodel", UTF-8 with a byte-order mark, one node per line without
// indentation, lines ending CR LF.
std::string ExportDocumentXml(const CReportModel& model);

// Saves the whole document in the form its extension names (case
// ignored): ".REP" the report document file, ".TXT" text, ".ECD" tab-
// separated tables, ".XML" XML, ".XLS" a workbook (notice receives message
// 3329 when data lay beyond its limits; the file is written all the same).
// PDF files and other extensions are refused (false, with the reason in
// error); so is a failed write, which leaves the target as it was.
bool SaveDocumentAs(CReportModel& model, const CStr& path, std::string* error, CStr* notice = nullptr);

// Writes the bytes to a temporary file beside the path and renames it over
// the path; on failure the path is as it was, no temporary file is left,
// and error tells why.
bool WriteExportFile(const std::string& path, const std::string& bytes, std::string* error);
