#pragma once
// Element writers of the XML exports (sample, conditions, adsorptive data,
// collected data, calculations and report options). Each appends to the
// element given and answers the element it made. Texts are UTF-8, numbers
// the default stream notation of a double (six significant digits).

#include <string>

#include <pugixml.hpp>

#include "foundation/CStr.h"
#include "gasprops/CPsatVsTDC.h"

class CXmlExportWriter {
public:
    // Resets the document: "root" holding "type" (text type, attribute
    // "version"); the root becomes the current element.
    pugi::xml_node Begin(const char* type, const char* version);
    pugi::xml_document& GetDocument() { return m_document; }
    pugi::xml_node GetRoot() const { return m_root; }

private:
    pugi::xml_document m_document;
    pugi::xml_node m_root;
};

// WriteXmlDoubleValue (a named element holding a number) comes with the
// gas-property records.
pugi::xml_node WriteXmlData(pugi::xml_node parent, const char* id);
pugi::xml_node WriteXmlBoolParam(pugi::xml_node parent, const char* id, bool flag);
pugi::xml_node WriteXmlRange(pugi::xml_node parent, const char* id, double lower, double upper);
pugi::xml_node WriteXmlStringValue(pugi::xml_node parent, const char* name, const CStr& text);
pugi::xml_node WriteXmlSelectList(pugi::xml_node parent, const char* id);
pugi::xml_node WriteXmlSelectItem(pugi::xml_node parent, const char* id, const CStr& text, bool selected);
pugi::xml_node WriteXmlTypedNode(pugi::xml_node parent, const char* name, const char* type);
// A named number: "type" float and "value" the number.
pugi::xml_node WriteXmlDoubleElement(pugi::xml_node parent, const char* name, double value);
// The "report" element of a report type's options under the root's
// "reportOptions"; an empty node (nothing appended) when that is missing.
pugi::xml_node BeginReportOptionsXml(pugi::xml_node root, const char* reportKey);
