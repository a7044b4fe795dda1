/*
 * Holds the descriptor logic shared by model files and stored report choices: resetting,
 * comparing, and converting to and from binary and XML. ReadHeaderFromFile opens a model file,
 * takes its version byte and leaves the rest to ReadHeader, which expects the stream just behind
 * that byte. The binary form is positional, so the read and write routines must keep the same
 * field order. Success of a file read is reported through headerValid, not by a return value.
 */
#include "calc/CDFTModelSpecBase.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <fstream>

#include "foundation/BinaryIO.h"

// The path is left untouched; ReadHeaderFromFile is what replaces it.
void CDFTModelSpecBase::Clear()
{
    category = kDFTPorosity;
    dfttype = kDFTTypeDFT;
    geometry = kDFTSlit;
    bathTemperature = 0.0;
    fileKind = 0;
    headerValid = false;
    gas.Empty();
    identifier.Empty();
    type.Empty();
    description.Empty();
}

// Clearing first keeps the type, description, fileKind and headerValid of an earlier model from
// surviving. As the texts come in by reference, gasName and id must not be this object's own
// fields, which would be emptied before they are copied.
void CDFTModelSpecBase::Set(EDFTCategory cat, EDFTType kind, EDFTGeometry geom, double bath, const CStr& gasName,
                            const CStr& id)
{
    Clear();
    category = cat;
    dfttype = kind;
    geometry = geom;
    bathTemperature = bath;
    gas = gasName;
    identifier = id;
}

bool CDFTModelSpecBase::SameKind(const CDFTModelSpecBase& other) const
{
    return category == other.category && dfttype == other.dfttype && geometry == other.geometry;
}

// Gas, bath temperature and description play no part, so two files that differ in these alone
// count as the same model.
bool CDFTModelSpecBase::Matches(const CDFTModelSpecBase& other) const
{
    return SameKind(other) && identifier.CompareNoCase(other.identifier) == 0;
}

bool CDFTModelSpecBase::GasMatches(const CStr& text) const
{
    return gas.CompareNoCase(text) == 0;
}

// Both limits are excluded: for a model at 77 K, 78.9 matches but 75 and 79 do not.
bool CDFTModelSpecBase::BathTemperatureMatches(double t) const
{
    return t > bathTemperature - 2.0 && t < bathTemperature + 2.0;
}

bool CDFTModelSpecBase::ReadHeader(std::istream& is, int version)
{
    category = static_cast<EDFTCategory>(bin::Read<std::uint16_t>(is));
    dfttype = static_cast<EDFTType>(bin::Read<std::uint16_t>(is));
    geometry = static_cast<EDFTGeometry>(bin::Read<std::uint16_t>(is));
    bathTemperature = bin::Read<double>(is);
    // Stops before the texts when the 14 bytes of codes and temperature are incomplete. The fields
    // read so far are not restored, so after a false result the descriptor should not be used.
    if (!is)
        return false;
    if (version > 1) {
        gas.Read(is);
        identifier.Read(is);
        type.Read(is);
        description.Read(is);
    } else {
        // Each old field has a set length, and the four together must consume exactly the old
        // header, because in a model file the threshold follows directly.
        gas.ReadLegacy(is, kLegacyGasLength);
        identifier.ReadLegacy(is, kLegacyIdentifierLength);
        type.ReadLegacy(is, kLegacyTypeLength);
        description.ReadLegacy(is, kLegacyDescriptionLength);
    }
    return static_cast<bool>(is);
}

// Writes no version byte; the caller's format has to supply one above 1, since the texts are
// written in tagged form.
bool CDFTModelSpecBase::WriteHeader(std::ostream& os) const
{
    bin::Write<std::uint16_t>(os, static_cast<std::uint16_t>(category));
    bin::Write<std::uint16_t>(os, static_cast<std::uint16_t>(dfttype));
    bin::Write<std::uint16_t>(os, static_cast<std::uint16_t>(geometry));
    bin::Write<double>(os, bathTemperature);
    gas.Write(os);
    identifier.Write(os);
    type.Write(os);
    description.Write(os);
    return static_cast<bool>(os);
}

void CDFTModelSpecBase::ReadHeaderFromFile(const CStr& filePath)
{
    // Emptied before any early return, so a failed read does not show the texts of a previous
    // file. The codes, temperature and fileKind are not reset here, so check headerValid before
    // using them.
    gas.Empty();
    identifier.Empty();
    type.Empty();
    description.Empty();
    path = filePath;
    headerValid = false;
    // A FIFO or a device named like a model file would block the read.
    std::error_code regular;
    // With an error code passed, a missing file gives false instead of an exception.
    if (!std::filesystem::is_regular_file(filePath.ToUtf8(), regular))
        return;
    std::ifstream in(filePath.ToUtf8(), std::ios::binary);
    if (!in.is_open())
        return;
    const auto version = bin::Read<std::uint8_t>(in);
    if (!in)
        return;
    // True means that the header was complete; the threshold and kernel behind it are not looked
    // at.
    headerValid = ReadHeader(in, version);
}

namespace {

// Adds the "type" child first and returns the new element, so that callers can append the value
// after it.
pugi::xml_node TypedNode(pugi::xml_node parent, const char* name, const std::string& typeText)
{
    pugi::xml_node node = parent.append_child(name);
    node.append_child("type").text().set(typeText.c_str());
    return node;
}

pugi::xml_node SelectList(pugi::xml_node parent, const char* id)
{
    pugi::xml_node list = parent.append_child("selectList");
    list.append_attribute("id") = id;
    return list;
}

void SelectItem(pugi::xml_node list, const char* id, const char* text, bool selected)
{
    pugi::xml_node item = list.append_child("item");
    item.append_attribute("id") = id;
    item.append_attribute("selected") = selected ? "true" : "false";
    item.text().set(text);
}

void StringValue(pugi::xml_node parent, const char* name, const CStr& text)
{
    TypedNode(parent, name, "string").append_child("value").text().set(text.ToUtf8().c_str());
}

void DoubleElement(pugi::xml_node parent, const char* name, double value)
{
    // A full stop in any locale: the XML is read by other programs.
    char number[40];
    // Six significant digits are kept: 77.35 stays "77.35" and 77.123456 becomes "77.1235".
    // to_chars adds no terminator, so one byte is held back for it; on an error the text becomes
    // empty.
    const auto [end, ec] = std::to_chars(number, number + sizeof number - 1, value, std::chars_format::general, 6);
    *(ec == std::errc() ? end : number) = '\0';
    TypedNode(parent, name, "float").append_child("value").text().set(number);
}

} // namespace

// Every option of a list is written, with the current one marked as selected; a code that matches
// no option leaves all of its list "false". The role becomes the "type" text of the new element,
// which is returned so that the caller can extend it.
pugi::xml_node CDFTModelSpecBase::WriteXml(pugi::xml_node parent, const CStr& role) const
{
    pugi::xml_node node = TypedNode(parent, "dftModelSpec", role.ToUtf8());
    pugi::xml_node list = SelectList(node, "category");
    SelectItem(list, "sa", "Porosity", category == kDFTPorosity);
    SelectItem(list, "se", "SurfaceEnergy", category == kDFTSurfaceEnergy);
    list = SelectList(node, "dfttype");
    SelectItem(list, "dft", "DFT", dfttype == kDFTTypeDFT);
    SelectItem(list, "cls", "Classical", dfttype == kDFTTypeClassical);
    list = SelectList(node, "geometry");
    SelectItem(list, "slit", "Slit", geometry == kDFTSlit);
    SelectItem(list, "cyl", "Cylinder", geometry == kDFTCylinder);
    StringValue(node, "gas", gas);
    StringValue(node, "identifier", identifier);
    StringValue(node, "type", type);
    StringValue(node, "description", description);
    DoubleElement(node, "bathTemperature", bathTemperature);
    return node;
}
