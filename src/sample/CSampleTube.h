#pragma once
// CSampleTube: the sample-tube section of a sample or method file (subset
// type 1021), also a document of its own ("*.STB"). It holds which kind of
// tube holds the sample, its stem size and volume, its seal, the free
// spaces entered for it, the non-ideality factor and the system volumes
// from which the free space can be estimated. Volumes are cm3, free spaces
// cm3 STP.
//
// Tube data record (version 5): description, stem size (16-bit), tube
// volume, flags A and B and the system flag (16-bit each), the system-data
// record, tube type (16-bit), free spaces 1 and 2, non-ideality, seal type
// (16-bit). Older forms: a fixed 51-character description up to version 4;
// version 1 without tube type, free spaces, non-ideality and seal (the tube
// type then follows the file's model options); version 3 with a port volume
// after the free spaces, which files of models with option 8206 subtract
// (less 2.77) from both free spaces.

#include "datafiles/CCoordSubset.h"
#include "foundation/CDataContainer.h"

#include <array>
#include <cstdint>
#include <vector>

// The system volumes of the free-space estimate: V0 and one value of each
// of A, B, C, D per stem size. Record (version 2): V0, then per stem size
// A, B, C, D (version 1 has no B: it reads as 0).
class CSampleTubeSystemData : public CDataContainer {
public:
    CSampleTubeSystemData() { SetDefaults(); }
    CSampleTubeSystemData(const CSampleTubeSystemData&) = default;
    CSampleTubeSystemData& operator=(const CSampleTubeSystemData& other);
    std::uint8_t GetVersion() const override { return 2; }
    bool CanReadVersion(std::uint8_t) const override { return false; }
    void SetDefaults() override;
    std::uint32_t GetSize() const override { return 105; }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;

    double V0 = 1.0;
    std::array<double, 3> A{}, B{}, C{}, D{};
};

class CSampleTubeData : public CDataContainer {
public:
    static constexpr double kDefaultVolume = 1.0;
    static constexpr double kDefaultFreeSpace = 1.0;
    static constexpr double kDefaultNonIdeality = 0.000062;
    // What a stored port volume leaves of the free spaces.
    static constexpr double kPortVolumeAllowance = 2.77;

    // owner: the tube section whose file's model options the reader asks.
    explicit CSampleTubeData(const CCoordSubset* owner = nullptr);
    CSampleTubeData(const CSampleTubeData& other);
    CSampleTubeData& operator=(const CSampleTubeData& other);

    std::uint8_t GetVersion() const override { return 5; }
    bool CanReadVersion(std::uint8_t) const override { return false; }
    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    // The body of a stored version read by the section that holds the data.
    bool ReadBodyOfVersion(std::istream& is, std::uint8_t version);
    bool WriteBody(std::ostream& os) const override;

    // Terms of the free-space estimate for the stem size in use; flag B
    // leaves out the additive system terms C and D.
    double FreeSpaceTermA() const;
    double FreeSpaceTermB() const;

    CStr Description;
    std::uint16_t TubeType = 0;
    std::uint16_t FlagA = 0;
    std::uint16_t FlagB = 0;
    std::uint16_t StemSize = 1;
    double TubeVolume = kDefaultVolume;
    std::uint16_t SystemFlag = 0;
    CSampleTubeSystemData System;
    double FreeSpace1 = kDefaultFreeSpace;
    double FreeSpace2 = kDefaultFreeSpace;
    double NonIdeality = kDefaultNonIdeality;
    std::uint16_t SealType = 0;

private:
    bool OptionFlag(std::int32_t id) const;
    const CCoordSubset* m_owner;
};

// The program-wide default tube type (set by the application's start-up; 0
// until then).
void SetDefaultTubeType(std::uint16_t type);
std::uint16_t GetDefaultTubeType();

class CSampleTube : public CCoordSubset {
public:
    static constexpr std::uint16_t kSubsetType = 1021;

    // A part of a sample or method; loads itself from the parent's file.
    explicit CSampleTube(CCoordSubset* parent);
    // A tube file of its own.
    CSampleTube(CFileManager* manager, const CFileSpec& path, std::int32_t access);

    std::uint16_t GetSubsetType() const override { return kSubsetType; }
    void SetDefaults() override { m_data.SetDefaults(); }
    std::uint32_t GetSize() const override { return m_data.GetSize(); }
    std::uint8_t GetVersion() const override { return m_data.GetVersion(); }
    bool CanReadVersion(std::uint8_t) const override { return false; }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override { return m_data.WriteBody(os); }
    CStr GetDescription() const override { return m_data.Description; }
    void SetDescription(const CStr& text) override { m_data.Description = text; }
    // A tube file of its own also gets its attributes (tag "SampTube").
    bool Save(CSubsetFile* file) override;
    // The tube form of the tube type (CSampleTubeEditor); 1 when it opened.
    int OpenEditor(CContainer* parent) override;
    // The section in a listing (the options report, File > Export): the
    // description; for a tube of type 0 the stem size, the tube volume and
    // flags A and B; for types 1 and 2 the free spaces, the non-ideality
    // (models with field 8205), the flags and the seal.
    void AddReportRows(std::vector<SReportTable>& out, const SReportExportFlags& flags) const override;

    CSampleTubeData& GetData() { return m_data; }
    const CSampleTubeData& GetData() const { return m_data; }

private:
    CSampleTubeData m_data;
};

// The factory of a stand-alone tube document.
std::unique_ptr<CCoordSubset> NewSampleTubeFile(const CFileSpec& path, std::int32_t access);
