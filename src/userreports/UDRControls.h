#pragma once
// Controls a report script returns (numeric fields, check boxes, texts,
// file and sample selectors, check lists, sub-dialog buttons, DFT-model
// choosers, range bars) and the control sets that hold them.
//
// A control is created the first time its id occurs in a set and only
// updated afterwards, so it keeps the dialog item ids it took from the
// set's counters and its place in the id order across runs. In this
// program the support module refuses every control call (the data type is
// always "Physisorption"), so sets fill only from scripts that append to
// the module's list themselves; the data side is complete, the form fields
// wait for a host view that shows a job's controls.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "foundation/CStr.h"
#include "userreports/PyWire.h"

// Kind numbers by "type" word; 0 for an unknown word (compared exactly).
enum EUDRControlKind : std::int32_t {
    kUDRUnknown = 0,
    kUDRText = 1,
    kUDRSample = 2,
    kUDRFileSelect = 3,
    kUDRXBar = 4,
    kUDRNumeric = 5,
    kUDRStatic = 6,
    kUDRSubDialog = 7,
    kUDRCheckBox = 8,
    kUDRListBox = 9,
    kUDRDFTModel = 10,
};
std::int32_t UDRControlKindOfType(const CStr& type);

struct SUDRControl {
    std::int32_t kind = kUDRUnknown;
    CStr id;
    std::uint32_t controlId = 0;     // main field's dialog item
    std::uint32_t secondId = 0;      // label, description or static item
    std::vector<std::uint32_t> dftIds; // the DFT chooser's four items
    CStr text;                       // text, static, file path, sub-dialog set name
    CStr label;
    CStr description; // default description (file select, sample)
    CStr subtype;
    double value = 0.0, minimum = -1000.0, maximum = 1000.0;
    bool flag = false;
    // Range bars: 0 none, 1 a range low..high, 2 one bar at low.
    std::int32_t mode = 0;
    double low = 0.0, high = 0.0;
    std::vector<std::pair<CStr, bool>> items; // check list
    std::map<std::string, double> numbers;     // sample values
    std::map<std::string, CStr> texts;
    std::map<std::string, std::vector<double>> arrays;
    CStr sampleId; // DFT model: the sample control it follows
    // DFT model: the chosen model's descriptor (type 0 "dft", 1 otherwise;
    // geometry 0 "slit", 1 otherwise) and its data. Every value resets the
    // descriptor; the data lists change only when the value names a model.
    CStr dftIdentifier, dftGas;
    double dftBathTemperature = 0.0;
    std::int32_t dftType = 0, dftGeometry = 0;
    double rhoMin = 0.0;
    std::vector<double> pressures, widths;
    std::vector<std::vector<double>> kernel; // rows of equal length
};

struct SUDRControlSet {
    std::uint32_t nextButton = 2570, nextEdit = 2550, nextLabel = 2555, nextStatic = 2575, nextDft = 2586,
                  nextCheck = 2580, nextList = 2585;
    std::vector<CStr> idOrder;
    // Per-kind lists, indexed by kind (1 to 10).
    std::map<std::int32_t, std::vector<SUDRControl>> lists;
    CStr name;

    // Searched in the order range bars, statics, file selects, samples,
    // numerics, sub-dialogs, check boxes, check lists, texts, DFT models.
    SUDRControl* FindControl(const CStr& id);
    const SUDRControl* FindControl(const CStr& id) const;

    // The report header's controls; defaults when absent or of another kind.
    CStr GetReportTitle() const;
    bool GetShowTitle() const;
    bool GetShowBitmap() const;
    // The "bitmap button" file select's path when that file exists, else
    // the path taken inside the data root (the folder of the settings
    // file); empty without the control.
    CStr GetBitmapFile() const;
    double GetBitmapWidth() const;
    double GetBitmapHeight() const;
};

// Creates or updates one control from its dictionary; false for an unknown
// type word and for a sample, check-list or DFT-model value of the wrong
// type. A missing key or a value that does not convert sets error.
bool BuildUDRControl(SUDRControlSet& set, const pywire::SValue& control, std::string& error);
// Reads a "control set" list into the set (its name becomes setId).
void ReadUDRControls(SUDRControlSet& set, const pywire::SValue& list, const CStr& setId, std::string& error);
// The controls list of a run: entry 0 to the first set, later ones to the second.
void ReadUDRControlSets(const pywire::SValue& controls, SUDRControlSet& first, SUDRControlSet& further,
                        std::string& error);
