/*
 * Reads the older settings file section by section and carries what it finds into new SPC options.
 * A COldSPCSection hands its stream to a reader function while it is being built, and Readable
 * turns that into a yes or no, so the results live in variables the reader captured.
 * ConvertOldSPCData takes the variable list first, then one chart section, and sets up the chart
 * and the table from them. CreateDefaultSPCOptionFile wraps this in a new options document and
 * saves it.
 */
#include "spc/OldSPCData.h"

#include <sstream>

#include "datafiles/CCoordSubset.h"
#include "datafiles/CDocumentHost.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CReportDest.h"
#include "foundation/BinaryIO.h"
#include "platform/os/DataRoot.h"
#include "reports/framework/CGraphAxisOptions.h"
#include "spc/CGasLibSPCOpt.h"
#include "spc/CSPCGraphSet.h"
#include "spc/CSPCTabularReport.h"

namespace {

// One section of the older file, read or written by the functions given.
class COldSPCSection : public CCoordSubset {
public:
    COldSPCSection(CFileManager* manager, const CFileSpec& path, std::int32_t access, std::uint16_t type,
                   std::function<bool(std::istream&)> reader, std::function<bool(std::ostream&)> writer = {})
        : CCoordSubset(manager, path, access, 0), m_type(type), m_reader(std::move(reader)),
          m_writer(std::move(writer))
    {
        // Has to come after the members are set. From this constructor, virtual calls reach this
        // class's GetSubsetType and ReadBody, which depend on m_type and m_reader; from a base
        // constructor they would not.
        InitFromFile();
    }
    std::uint16_t GetSubsetType() const override { return m_type; }
    // The section holds no data of its own; what is read goes where the reader function puts it.
    void SetDefaults() override {}
    std::uint32_t GetSize() const override
    {
        // The size is found by writing the body to memory and adding the version byte. The writer
        // may therefore run more than once and must give the same bytes each time.
        std::ostringstream os(std::ios::binary);
        WriteBody(os);
        return 1 + static_cast<std::uint32_t>(os.str().size());
    }
    // Without a reader the read fails; an empty std::function must not be called.
    bool ReadBody(std::istream& is) override { return m_reader && m_reader(is); }
    bool WriteBody(std::ostream& os) const override { return m_writer && m_writer(os); }

private:
    std::uint16_t m_type;
    std::function<bool(std::istream&)> m_reader;
    std::function<bool(std::ostream&)> m_writer;
};

// An older variable record: the id (0 or less is no variable); the two
// values are dropped.
std::uint16_t ReadOldVariable(std::istream& is)
{
    // All 18 bytes are consumed even when there is no variable, so the stream stands at the next
    // field. An id of -1 is returned as 0.
    const auto id = bin::Read<std::int16_t>(is);
    bin::Read<double>(is);
    bin::Read<double>(is);
    return id > 0 ? static_cast<std::uint16_t>(id) : 0;
}

// The fields must be read in exactly this order, as nothing in the stream marks them. The
// destination and sample list go directly into the options, so a failure can leave these partly
// filled.
bool ReadHeader(std::istream& is, CSPCReportOpt& options, SOldSPCHeader& header)
{
    if (!options.GetReportDest().Read(is))
        return false;
    header.headerShown = bin::Read<std::uint16_t>(is);
    header.title.Read(is);
    header.logoShown = bin::Read<std::uint16_t>(is);
    header.logoFile.Read(is);
    header.tabular = bin::Read<std::uint16_t>(is);
    header.recalculate = bin::Read<std::uint16_t>(is);
    header.logoHeight = bin::Read<double>(is);
    header.logoWidth = bin::Read<double>(is);
    return is && options.GetSampleList().Read(is);
}

// The section exists only during this call, so the reader must store its results outside it.
bool Readable(CFileManager* manager, const CFileSpec& path, std::uint16_t type,
              const std::function<bool(std::istream&)>& reader)
{
    if (!path.FileExists())
        return false;
    COldSPCSection section(manager, path, accessvalue::kRead, type, reader);
    return section.IsAttached() && section.GetLastResult();
}

} // namespace

CFileSpec OldSPCDataPath(std::uint16_t sampleGroup, bool dataReductionGroup)
{
    // The second name needs both group 4 and the flag; the calls below leave the flag false and so
    // use the first.
    const std::string name = sampleGroup == 4 && dataReductionGroup ? "/SPC_DATAHG.dat" : "/SPC_DATA.dat";
    return CFileSpec(CStr::FromUtf8(os::GetDataRoot() + name));
}

bool OldSPCDataExists(std::uint16_t sampleGroup)
{
    return OldSPCDataPath(sampleGroup).FileExists();
}

std::vector<std::uint16_t> ReadOldVarList(CFileManager* manager, std::uint16_t sampleGroup)
{
    std::vector<std::uint16_t> ids;
    const bool ok = Readable(manager, OldSPCDataPath(sampleGroup), kOldSPCVarList, [&ids](std::istream& is) {
        // Starts empty, so that a repeated run of the reader would not double the list.
        ids.clear();
        bin::Read<std::uint8_t>(is);
        const std::int64_t left = bin::BytesLeft(is);
        const auto count = bin::Read<std::uint16_t>(is);
        // Each entry takes at least its 2-byte marker: with 6 bytes left, a count of 2 passes and
        // 3 fails.
        if (!is || (left >= 0 && std::int64_t{count} * 2 > left - 2))
            return false;
        for (std::uint16_t i = 0; i < count; ++i) {
            const auto marker = bin::Read<std::uint16_t>(is);
            if (!is)
                return false;
            // Any other marker stands alone, with no variable record to step over. A record
            // without a variable enters the list as 0.
            if (marker == 0) {
                const std::uint16_t id = ReadOldVariable(is);
                if (!is)
                    return false;
                ids.push_back(id);
            }
        }
        return true;
    });
    // Drops the entries read before a failure, so callers get the full list or none.
    if (!ok)
        ids.clear();
    return ids;
}

bool ReadOldChart(CFileManager* manager, std::uint16_t sampleGroup, int kind, CSPCReportOpt& options,
                  SOldSPCHeader& header, SOldChartSettings& chart)
{
    if (kind != 0 && kind != 1)
        return false;
    const auto reader = [&](std::istream& is) {
        if (!ReadHeader(is, options, header))
            return false;
        // One object takes each axis record in turn, just to move the stream past it.
        CGraphAxisOptions axis;
        if (kind == 0) {
            chart.pointLabels = bin::Read<std::uint16_t>(is);
            chart.xId = ReadOldVariable(is);
            if (!is || !axis.Read(is))
                return false;
            for (auto& y : chart.yIds) {
                y = ReadOldVariable(is);
                if (!is || !axis.Read(is))
                    return false;
            }
            return true;
        }
        chart.order = bin::Read<std::uint16_t>(is);
        for (std::size_t g = 0; g < 3; ++g) {
            chart.yIds[g] = ReadOldVariable(is);
            if (!is || !axis.Read(is))
                return false;
            CSPCControlData& c = chart.control[g];
            c.centerKind = bin::Read<std::uint16_t>(is);
            c.limitKind = bin::Read<std::uint16_t>(is);
            c.sigma = bin::Read<double>(is);
            c.centerValue = bin::Read<double>(is);
            c.upper = bin::Read<double>(is);
            c.lower = bin::Read<double>(is);
        }
        // The last limit values were read unchecked, so the stream state decides here.
        return static_cast<bool>(is);
    };
    return Readable(manager, OldSPCDataPath(sampleGroup), kind == 0 ? kOldSPCRegression : kOldSPCControl, reader);
}

// Only the fields of the chosen kind are set: a regression chart keeps its order and limits, a
// control chart its x variable.
void ImportOldChart(CSPCGraphSet& chart, bool control, const SOldChartSettings& settings)
{
    chart.calculation = control ? CSPCGraphSet::kControl : CSPCGraphSet::kRegression;
    if (control) {
        chart.order = settings.order;
        chart.control = settings.control;
    } else {
        chart.xId = settings.xId;
    }
    chart.yIds = settings.yIds;
}

bool ConvertOldSPCData(CFileManager* manager, CSPCReportOpt& options, int kind)
{
    constexpr std::uint16_t kGasAdsGroup = 2;
    for (const std::uint16_t id : ReadOldVarList(manager, kGasAdsGroup))
        options.GetVarList().AddId(id);
    SOldSPCHeader header;
    SOldChartSettings chart;
    if (!ReadOldChart(manager, kGasAdsGroup, kind, options, header, chart)) {
        // Undoes the variable ids added above and whatever ReadOldChart had already put into the
        // options.
        options.SetDefaults();
        return false;
    }
    options.SetDescription(CStr(kind == 0 ? 2287 : 2288));
    options.SetLogo(header.logoShown ? 1 : 0, header.logoFile, header.logoHeight, header.logoWidth);
    options.SetHeaderTextShown(header.headerShown ? 1 : 0);
    options.SetHeaderText(header.title);
    options.SetRecalculate(header.recalculate);
    // The control section has no point-label field, so the switch is turned off for that kind.
    options.SetPointLabels(kind == 0 && chart.pointLabels ? 1 : 0);
    auto* graph = dynamic_cast<CSPCGraphSet*>(options.GetReportList().FindReport(CSPCGraphSet::kFirstReportId));
    auto* table = dynamic_cast<CSPCTabularReport*>(options.GetReportList().FindReport(CSPCTabularReport::kReportId));
    // Both reports must be present in the options' list; otherwise the chart settings are skipped,
    // and the conversion still counts as done.
    if (graph && table) {
        ImportOldChart(*graph, kind == 1, chart);
        // A chart with no y variable is filled in but not selected.
        if (chart.yIds[0] || chart.yIds[1] || chart.yIds[2])
            options.AddSelectedReport(CSPCGraphSet::kFirstReportId);
        if (header.tabular) {
            options.AddSelectedReport(CSPCTabularReport::kReportId);
            if (kind == 0)
                table->AddVariable(chart.xId);
            // Unset y ids are 0, which AddVariable ignores, and a y equal to x is added only once.
            for (const std::uint16_t y : chart.yIds)
                table->AddVariable(y);
        }
    }
    return true;
}

CFileSpec MakeSPCOptionFileSpec(int reportKind)
{
    static const char* const kSuffix[] = {"_Regress", "_Control", "_PSDHistory"};
    const CStr folder = SPCDocumentFolder();
    // Kind 1 gives a name ending in "SPC_Control.SPC"; a kind outside 0 to 2 gets no suffix
    // instead of reading past the array.
    const char* suffix = reportKind >= 0 && reportKind <= 2 ? kSuffix[reportKind] : "";
    // The program's name starts the standard names, as it names the
    // program's default sample.
    return CFileSpec(folder + CStr::FromUtf8(os::GetProgramName() + "SPC" + suffix + ".SPC"));
}

bool CreateDefaultSPCOptionFile(int reportKind)
{
    const CFileSpec path = MakeSPCOptionFileSpec(reportKind);
    // An existing options file is never replaced, and the folder is not created here.
    if (path.FileExists() || !OldSPCDataExists(2) || !path.FolderExists())
        return false;
    CFileManager* manager = GetDocumentFileManager();
    CGasLibSPCOptFile document(GetSPCReportPrototypes(), manager, path, accessvalue::kEdit);
    if (!document.IsAttached())
        return false;
    // A failed conversion leaves the options at their defaults, and the file is saved all the
    // same. Kind 2 goes this way, because ReadOldChart refuses it.
    ConvertOldSPCData(manager, document.GetOptions(), reportKind);
    return document.SaveAs(CFileSpec());
}

bool WriteOldSPCSection(CFileManager* manager, const CFileSpec& path, std::uint16_t type,
                        const std::function<bool(std::ostream&)>& body)
{
    // The reader accepts whatever the section already holds without looking at it, as the body
    // writer supplies the new content.
    COldSPCSection section(manager, path, accessvalue::kEdit, type, [](std::istream&) { return true; }, body);
    return section.IsAttached() && section.SaveAs(CFileSpec());
}
