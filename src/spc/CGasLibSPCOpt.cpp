#include "spc/CGasLibSPCOpt.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "collected/CGasAdsCollectedData.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "datafiles/CDocumentHost.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CSubsetFile.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/binding/GasAdsReportBinding.h"
#include "reports/framework/CReportType.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportOptionsPart.h"
#include "reports/framework/SummaryPoreSizeSource.h"
#include "reports/isotherm/CAlphaSReportType.h"
#include "reports/isotherm/CBETReportType.h"
#include "reports/isotherm/CLangmuirReportType.h"
#include "reports/isotherm/CSummaryReportType.h"
#include "reports/isotherm/CTPlotReportType.h"
#include "reports/poresize/CDFTReportType.h"
#include "sample/CGasAdsSample.h"
#include "sample/CGasAdsSmpInfo.h"
#include "spc/CSPCReport.h"

namespace {

// Report ids of the sample's own report types the values come from.
enum : std::uint16_t {
    kSummary = 100, kBET = 103, kLangmuir = 104, kTPlot = 105, kBJHAds = 106, kBJHDes = 107, kHK = 108,
    kDubinin = 109, kMP = 110, kAlphaS = 116, kDFTPore = 118, kDFTEnergy = 119, kDHAds = 120, kDHDes = 121,
    kDFTDual = 125,
};

constexpr std::uint16_t kNoCollectedPoints = 8;

// The report types an id needs prepared.
std::vector<std::uint16_t> Needs(std::uint16_t id)
{
    switch (id) {
    case 107: case 108: case 119: case 120: case 121: case 146: return {kBET, kSummary};
    case 109: case 122: case 123: case 124: return {kLangmuir};
    case 110: case 111: case 116: return {kTPlot};
    case 112: case 117: case 125: return {kBJHAds};
    case 113: case 118: case 126: return {kBJHDes};
    case 114: case 115: return {kSummary};
    case 127: case 128: case 129: case 130: return {kDubinin};
    case 131: case 132: case 133: return {kMP};
    case 136: case 137: return {kAlphaS};
    case 138: case 139: return {kDFTPore};
    case 140: return {kDFTEnergy};
    case 141: case 142: return {kHK};
    case 147: case 149: case 151: return {kDHAds};
    case 148: case 150: case 152: return {kDHDes};
    case 153: case 154: return {kSummary, kBET, kBJHAds};
    case 155: case 156: return {kDFTDual};
    default: return {};
    }
}

// The sample's report types by id, prepared on demand.
class CPreparedReports {
public:
    CPreparedReports(const CReportListBase& list, GADList& sets, SGasAdsSpcWork& work)
        : m_list(list), m_sets(sets), m_work(work)
    {
    }

    CReportType* Find(std::uint16_t id) const { return dynamic_cast<CReportType*>(m_list.FindReport(id)); }
    // The report type of the id as the class it is made of; null when the
    // list holds none of that class under the id.
    template <class TType>
    const TType* FindAs(std::uint16_t id) const
    {
        return dynamic_cast<const TType*>(m_list.FindReport(id));
    }

    // The report type when it is present and prepared successfully (the
    // DFT types also need their own result); null otherwise.
    CReportType* Ready(std::uint16_t id)
    {
        const auto done = m_ready.find(id);
        if (done != m_ready.end())
            return done->second;
        CReportType* type = Find(id);
        bool ok = false;
        if (type) {
            ++m_work.preparedReportTypes;
            CErrorCollectionPause quiet(*type);
            ok = type->DoInitReport(m_sets, type->GetUsedSampleCount(m_sets));
            if (ok && (id == kDFTPore || id == kDFTEnergy || id == kDFTDual)) {
                const auto* dft = dynamic_cast<const ISummaryDFTSource*>(type);
                ok = dft && dft->HasSummaryResults();
            }
        }
        m_ready[id] = ok ? type : nullptr;
        return m_ready[id];
    }

private:
    const CReportListBase& m_list;
    GADList& m_sets;
    SGasAdsSpcWork& m_work;
    std::map<std::uint16_t, CReportType*> m_ready;
};

} // namespace

std::shared_ptr<CSPCData> ComputeGasAdsSampleData(CFileManager* manager, const CFileSpec& path,
                                                  const std::vector<std::uint16_t>& ids, SGasAdsSpcWork* work)
{
    SGasAdsSpcWork local;
    SGasAdsSpcWork& counts = work ? *work : local;
    auto data = std::make_shared<CSPCData>(path);
    if (!path.FolderExists() || !path.FileExists())
        return data;
    std::unique_ptr<CGasAdsSample> sample = NewGasAdsSampleIn(manager, path, accessvalue::kRead);
    if (!sample || !sample->IsValid() || sample->GetStatus() == kNoCollectedPoints)
        return data;
    ++counts.samplesOpened;

    if (const CSampleInformationBase* info = sample->GetSampleInfoConst())
        data->SetText(info->GetDescriptionText(1));
    auto* collected = GetSamplePart<CGasAdsCollectedData>(*sample);
    if (collected)
        data->SetTime(collected->GetStartTime().GetTime64());

    std::shared_ptr<GADList> sets = BuildGasAdsDataSets(*sample);
    auto* optionsPart = GetSamplePart<CSampleReportOptions>(*sample);
    static const CReportListBase kNone;
    CPreparedReports reports(optionsPart ? optionsPart->GetOptions().GetReportList() : kNone, *sets, counts);
    // Which report types the ids need, prepared in one pass before any value
    // is read (the summary reads the others' results).
    std::set<std::uint16_t> needed;
    for (const std::uint16_t id : ids)
        for (const std::uint16_t report : Needs(id))
            needed.insert(report);
    // The summary is prepared last: it reads what the others calculated.
    for (const std::uint16_t report : needed)
        if (report != kSummary)
            reports.Ready(report);
    if (needed.count(kSummary))
        reports.Ready(kSummary);

    const GAD* main = sets->GetAt(0);
    auto* summary = dynamic_cast<CSummaryReportType*>(reports.Find(kSummary));
    auto* bet = needed.count(kBET) ? dynamic_cast<CBETReportType*>(reports.Ready(kBET)) : nullptr;
    std::optional<bool> poreVolumes, poreWidths, singlePoint;
    double ambient = 0.0, analysis = 0.0;
    const bool freeSpaces = collected && collected->GetFreeSpaces(ambient, analysis);
    const auto* smpInfo = dynamic_cast<const CGasAdsSmpInfo*>(sample->GetSampleInfoConst());

    const auto poreSource = [&](std::uint16_t id) {
        return dynamic_cast<const ISummaryPoreSizeSource*>(reports.Ready(id));
    };
    for (const std::uint16_t id : ids) {
        if (!CGasLibSPCVariable::IsCatalogueId(id))
            continue;
        std::optional<double> value;
        switch (id) {
        case 100:
            if (smpInfo)
                value = smpInfo->GetMass();
            break;
        case 102:
            if (const auto* cond = GetSamplePart<CGasAdsAnalysisCond>(*sample)) {
                std::uint16_t low = 0, high = 0;
                cond->GetEquilibrationRange(low, high);
                value = high;
            }
            break;
        case 103:
            if (const auto* cond = GetSamplePart<CGasAdsAnalysisCond>(*sample))
                value = cond->preparation.evacuationRate;
            break;
        case 104:
            if (const auto* cond = GetSamplePart<CGasAdsAnalysisCond>(*sample))
                value = cond->preparation.alternateEvacuationRate;
            break;
        case 105:
            if (collected)
                value = collected->GetAnalysisTemperature();
            break;
        case 106:
            if (collected)
                value = collected->GetPo();
            break;
        case 107:
            if (bet && summary && main) {
                if (!singlePoint || !*singlePoint)
                    singlePoint = summary->CalcSinglePointSurfaceArea(*main);
                if (*singlePoint)
                    value = summary->GetSinglePointSurfaceArea();
            }
            break;
        case 108:
            if (bet)
                value = bet->MainResult().calc.surfaceArea;
            break;
        case 119:
            if (bet)
                value = bet->MainResult().calc.C;
            break;
        case 120:
            if (bet)
                value = bet->MainResult().calc.monolayerCapacity;
            break;
        case 121:
            if (bet)
                value = bet->MainResult().calc.correlation;
            break;
        case 109: case 122: case 123: case 124:
            // The area, b and Qm only from a line the Langmuir report would
            // quote: a chart would plot a poor fit's area (thousands of
            // m2/g at r 0.13) as a measurement. The correlation itself is
            // always charted: it is what shows the fit's quality.
            if (auto* l = dynamic_cast<CLangmuirReportType*>(reports.Ready(kLangmuir));
                l && (id == 124 || l->MainResult().HasQuotableArea())) {
                const SLangmuirResult& result = l->MainResult();
                value = id == 109   ? result.surfaceArea
                        : id == 122 ? result.langmuirConstant
                        : id == 123 ? result.monolayerCapacity
                                    : result.fit.correlation;
            }
            break;
        case 110: case 111: case 116:
            // Only from a line through the thickness window: without one the
            // t-plot succeeds with every result 0, which a chart would plot
            // as a measurement. The micropore area also needs a total area
            // and micropores to give it to.
            if (auto* t = dynamic_cast<CTPlotReportType*>(reports.Ready(kTPlot));
                t && t->MainResult().HasQuotableLine()) {
                const STPlotResult& result = t->MainResult();
                if (id == 110) {
                    if (result.HasQuotableMicroporeArea())
                        value = result.calc.microporeArea;
                } else {
                    value = id == 111 ? result.calc.externalArea : result.calc.microporeVolume;
                }
            }
            break;
        case 112: case 113: case 147: case 148:
            if (auto* p = poreSource(id == 112 ? kBJHAds : id == 113 ? kBJHDes : id == 147 ? kDHAds : kDHDes))
                value = p->GetSummaryCumulativeArea();
            break;
        case 117: case 118: case 149: case 150:
            if (auto* p = poreSource(id == 117 ? kBJHAds : id == 118 ? kBJHDes : id == 149 ? kDHAds : kDHDes))
                value = p->GetSummaryCumulativeVolume();
            break;
        case 125: case 126: case 151: case 152:
            if (auto* p = poreSource(id == 125 ? kBJHAds : id == 126 ? kBJHDes : id == 151 ? kDHAds : kDHDes))
                value = p->GetSummaryAverageWidth();
            break;
        case 114: case 115:
            if (summary && (!poreVolumes || !*poreVolumes)) {
                ++counts.poreVolumeCalculations;
                poreVolumes = summary->CalcTotalPoreVolume(*sets, reports.Find(kBJHAds));
            }
            // Only a branch whose volume was found has one: a sample without
            // a desorption branch gives no desorption volume, not 0.
            if (summary && poreVolumes && *poreVolumes && summary->IsTotalPoreVolumeFound(id == 114 ? 0 : 1))
                value = summary->GetTotalPoreVolume(id == 114 ? 0 : 1);
            break;
        case 153: case 154:
            if (summary && (!poreWidths || !*poreWidths)) {
                ++counts.poreWidthCalculations;
                poreWidths = summary->CalcAveragePoreWidth(*sets, reports.FindAs<CBETReportType>(kBET),
                                                           reports.Find(kBJHAds),
                                                           reports.FindAs<CLangmuirReportType>(kLangmuir));
            }
            if (summary && poreWidths && *poreWidths && summary->IsAveragePoreWidthValid(id == 153 ? 0 : 1))
                value = summary->GetAveragePoreWidth(id == 153 ? 0 : 1);
            break;
        case 127: case 128: case 129: case 130:
            if (auto* d = dynamic_cast<const ISummaryDubininSource*>(reports.Ready(kDubinin))) {
                const int method = id <= 128 ? 0 : 1;
                if (d->IsSummaryMethodOn(method))
                    value = (id == 127 || id == 129) ? d->GetSummaryMicroporeArea(method)
                                                     : d->GetSummaryMicroporeVolume(method);
            }
            break;
        case 131: case 132: case 133:
            // None without the interval table the values are read from.
            if (auto* m = dynamic_cast<const ISummaryMPSource*>(reports.Ready(kMP)); m && m->HasSummaryMPResult())
                value = id == 131 ? m->GetSummaryMPArea() : id == 132 ? m->GetSummaryMPVolume()
                                                                     : m->GetSummaryMPAverageRadius();
            break;
        case 135:
            if (freeSpaces)
                value = ambient;
            break;
        case 136: case 137:
            // Both are the surface area the alpha-s report prints: the area
            // its slope gives against the reference (the fit's intercept is a
            // micropore volume, not an area). None without the reference's
            // area and quantity at 0.4. The line is the sample's own (the
            // main data set's result), with a point to spare.
            if (auto* a = dynamic_cast<CAlphaSReportType*>(reports.Ready(kAlphaS));
                a && a->MainResult().fit.HasDegreesOfFreedom()) {
                double area = 0.0;
                if (a->GetAlphaSSurfaceArea(a->MainResult(), area))
                    value = area;
            }
            break;
        case 138: case 139: case 140: case 155: case 156: {
            const std::uint16_t report = id <= 139 ? kDFTPore : id == 140 ? kDFTEnergy : kDFTDual;
            if (auto* dft = dynamic_cast<CDFTReportType*>(reports.Ready(report)))
                value = (id == 138 || id == 140 || id == 155) ? dft->GetTotalArea() : dft->GetTotalPoreVolume();
            break;
        }
        case 141: case 142:
            if (auto* hk = dynamic_cast<const ISummaryHKSource*>(reports.Ready(kHK)))
                value = id == 141 ? hk->GetSummaryHKPoreVolume() : hk->GetSummaryHKPoreWidth();
            break;
        case 143: case 144: case 145:
            if (smpInfo) {
                const CUserParameter& p = smpInfo->GetUserParameters()[static_cast<std::uint16_t>(id - 143)];
                if (p.Disabled == 0)
                    value = p.Value;
            }
            break;
        case 146:
            // Equivalent spherical particle size d = 6 / (S x rho) in
            // micrometres from S in m2/g and rho in g/cm3 (x 10000 to
            // angstrom); 0 when S x rho is 0.
            if (bet && smpInfo) {
                const double product = bet->GetSurfaceArea() * smpInfo->GetDensity();
                value = product != 0.0 ? 6.0 / product * 10000.0 : 0.0;
            }
            break;
        case 157:
            // The port volume the collected data keep beside their free
            // spaces, not a free space: a chart of it follows the port.
            if (collected)
                value = collected->GetFreeSpaceData().portVolume.GetValue();
            break;
        default:
            // 101, 134 and the ids in range without a value of their own:
            // the analysis free space.
            if (freeSpaces)
                value = analysis;
            break;
        }
        if (value)
            data->SetValue(id, *value);
    }
    return data;
}

CGasLibSPCOpt::CGasLibSPCOpt(const CReportListBase* prototypes, CFileManager* manager)
    : CSPCReportOpt(prototypes, std::make_unique<CGasLibSPCVarList>()), m_manager(manager)
{
}

std::shared_ptr<CSPCData> CGasLibSPCOpt::ComputeSampleData(const CFileSpec& path,
                                                           const std::vector<std::uint16_t>& ids)
{
    return ComputeGasAdsSampleData(m_manager, path, ids, &m_work);
}

// ---------------------------------------------------------------- document

namespace {
const CStr kSectionTag = u"SPCOpts"_s;
}

CGasLibSPCOptFile::CGasLibSPCOptFile(const CReportListBase* prototypes, CFileManager* manager, const CFileSpec& path,
                                     std::int32_t access)
    : CCoordSubset(manager, path, access, 1), m_options(prototypes, manager)
{
    m_options.SetDefaults();
    InitFromFile();
    if (IsAttached())
        LoadReportTypeSections(m_options.GetReportList(), GetSubsetFile());
    m_options.NumberEqualGraphSets();
}

void CGasLibSPCOptFile::SetDefaults()
{
    m_options.SetDefaults();
    if (GetParent() || GetAccessState() != accessvalue::kEdit)
        return;
    CSubsetFile* file = GetSubsetFile();
    if (!file)
        return;
    if (file->GetAttribute(0).IsEmpty())
        if (CFileManager* manager = GetFileManager())
            file->SetAttribute(0, manager->GetFileGroupName(kSubsetType));
}

bool CGasLibSPCOptFile::Load(CSubsetFile* file)
{
    return CCoordSubset::Load(file) && LoadReportTypeSections(m_options.GetReportList(), file);
}

bool CGasLibSPCOptFile::Save(CSubsetFile* file)
{
    if (!CCoordSubset::Save(file) || !SaveReportTypeSections(m_options.GetReportList(), file))
        return false;
    return GetParent() || CommitRoot(file, kSectionTag);
}

bool CGasLibSPCOptFile::SaveAs(const CFileSpec& path)
{
    m_options.PrepareSeriesForSave();
    return CCoordSubset::SaveAs(path);
}

bool CGasLibSPCOptFile::LoadFrom(const CFileSpec& path, std::int32_t access)
{
    // The own file read again is no other options: the values it keeps are
    // what it holds.
    const bool own = path.IsEmpty() || path.IsSamePathAs(GetFileSpec());
    if (!own && !m_options.MayLoadOtherOptions())
        return true;
    // The report types' sections come with the options (Load).
    const bool loaded = CCoordSubset::LoadFrom(path, access);
    if (!own)
        m_options.GetSeries().SetDefaults();
    return loaded;
}

namespace {
CGasLibSPCOptFile::EditorOpener& OptionsEditorOpener()
{
    static CGasLibSPCOptFile::EditorOpener opener;
    return opener;
}
} // namespace

void CGasLibSPCOptFile::SetEditorOpener(EditorOpener opener)
{
    OptionsEditorOpener() = std::move(opener);
}

int CGasLibSPCOptFile::OpenEditor(CContainer* parent)
{
    const EditorOpener& opener = OptionsEditorOpener();
    return opener && parent ? opener(*this, parent) : 0;
}

const CReportListBase* GetSPCReportPrototypes()
{
    CFileSubsystem* files = GetFileSubsystem();
    if (files)
        if (const CReportListBase* registered = files->FindReportList(CGasLibSPCOpt::kSubsetType))
            return registered;
    static CReportListBase* own = [] {
        auto* list = new CReportListBase;
        BuildSPCReportList(*list);
        return list;
    }();
    return own;
}

std::unique_ptr<CCoordSubset> NewGasLibSPCOptFile(const CFileSpec& path, std::int32_t access)
{
    return std::make_unique<CGasLibSPCOptFile>(GetSPCReportPrototypes(), GetDocumentFileManager(), path, access);
}

void RegisterSPCOptionsFactory()
{
    if (CFileSubsystem* files = GetFileSubsystem(); files && !files->FindReportList(CGasLibSPCOpt::kSubsetType)) {
        auto list = std::make_unique<CReportListBase>();
        BuildSPCReportList(*list);
        files->RegisterReportList(CGasLibSPCOpt::kSubsetType, std::move(list));
    }
    RegisterSubsetFactory(CGasLibSPCOpt::kSubsetType, NewGasLibSPCOptFile, 1);
}
