#pragma once
// Stand-ins for the sample sections whose libraries come later. The
// conditions, adsorptive and report-options stand-ins keep their section's
// bytes exactly as read and write them back, so a sample saved before the
// real section exists loses nothing. The collected-data stand-in keeps the
// shared collected-data record followed by a plain point list.

#include "sample/SampleParts.h"

#include <string>
#include <utility>
#include <vector>

// A section kept as its bytes (and its version byte).
template <typename Base>
class TRawSection : public Base {
public:
    using Base::Base;
    void SetDefaults() override { m_bytes.clear(); }
    std::uint32_t GetSize() const override { return static_cast<std::uint32_t>(m_bytes.size() + 1); }
    std::uint8_t GetVersion() const override { return m_version; }
    bool CanReadVersion(std::uint8_t) const override { return true; }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;

private:
    std::string m_bytes;
    std::uint8_t m_version = 1;
};

class CAdsorptiveStandIn : public TRawSection<CSampleAdsorptivePart> {
public:
    explicit CAdsorptiveStandIn(CCoordSubset* conditions);
    std::uint16_t GetSubsetType() const override { return kSubsetType; }
    CStr GetAdsorptiveName() const override { return m_name; }
    void ImportByName(CStr&, const CStr& name) override { m_name = name; }

private:
    CStr m_name = u"N2"_s;
};

class CConditionsStandIn : public TRawSection<CSampleConditionsPart> {
public:
    explicit CConditionsStandIn(CCoordSubset* sample);
    std::uint16_t GetSubsetType() const override { return kSubsetType; }
    CSampleAdsorptivePart* GetAdsorptive() override { return m_adsorptive.get(); }
    // The stand-in keeps only what an import handed it last.
    void ImportOldRecord(CStr&, EOldSampleFile, std::string_view, int kind, double mean) override
    {
        m_importedKind = kind;
        m_importedMean = mean;
    }
    int m_importedKind = 0;
    double m_importedMean = 0.0;
    // The adsorptive section is read and written with the conditions.
    bool Load(CSubsetFile* file) override;
    bool Save(CSubsetFile* file) override;

private:
    std::unique_ptr<CAdsorptiveStandIn> m_adsorptive;
};

class CReportOptionsStandIn : public TRawSection<CSampleReportOptionsPart> {
public:
    explicit CReportOptionsStandIn(CCoordSubset* sample);
    std::uint16_t GetSubsetType() const override { return kSubsetType; }
};

// Record: the shared collected-data record, then the sample identifier
// (64-bit), the adsorption count and the point count (32-bit) and per
// point four doubles and the 16-bit elapsed minutes.
class CCollectedDataStandIn : public CGasAdsCollectedDataPart {
public:
    explicit CCollectedDataStandIn(CCoordSubset* sample);
    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    bool TakeOver(CSubsetFile* file) override;

    std::size_t GetPointCount() const override { return m_points.size(); }
    bool BuildDataSet(SSampleDataSet& set) const override;
    std::uint64_t GetSampleId() const override { return m_sampleId; }
    void ResetPoints(bool table) override { m_points.clear(), m_adsorptionCount = 0; }

    void SetPoints(std::vector<SSamplePoint> points, std::size_t adsorptionCount);
    void SetSampleId(std::uint64_t id) { m_sampleId = id; }

private:
    std::uint64_t m_sampleId = 0;
    std::size_t m_adsorptionCount = 0;
    std::vector<SSamplePoint> m_points;
};
