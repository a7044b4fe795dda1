/*
 * Builds the XML export tree from small pugixml writers. Begin starts the document, and its root
 * is then passed down as the parent, each writer handing back its new element so that callers can
 * nest further content in it. Elements are appended, never looked up or replaced, so call order is
 * document order and a repeated id gives a second element.
 */
#include "reports/framework/ReportXml.h"


pugi::xml_node CXmlExportWriter::Begin(const char* type, const char* version)
{
    // Destroys the previous tree, so node handles kept from an earlier export must not be used
    // after this.
    m_document.reset();
    m_root = m_document.append_child("root");
    pugi::xml_node t = m_root.append_child("type");
    t.text().set(type);
    t.append_attribute("version").set_value(version);
    return m_root;
}

pugi::xml_node WriteXmlData(pugi::xml_node parent, const char* id)
{
    pugi::xml_node n = parent.append_child("data");
    n.append_attribute("id").set_value(id);
    return n;
}

pugi::xml_node WriteXmlBoolParam(pugi::xml_node parent, const char* id, bool flag)
{
    pugi::xml_node n = parent.append_child("paramBool");
    n.append_attribute("id").set_value(id);
    n.append_attribute("value").set_value(flag ? "true" : "false");
    return n;
}

pugi::xml_node WriteXmlRange(pugi::xml_node parent, const char* id, double lower, double upper)
{
    pugi::xml_node n = parent.append_child("range");
    n.append_attribute("id").set_value(id);
    // The bounds are written as given; lower is not checked against upper.
    WriteXmlDoubleValue(n, "min", lower);
    WriteXmlDoubleValue(n, "max", upper);
    return n;
}

pugi::xml_node WriteXmlTypedNode(pugi::xml_node parent, const char* name, const char* type)
{
    pugi::xml_node n = parent.append_child(name);
    // The type child goes in first, so the value its callers add follows it.
    n.append_child("type").text().set(type);
    return n;
}

pugi::xml_node WriteXmlDoubleElement(pugi::xml_node parent, const char* name, double value)
{
    pugi::xml_node n = WriteXmlTypedNode(parent, name, "float");
    WriteXmlDoubleValue(n, "value", value);
    return n;
}

pugi::xml_node WriteXmlStringValue(pugi::xml_node parent, const char* name, const CStr& text)
{
    pugi::xml_node n = WriteXmlTypedNode(parent, name, "string");
    // pugixml copies the text, so the temporary UTF-8 string may die with this statement.
    n.append_child("value").text().set(text.ToUtf8().c_str());
    return n;
}

pugi::xml_node WriteXmlSelectList(pugi::xml_node parent, const char* id)
{
    pugi::xml_node n = parent.append_child("selectList");
    n.append_attribute("id").set_value(id);
    return n;
}

pugi::xml_node WriteXmlSelectItem(pugi::xml_node parent, const char* id, const CStr& text, bool selected)
{
    pugi::xml_node n = parent.append_child("item");
    n.append_attribute("id").set_value(id);
    n.append_attribute("selected").set_value(selected ? "true" : "false");
    n.text().set(text.ToUtf8().c_str());
    return n;
}

pugi::xml_node BeginReportOptionsXml(pugi::xml_node root, const char* reportKey)
{
    pugi::xml_node options = root.child("reportOptions");
    // Begin does not create this element, so it must be added first. Appending to the empty node
    // returned here does nothing in pugixml.
    if (!options)
        return pugi::xml_node();
    pugi::xml_node report = options.append_child("report");
    report.append_attribute("id").set_value(reportKey);
    return report;
}
