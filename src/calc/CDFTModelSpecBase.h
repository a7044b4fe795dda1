#pragma once
// CDFTModelSpecBase: the descriptor of a DFT model (kernel).
//
// It is the header of a model file, the body of a stored model
// specification, and the header held by a loaded model. Model files are
// binary, little-endian, without padding:
//
//   version            u8   (1 or less: the old fixed-length text form)
//   category           u16  (EDFTCategory)
//   dfttype            u16  (EDFTType)
//   geometry           u16  (EDFTGeometry)
//   bathTemperature    f64  (K)
//   gas, identifier, type, description
//                      version 2 and above: four tagged CStr records;
//                      version 1 or less: fixed fields of 4, 40, 40 and 128
//                      Windows-1252 bytes, each cut at its first zero byte
//   threshold          f64  filling threshold for the resolvable widths
//   pressures          u32 count n, n f64  (relative pressures, kernel rows)
//   widths             u32 count m, m f64  (pore widths in angstrom, kernel columns)
//   kernel             u32 rows, u32 columns, then rows x columns f64, row by row
//
// Only the descriptor (fields 2 to 9) is read here; CDFTModel reads the rest.

#include <cstdint>
#include <istream>
#include <ostream>

#include <pugixml.hpp>

#include "foundation/CStr.h"

enum EDFTCategory : std::int32_t { kDFTPorosity = 0, kDFTSurfaceEnergy = 1 };
enum EDFTType : std::int32_t { kDFTTypeDFT = 0, kDFTTypeClassical = 1 };
enum EDFTGeometry : std::int32_t { kDFTSlit = 0, kDFTCylinder = 1 };

class CDFTModelSpecBase {
public:
    // Fixed field lengths of the old (version 1) text form.
    static constexpr int kLegacyGasLength = 4;
    static constexpr int kLegacyIdentifierLength = 40;
    static constexpr int kLegacyTypeLength = 40;
    static constexpr int kLegacyDescriptionLength = 128;

    CDFTModelSpecBase() = default;
    CDFTModelSpecBase(const CDFTModelSpecBase&) = default;
    CDFTModelSpecBase& operator=(const CDFTModelSpecBase&) = default;
    virtual ~CDFTModelSpecBase() = default;

    // The three codes 0, bathTemperature 0, fileKind 0, headerValid false,
    // the four texts empty; path is kept.
    void Clear();
    void Set(EDFTCategory category, EDFTType dfttype, EDFTGeometry geometry, double bathTemperature, const CStr& gas,
             const CStr& identifier);

    bool SameKind(const CDFTModelSpecBase& other) const;
    // Same kind and the same identifier, compared without regard to case.
    bool Matches(const CDFTModelSpecBase& other) const;
    bool GasMatches(const CStr& gas) const;
    // Strictly within 2 K of the model's bath temperature.
    bool BathTemperatureMatches(double t) const;

    // Fields 2 to 9 of a model file; true when the stream is still good.
    bool ReadHeader(std::istream& is, int version);
    // Fields 2 to 9 in the version-2 form (tagged texts).
    bool WriteHeader(std::ostream& os) const;
    // Empties the four texts, stores the path, and reads the version byte and
    // the header; headerValid tells whether both succeeded.
    void ReadHeaderFromFile(const CStr& filePath);

    // Appends the element "dftModelSpec" (its "type" child holds `role`) with
    // the select lists "category", "dfttype", "geometry", the string values
    // "gas", "identifier", "type", "description" and the float element
    // "bathTemperature".
    pugi::xml_node WriteXml(pugi::xml_node parent, const CStr& role) const;

    EDFTCategory category = kDFTPorosity;
    EDFTType dfttype = kDFTTypeDFT;
    EDFTGeometry geometry = kDFTSlit;
    CStr gas;
    CStr identifier;
    CStr type;
    CStr description;
    double bathTemperature = 0.0;
    std::int32_t fileKind = 0;   // 0 none, 1 a ".DF2" file, 2 a ".DF3" file (set by the model list)
    CStr path;                   // full path of the model file (set by the model list)
    bool headerValid = false;
};
