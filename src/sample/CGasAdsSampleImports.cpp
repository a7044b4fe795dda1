// Imports of older sample data into a sample: the one-sample record files
// of an older program (".MGD"), the high-pressure analyzer's files (".HIsh")
// and the older sample files named "SI...", "SM..." and "SK...".

#include "foundation/CFormat.h"
#include "sample/CGasAdsSample.h"
#include "sample/CVEXOSample.h"
#include "sample/OldAdsorptiveFiles.h"
#include "sample/OldSampleRecord.h"

#include <fstream>
#include <string>

namespace {

constexpr std::size_t kMgdRecordSize = 19604;
constexpr std::size_t kHighPressureRecordSize = 520;
constexpr int kMessageUnknownSource = 6603;
// A source of a known kind that holds no whole record of that kind (cut
// short, or not such a file) or cannot be opened.
constexpr int kMessageMgdUnreadable = 54061;
constexpr int kMessageOldRecordUnreadable = 54062;
constexpr int kImportCompactPath = 60;
constexpr std::uint16_t kImportStatusComplete = 1;
constexpr std::uint16_t kStatusEntered = 4;

std::string ReadMgdRecord(const CFileSpec& path)
{
    std::ifstream in(path.NativePath(), std::ios::binary);
    std::string record(kMgdRecordSize, '\0');
    if (!in || !in.read(record.data(), static_cast<std::streamsize>(record.size())))
        return {};
    return record;
}

// The characters of a text read from an older file that a form, a report
// and an export can carry: control characters and unpaired surrogates are
// dropped, the ends trimmed.
CStr PrintableText(const CStr& text)
{
    const std::u16string& in = text.Str();
    std::u16string out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const char16_t c = in[i];
        if (c < 0x20 || c == 0x7F || c == 0xFFFE || c == 0xFFFF)
            continue;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
                out.push_back(c);
                out.push_back(in[++i]);
            }
            continue;
        }
        if (c >= 0xDC00 && c <= 0xDFFF)
            continue;
        out.push_back(c);
    }
    CStr result(out);
    result.Trim();
    return result;
}

// The user's own adsorptive as the older program's gas-data file names it:
// "SI" files keep their gas data in "..\GASDAT.DAT", "SM" files in
// "..\GASDATM.DAT", one folder above the imported file (the older program
// kept them beside its data folder). Only these two fixed names are read;
// nothing in the files names another path. Empty when the file is missing
// or holds no whole record.
struct SOwnAdsorptive {
    CStr name;
    CStr abbreviation;
};

SOwnAdsorptive ReadOwnAdsorptive(const CFileSpec& imported, bool gasDataFile)
{
    CStr name;
    CStr abbreviation;
    bool read = false;
    if (gasDataFile) {
        oldgas::SGasDataRecord gas;
        oldgas::ReadGasDataRecord(gas, oldgas::OldAdsorptiveFilePath(imported, u"..\\GASDAT.DAT"_s));
        read = gas.fromFile;
        name = gas.GetName();
        abbreviation = gas.GetAbbreviation();
    } else {
        oldgas::SParameterRecord parameters;
        oldgas::ReadParameterRecord(parameters, oldgas::OldAdsorptiveFilePath(imported, u"..\\GASDATM.DAT"_s));
        read = parameters.fromFile;
        name = parameters.GetName();
        abbreviation = parameters.GetAbbreviation();
    }
    if (!read)
        return {};
    // The older program showed at most 16 characters of the name and 4 of
    // the abbreviation.
    return {PrintableText(name.Left(16)), PrintableText(abbreviation.Left(4))};
}

} // namespace

int CGasAdsSample::ImportFile(CStr& errorText, const CFileSpec& path, int dataSetIndex)
{
    if (!IsComplete())
        return 0;
    CStr extension = path.GetExtensionWithoutDot();
    extension.MakeUpper();
    CStr prefix = path.GetBaseName().Left(2);
    prefix.MakeUpper();

    if (extension == u"MGD"_s) {
        const std::string record = ReadMgdRecord(path);
        if (record.empty()) {
            errorText += (FormatFromResource(kMessageMgdUnreadable) % path.GetCompactPath(kImportCompactPath)).Str();
            return 0;
        }
        m_info->ImportMgdRecord(record);
        m_conditions->ImportMgdRecord(errorText, record);
        m_reportOptions->ImportMgdRecord(record);
        SetStatus(kImportStatusComplete);
        m_collected->ImportMgdPoints(record);
    } else if (extension == u"HISH"_s) {
        const CVEXOSample source(path, dataSetIndex);
        if (source.GetStatus() != 0) {
            // Nothing was imported: the conversion must not save an empty sample.
            errorText += source.GetErrorText();
            return 0;
        }
        const SHighPressureFile& data = source.GetData();
        m_info->ImportHighPressure(data.title, data.subtitle, data.dataSetText, data.headerValue);
        m_adsorptive->ImportByName(errorText, data.gasName);
        SHighPressureConditions conditions;
        conditions.ambientFreeSpace = source.GetFreeSpace(0);
        conditions.analysisFreeSpace = source.GetFreeSpace(1);
        conditions.po = CVEXOSample::kReferencePressure;
        conditions.analysisTemperature = data.temperature;
        m_conditions->ImportHighPressure(errorText, conditions);
        SHighPressureDoses doses;
        doses.pressures = source.GetPressures();
        doses.increments = source.GetIncrements();
        doses.largestIndex = source.GetLargestIndex();
        doses.startTime = source.GetStartTime();
        doses.ambientFreeSpace = conditions.ambientFreeSpace;
        doses.analysisFreeSpace = conditions.analysisFreeSpace;
        m_collected->ImportHighPressure(data, doses);
        // The analyzer's files hold absolute pressures only: the report
        // record handed over has its relative-pressure switch (byte 504) off,
        // so the reports chosen are those of an absolute isotherm.
        m_reportOptions->ImportHighPressureRecord(std::string(kHighPressureRecordSize, '\0'));
        SetStatus(kStatusEntered);
        return source.GetDataSetCount();
    } else if (prefix == u"SI"_s || prefix == u"SM"_s || prefix == u"SK"_s) {
        const SOldSampleRecord record = ReadOldSampleRecord(path.NativePath());
        const int kind = record.Kind();
        if (kind == SOldSampleRecord::kUnreadable) {
            errorText += (FormatFromResource(kMessageOldRecordUnreadable) % path.GetCompactPath(kImportCompactPath))
                             .Str();
            return 0;
        }
        const bool withGasFile = prefix != u"SK"_s;
        CStr adsorptiveName;
        if (withGasFile) {
            const SOwnAdsorptive own = ReadOwnAdsorptive(path, prefix == u"SI"_s);
            m_info->ImportGasDataRecord(record.bytes, prefix == u"SI"_s ? 0 : 1);
            m_adsorptive->ImportGasRecord(errorText, record.AdsorptiveCode(), own.name, own.abbreviation);
        } else {
            m_info->ImportGasDataRecord(record.bytes, 2);
            m_adsorptive->ImportByName(errorText, SOldSampleRecord::AdsorptiveNameForCode(record.AdsorptiveCode()));
        }
        adsorptiveName = m_adsorptive->GetAdsorptiveName();
        const EOldSampleFile file = prefix == u"SI"_s   ? EOldSampleFile::SI
                                   : prefix == u"SK"_s ? EOldSampleFile::SK
                                                       : EOldSampleFile::SM;
        m_conditions->ImportOldRecord(errorText, file, record.bytes, kind, record.ValueMean());
        m_reportOptions->ImportOldRecord(file, record.SampleText(), record.ReportBlock(), adsorptiveName);
        if (kind == 3) {
            SetStatus(kImportStatusComplete);
            m_collected->ImportOldPoints(record.bytes, kind, file);
        } else if (kind == 4) {
            SetStatus(kStatusEntered);
            if (withGasFile)
                m_collected->ImportOldPoints(record.bytes, kind, file);
        }
    } else {
        errorText += CStr(kMessageUnknownSource);
        errorText += path.GetCompactPath(kImportCompactPath);
        return 0;
    }
    // A reduction that failed leaves the import standing (the points are
    // kept as read) but is said, not dropped.
    const int status = m_collected->Recalculate();
    const CStr problem = m_collected->DescribeRecalculation(status);
    if (!problem.IsEmpty()) {
        if (!errorText.IsEmpty())
            errorText += CStr(u"\n");
        errorText += problem;
    }
    m_reportOptions->InitPointSelections();
    return 1;
}
