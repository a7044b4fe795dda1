#pragma once
// Small writers of the sample XML export: a value element holds a "type"
// child ("string", "float", ...) and a "value" child. Numbers are written in
// general notation with six significant digits in the classic locale.

#include "foundation/CStr.h"

#include <pugixml.hpp>

#include <string>

namespace xmlw {
std::string FormatNumber(double value);
// <name><type>string</type><value>text</value></name>
pugi::xml_node AddString(pugi::xml_node& parent, const char* name, const CStr& text);
// <name><type>float</type><value>number</value></name>
pugi::xml_node AddNumber(pugi::xml_node& parent, const char* name, double value);
// <name>text</name>
pugi::xml_node AddText(pugi::xml_node& parent, const char* name, const std::string& text);
} // namespace xmlw
