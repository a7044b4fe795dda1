#pragma once
// The older SPC data file and its conversion into SPC options.
//
// Before options files existed the SPC settings lived in one segmented data
// file in the program's folder (the data root): "SPC_DATA.dat" ("SPC_DATAHG"
// with extension ".dat" for the family with sample group 4 when the file
// manager works in the data-reduction group). It holds three sections, each
// a data-container record (version byte, then the body, little-endian):
//
//   575 variable list  one byte (ignored), u16 count, per entry a u16
//                      marker and, when it is 0, a variable record (i16 id,
//                      two f64 ignored); an id of 0 or less is no variable
//   576 regression     header, u16 point-label switch, x variable record,
//                      x-axis record, then three times a y variable record
//                      and a y-axis record
//   577 control chart  header, u16 order, then three times a y variable
//                      record, a y-axis record, u16 centre kind, u16 limit
//                      kind, f64 sigma multiple, centre value, upper, lower
//
// Header: the destination's record, u16 header switch, title (string
// record), u16 logo switch, logo file (string record), u16 tabular switch,
// u16 recalculate switch, f64 logo height, f64 logo width, the sample
// list's record (taken only when everything before was read).
//
// The axis settings of the older file are read but not carried over.

#include <array>
#include <functional>
#include <cstdint>
#include <vector>

#include "datafiles/CFileSpec.h"
#include "foundation/CStr.h"
#include "spc/CSPCControlData.h"

class CFileManager;
class CSPCGraphSet;
class CSPCReportOpt;

struct SOldSPCHeader {
    std::uint16_t headerShown = 1;
    CStr title;
    std::uint16_t logoShown = 0;
    CStr logoFile;
    std::uint16_t tabular = 0;
    std::uint16_t recalculate = 1;
    double logoHeight = 0.25;
    double logoWidth = 2.0;
};

struct SOldChartSettings {
    std::uint16_t pointLabels = 0;
    std::uint16_t order = 1;
    std::uint16_t xId = 0;
    std::array<std::uint16_t, 3> yIds{};
    std::array<CSPCControlData, 3> control;
};

// Section types of the older file.
enum : std::uint16_t { kOldSPCVarList = 575, kOldSPCRegression = 576, kOldSPCControl = 577 };

CFileSpec OldSPCDataPath(std::uint16_t sampleGroup, bool dataReductionGroup = false);
bool OldSPCDataExists(std::uint16_t sampleGroup);
// The ids of the older variable list (empty when the file or section is
// missing).
std::vector<std::uint16_t> ReadOldVarList(CFileManager* manager, std::uint16_t sampleGroup);
// Reads the regression (kind 0) or control (kind 1) section into the
// header and chart records; the destination and the sample list go
// straight into the options. False when the file or section is missing or
// unreadable.
bool ReadOldChart(CFileManager* manager, std::uint16_t sampleGroup, int kind, CSPCReportOpt& options,
                  SOldSPCHeader& header, SOldChartSettings& chart);
// Copies the older chart settings into a chart: control chart (1) with the
// order and the limits, or regression chart (0) with the x variable; both
// take the three y ids.
void ImportOldChart(CSPCGraphSet& chart, bool control, const SOldChartSettings& settings);
// Fills new options of the gas-adsorption kind from the older file for
// report kind 0 (regression) or 1 (control chart); false (the options at
// their defaults) when reading failed.
bool ConvertOldSPCData(CFileManager* manager, CSPCReportOpt& options, int kind);

// The standard options file of an SPC kind and report kind: the SPC folder,
// base name the program's name, "SPC" ("porosaSPC") and "_Regress" (0), "_Control" (1) or "_PSDHistory"
// (2), extension "SPC".
CFileSpec MakeSPCOptionFileSpec(int reportKind);
// The folder of the SPC documents (the file subsystem's SPC kind, else the
// data root's "spc" sub-folder), ending in a separator.
CStr SPCDocumentFolder();
// Creates the standard file of the report kind from the older data when
// that file is missing and the older data exist; true when a file was made.
bool CreateDefaultSPCOptionFile(int reportKind);

// Writes an older data file's section (for tests and tools that prepare
// one): the body writer gets the stream after the version byte.
bool WriteOldSPCSection(CFileManager* manager, const CFileSpec& path, std::uint16_t type,
                        const std::function<bool(std::ostream&)>& body);
