// The ways a sample leaves the program other than as its data file: the XML
// export, the values handed to user report scripts, the alpha-s reference
// file and the export kinds the main frame offers.

#include "calc/CPointInterpolator.h"
#include "foundation/CKVPoint.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "platform/os/Files.h"
#include "sample/CGasAdsSample.h"
#include "sample/ThicknessExportHook.h"
#include "sample/XmlWrite.h"

#include <pugixml.hpp>

#include <cstdio>
#include <sstream>

namespace {

// Length handed to GetCompactPath for the path shown in the two alpha-s error messages; the file
// itself is written under the full path.
constexpr int kExportCompactPath = 60;
// The alpha-s reference divides by the quantity adsorbed at this relative pressure.
constexpr double kAlphaSReferencePressure = 0.4;

// The quantity adsorbed goes out under the element name "volumeAdsorbed", and "elapsedTime"
// carries minutes, so a change of unit in SSamplePoint changes the file's meaning without changing
// its layout.
void AddPoint(pugi::xml_node& data, const SSamplePoint& point)
{
    pugi::xml_node node = data.append_child("point");
    xmlw::AddText(node, "volumeAdsorbed", xmlw::FormatNumber(point.quantityAdsorbed));
    xmlw::AddText(node, "quantityDosed", xmlw::FormatNumber(point.quantityDosed));
    xmlw::AddText(node, "relativePressure", xmlw::FormatNumber(point.relativePressure));
    xmlw::AddText(node, "measuredPressure", xmlw::FormatNumber(point.measuredPressure));
    xmlw::AddText(node, "elapsedTime", std::to_string(point.elapsedMinutes));
}

// The id attribute is what tells the two branches apart, since both become "data" elements under
// the same parent. An empty list still leaves a "data" element with its id and no points.
void AddBranch(pugi::xml_node& collected, const char* id, const std::vector<SSamplePoint>& points)
{
    pugi::xml_node data = collected.append_child("data");
    data.append_attribute("id").set_value(id);
    for (const SSamplePoint& point : points)
        AddPoint(data, point);
}

} // namespace

// Builds the skeleton first and then lets each part fill it. The three sections must exist before
// the parts run, because some parts receive only the root and look up their section there. The
// node variables are handles into the tree, so values added through them later still land in the
// right section.
void CGasAdsSample::ExportXml(pugi::xml_node& parent)
{
    pugi::xml_node root = parent.append_child("root");
    pugi::xml_node type = xmlw::AddText(root, "type", "GasAdsSample");
    type.append_attribute("version").set_value("1.0");
    pugi::xml_node info = root.append_child("sampleInformation");
    xmlw::AddText(info, "type", "GasAdsSampleInformation");
    pugi::xml_node collected = root.append_child("collectedData");
    xmlw::AddText(collected, "type", "GasAdsCollectedData");
    pugi::xml_node options = root.append_child("reportOptions");
    xmlw::AddText(options, "type", "GasAdsReportOptions");

    const std::uint64_t id = m_collected ? m_collected->GetSampleId() : 0;
    // Id 0 stands for no id and gives an empty element, so "sampleId" is present either way.
    xmlw::AddText(info, "sampleId", id == 0 ? std::string() : std::to_string(id));
    xmlw::AddString(info, "startTime", m_collected ? m_collected->GetStartText() : CStr());
    xmlw::AddString(info, "endTime", m_collected ? m_collected->GetEndText() : CStr());
    if (m_info)
        m_info->WriteXml(info);
    if (m_adsorptive)
        m_adsorptive->AddToSampleXml(root);
    if (m_collected)
        m_collected->AddToSampleXml(root);
    // The report types each find "reportOptions" under the root themselves.
    if (m_reportOptions)
        m_reportOptions->WriteXml(root, m_adsorptive ? m_adsorptive->GetAdsorptiveName() : CStr());

    // When no data set can be built, the conversion factor and both branches are left out, while
    // everything written above stays.
    SSampleDataSet set;
    if (m_collected && m_collected->BuildDataSet(set)) {
        xmlw::AddNumber(info, "densityConversionFactor", set.densityConversionFactor);
        AddBranch(collected, "AdsorptionData", set.Adsorption());
        const std::vector<SSamplePoint> desorption = set.Desorption();
        // The desorption branch needs points beyond the adsorption count and at least two points
        // in its list; a single point is not written as a branch.
        if (set.adsorptionCount < set.points.size() && desorption.size() >= 2)
            AddBranch(collected, "DesorptionData", desorption);
    }
}

// Each call builds a new document. It holds no declaration node of its own, so pugixml's default
// format puts the XML declaration in front when saving.
std::string CGasAdsSample::ExportXmlText()
{
    pugi::xml_document xml;
    ExportXml(xml);
    std::ostringstream text;
    xml.save(text, "\t", pugi::format_default, pugi::encoding_utf8);
    return text.str();
}

// The map is ordered by kind number, so alpha-s (10) comes before thickness (11) wherever the
// table is walked. Calling this again only rewrites the same two entries.
void CGasAdsSample::RegisterExportTypes()
{
    m_exportTypes[kExportKindThickness] = u"*.THK"_s;
    m_exportTypes[kExportKindAlphaS] = u"*.ALS"_s;
}

// The extension alone selects the export, and the first matching pattern decides the result. False
// covers an unknown extension as well as an export that was refused or failed.
bool CGasAdsSample::ExportToFile(const CFileSpec& path)
{
    if (m_exportTypes.empty())
        RegisterExportTypes();
    for (const auto& [kind, pattern] : m_exportTypes) {
        if (!path.HasSameExtension(CFileSpec(pattern)))
            continue;
        if (kind == kExportKindAlphaS)
            return ExportAlphaSReference(path);
        // Only the sample document itself (not a method or the default
        // sample) holds an isotherm to turn into a thickness curve.
        if (kind == kExportKindThickness && GetKind() == EKind::Sample && GetTypeCode() == kTypeCode)
            return RunThicknessExport(*this, path);
        // Reached when a thickness file is asked of a method or default sample; no message is
        // shown here.
        return false;
    }
    return false;
}

std::map<int, CStr> CGasAdsSample::GetExportFileTypes() const
{
    // The type code alone would not do: the default sample keeps the sample's code 300 and differs
    // only in its kind.
    if (GetKind() != EKind::Sample || GetTypeCode() != kTypeCode)
        return {};
    if (m_exportTypes.empty())
        const_cast<CGasAdsSample*>(this)->RegisterExportTypes();
    return m_exportTypes;
}

bool CGasAdsSample::IsThicknessExportStatus(std::uint16_t status)
{
    return status == 1 || status == 2 || status == 4;
}

bool CGasAdsSample::ExportAlphaSReference(const CFileSpec& path)
{
    SSampleDataSet set;
    const std::vector<SSamplePoint> points =
        m_collected && m_collected->BuildDataSet(set) ? set.Adsorption() : std::vector<SSamplePoint>();
    // A missing data set and one without adsorption points both end here, before any file is
    // touched.
    if (points.empty()) {
        CFormat text{CStr(kMessageNoAlphaSPoints)};
        text % path.GetCompactPath(kExportCompactPath);
        CUserMessage::ShowError(text.Str());
        return false;
    }
    // The same interpolation the alpha-s report uses on the measured
    // points: it keeps their order, never overshoots, and beyond the last
    // point takes that point's quantity rather than extrapolating.
    std::vector<CKVPoint> table;
    table.reserve(points.size());
    for (const SSamplePoint& p : points)
        table.emplace_back(p.relativePressure, p.quantityAdsorbed);
    CPointInterpolator curve;
    curve.Build(table, table.size());
    const double reference = curve.Evaluate(kAlphaSReferencePressure);

    std::string text;
    char line[96];
    for (const SSamplePoint& p : points) {
        // With a reference of 20, a point of 30 gives 1.5. A zero reference gives 0 on every line
        // instead of infinities or NaN in the file.
        const double ratio = reference != 0.0 ? p.quantityAdsorbed / reference : 0.0;
        // The longest outputs of these formats are 16 and 11 characters, so a line fits the
        // 96-byte buffer with room to spare.
        std::snprintf(line, sizeof line, "%.9g\t%.4g\n", p.relativePressure, ratio);
        text += line;
    }
    // snprintf takes its decimal separator from the C locale. The format itself contains no comma,
    // so any comma found here is a decimal one, and replacing it keeps the file the same under
    // every such locale.
    for (char& c : text)
        if (c == ',')
            c = '.';
    if (!os::WriteFileAtomic(path.NativePath(), text)) {
        // A reference that could not be written is reported, not passed off
        // as written.
        CFormat message{CStr(kMessageAlphaSWriteFailed)};
        message % path.GetCompactPath(kExportCompactPath);
        CUserMessage::ShowError(message.Str());
        return false;
    }
    return true;
}

// Appends to the dictionary without clearing it. A missing part yields an empty text or 0, so the
// keys up to "port number" are present in any case.
void CGasAdsSample::FillScriptData(std::vector<std::pair<std::string, ScriptValue>>& dictionary)
{
    dictionary.emplace_back("sample description", m_info ? m_info->GetDescription(1) : CStr());
    dictionary.emplace_back("sample mass", m_info ? m_info->GetMass() : 0.0);
    dictionary.emplace_back("analysis gas", m_adsorptive ? m_adsorptive->GetAdsorptiveName() : CStr());
    // The analysis temperature of the collected data's Po source (0 without one).
    dictionary.emplace_back("average temperature", m_collected ? m_collected->GetAnalysisTemperature() : 0.0);
    dictionary.emplace_back("model id", m_collected ? m_collected->GetModelId() : CStr());
    dictionary.emplace_back("serial number", m_collected ? m_collected->GetSerialNumber() : CStr());
    // The cast names the variant's integer alternative outright, so the choice does not hang on
    // the getter's return type.
    dictionary.emplace_back("port number",
                            static_cast<std::int64_t>(m_collected ? m_collected->GetAnalysisPort() : 0));
    SSampleDataSet set;
    // Without a data set the three array keys are absent, not empty; a script has to allow for
    // that.
    if (!m_collected || !m_collected->BuildDataSet(set))
        return;
    // All three arrays are filled in one pass, so the same index means the same adsorption point
    // in each. Desorption points are not handed over.
    std::vector<double> relative, absolute, quantity;
    for (const SSamplePoint& p : set.Adsorption()) {
        quantity.push_back(p.quantityAdsorbed);
        relative.push_back(p.relativePressure);
        absolute.push_back(p.measuredPressure);
    }
    dictionary.emplace_back("relative pressure", relative);
    dictionary.emplace_back("absolute pressure", absolute);
    dictionary.emplace_back("quantity adsorbed", quantity);
}
