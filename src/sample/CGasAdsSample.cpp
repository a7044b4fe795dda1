/*
 * Builds a gas-adsorption sample from parts that depend on each other and moves it between files
 * as one document. The constructor makes the parts in a chain, and FinishCreate must follow it to
 * attach the document to its file or initialise it from there. Reading records in m_unreadable the
 * first section that is present but cannot be read, and while that is set the document refuses to
 * be saved over its own file. Saving branches on the target's extension, because a method is
 * written with empty measurement data. The remaining functions take parameters from other files,
 * propose names for new samples and register the document factories.
 */
#include "sample/CGasAdsSample.h"

#include "datafiles/CDocumentHost.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSelectorInfo.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/CSubsetOptions.h"
#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"
#include "foundation/CUserMessage.h"
#include "sample/CSampleLog.h"
#include "sample/SampleStandIns.h"
#include "sample/SectionEditorHooks.h"

#include <algorithm>
#include <iterator>
#include <sstream>

namespace {

constexpr std::uint16_t kStatusComplete = 1;
constexpr std::uint16_t kStatusAnalysing = 2;
constexpr std::uint16_t kStatusNoData = 8;
constexpr std::uint16_t kStatusDegassed = 64;
constexpr int kCompactPath = 60;
constexpr int kSampleDirectoryKind = 1;
// Option switch that reduces a sample's interactive editors to two.
constexpr int kReducedEditorsSwitch = 13;

// Returns a reference to the static pointer, so callers can assign through it as well as read it.
// The pointer does not own the sample.
CGasAdsSample*& InstalledDefaultSample()
{
    static CGasAdsSample* sample = nullptr;
    return sample;
}

// The text number naming a section in messages.
int SectionLabel(std::uint16_t type)
{
    // The conditions and the adsorptive share one label. A type without a case of its own falls
    // through to 3434, the same text the description below uses for the sample as a whole.
    switch (type) {
    case CGasAdsSmpInfo::kSubsetType:
        return 3435;
    case CSampleTube::kSubsetType:
        return 8650;
    case CDegasCond::kSubsetType:
        return 8651;
    case CSampleConditionsPart::kSubsetType:
    case CSampleAdsorptivePart::kSubsetType:
        return 3436;
    case CSampleReportOptionsPart::kSubsetType:
        return 3437;
    case CGasAdsCollectedDataPart::kSubsetType:
        return 3438;
    case CSampleLog::kSubsetType:
        return 9653;
    case NewSampleIDControl::kSubsetType:
        return 9654;
    default:
        return 3434;
    }
}

// The sample's text tree: its six parts in order, each described by the
// table of its own run-time class (the libraries that make the parts
// register those), under the part's label. The secure-mode audit compares
// these trees before and after a save.
template <typename TPart>
NMeta::SMemberEntry PartEntry(TPart* (CGasAdsSample::*get)() const, int label)
{
    return NMeta::MakeMemberEntry(
        {}, DescriberFromValue(label),
        [get](const NMeta::SMemberDesc& desc, NMeta::STypeValue& parent) -> NMeta::STypeValue& {
            // The cast from a void pointer makes no adjustment, so desc.data must be the address
            // of the CGasAdsSample itself. The getter is called at each serialization, so the tree
            // shows the part held at that moment.
            const TPart* part = (static_cast<const CGasAdsSample*>(desc.data)->*get)();
            // A part can be null when the constructor's chain stopped early; it still gets an
            // empty entry, which keeps the later parts at their places in the tree.
            if (part == nullptr)
                return NMeta::AppendEmptyTypeValue(desc, parent);
            // typeid on the dereferenced pointer yields the run-time class, and dynamic_cast to a
            // void pointer yields the start of the complete object. The two must go together: the
            // address of a base subobject would not fit the description of the derived class.
            return NMeta::SerializeNested(typeid(*part), dynamic_cast<const void*>(part), NMeta::ENestForm::Group, desc,
                                          parent);
        });
}

// A method and the default sample are described as a sample.
[[maybe_unused]] const bool s_sampleRegistered = [] {
    // The initialiser runs once during static initialisation, and all three classes share this one
    // description. The && chain stops at the first registration that returns false.
    const NMeta::STypeDesc desc = NMeta::MakeStructDesc(
        DescriberFromValue(3434),
        {PartEntry(&CGasAdsSample::GetInfo, 3435), PartEntry(&CGasAdsSample::GetSampleTube, 8650),
         PartEntry(&CGasAdsSample::GetDegasConditions, 8651), PartEntry(&CGasAdsSample::GetAnalysisConditions, 3436),
         PartEntry(&CGasAdsSample::GetReportOptions, 3437), PartEntry(&CGasAdsSample::GetGasAdsCollectedData, 3438)});
    return NMeta::RegisterType(typeid(CGasAdsSample), desc) && NMeta::RegisterType(typeid(CGasAdsMethod), desc) &&
           NMeta::RegisterType(typeid(CGasAdsDefaultSample), desc);
}();

bool HasMethodExtension(const CFileSpec& path)
{
    // Case is ignored, so "a.mth" and "a.MTH" both count as methods.
    return path.GetExtensionWithoutDot().CompareNoCase(u"MTH"_s) == 0;
}

// The groups of this program's models, and those of the older analyzers of
// other lines whose files they read but whose settings they run otherwise.
constexpr const char16_t* kProgramModelGroups[] = {u"5130", u"5135"};
constexpr const char16_t* kOtherLineGroups[] = {u"Halvard", u"Oberglimmer"};
constexpr int kMsgParametersOfOtherModel = 1401;
// The other line's model that cannot measure Po at intervals: a sample
// filed under its group measures Po at each point instead.
constexpr const char16_t* kNoIntervalPoGroup = u"Halvard";
constexpr std::uint16_t kPoMeasureInterval = 1;
constexpr std::uint16_t kPoMeasureEach = 5;

template <std::size_t N>
bool IsGroupAmong(const CStr& group, const char16_t* const (&groups)[N])
{
    // The array size is deduced, so a group can be added to a list without touching the calls.
    return std::any_of(std::begin(groups), std::end(groups),
                       [&](const char16_t* g) { return group.CompareNoCaseText(g) == 0; });
}

// The file group a data file was written under: attribute 8 where the file
// carries it, else attribute 0.
CStr FileGroupOf(const CSubsetFile& file)
{
    const CStr group = file.GetAttribute(8);
    return group.IsEmpty() ? file.GetAttribute(0) : group;
}

} // namespace

// An installed sample takes precedence over the file subsystem's default document. The result is
// null when there is neither, and also when the default document is of another class, because the
// dynamic_cast then fails; callers have to test it.
CGasAdsSample* GetDefaultGasAdsSample()
{
    if (InstalledDefaultSample())
        return InstalledDefaultSample();
    CFileSubsystem* subsystem = GetFileSubsystem();
    return subsystem ? dynamic_cast<CGasAdsSample*>(subsystem->GetDefaultDocument(CGasAdsSample::kTypeCode)) : nullptr;
}

// Takes no ownership: the caller keeps the sample alive. Passing null sends later lookups back to
// the file subsystem.
void SetDefaultGasAdsSample(CGasAdsSample* sample)
{
    InstalledDefaultSample() = sample;
}

// ---------------------------------------------------------------- construction

CGasAdsSample::CGasAdsSample(CFileManager* manager, const CFileSpec& path, std::int32_t access)
    : CReportingSample(manager, path, access)
{
    SetIdControl(std::make_unique<NewSampleIDControl>(this));
    const SSamplePartFactories& factories = GetSamplePartFactories();
    // From here each part is made only if the one before it is valid, so the first failure leaves
    // the later pointers null. An invalid tube, for example, means no degas conditions,
    // conditions, adsorptive, collected data or report options, and IsComplete() returns false.
    m_info = std::make_unique<CGasAdsSmpInfo>(this);
    if (m_info->IsValid())
        m_tube = std::make_unique<CSampleTube>(this);
    if (m_tube && m_tube->IsValid())
        m_degas = std::make_unique<CDegasCond>(this, CDegasCond::kSubsetType);
    if (m_degas && m_degas->IsValid()) {
        m_conditions = factories.conditions ? factories.conditions(*this) : nullptr;
        if (!m_conditions)
            m_conditions = std::make_unique<CConditionsStandIn>(this);
        // A plain pointer borrowed from the conditions part, usable only as long as that part
        // lives.
        m_adsorptive = m_conditions->GetAdsorptive();
    }
    if (m_conditions && m_conditions->IsValid()) {
        m_collected = factories.collectedData ? factories.collectedData(*this) : nullptr;
        if (!m_collected)
            m_collected = std::make_unique<CCollectedDataStandIn>(this);
        if (m_collected->IsValid()) {
            m_reportOptions = factories.reportOptions ? factories.reportOptions(*this) : nullptr;
            if (!m_reportOptions)
                m_reportOptions = std::make_unique<CReportOptionsStandIn>(this);
        }
    }
    // The order of the tests matters: the log is created only after the report options proved
    // valid, and IsComplete() vouches for the remaining parts, so the block can dereference them
    // without further checks.
    if (m_reportOptions && m_reportOptions->IsValid() && CreateSampleLog() && IsComplete()) {
        m_info->SetSampleLog(GetSampleLog());
        m_info->SetSampleTube(m_tube.get());
        m_collected->AttachSampleParts();
        // The stored isotherm was reduced with the settings of its day
        // (report options, gas properties, free-space factor); an opened
        // sample shows and exports it reduced afresh.
        m_collected->Recalculate();
    }
}

CGasAdsSample::~CGasAdsSample()
{
    // Without this, GetDefaultGasAdsSample() would go on handing out a destroyed object.
    if (InstalledDefaultSample() == this)
        InstalledDefaultSample() = nullptr;
    // The parts go before the base (and its log), newest last.
    m_collected.reset();
    m_reportOptions.reset();
    // Cleared before the conditions it was obtained from are freed, so it does not dangle.
    m_adsorptive = nullptr;
    m_conditions.reset();
    m_degas.reset();
    m_tube.reset();
    m_info.reset();
}

// Tests each pointer before asking the part whether it is valid, so it may be called on a sample
// whose construction stopped early. Neither the log nor the identifier generator is counted.
// ApplyParametersFrom relies on a true result to use the parts without null checks.
bool CGasAdsSample::IsComplete() const
{
    return m_info && m_info->IsValid() && m_tube && m_tube->IsValid() && m_degas && m_degas->IsValid()
           && m_conditions && m_conditions->IsValid() && m_adsorptive && m_adsorptive->IsValid() && m_reportOptions
           && m_reportOptions->IsValid() && m_collected && m_collected->IsValid();
}

// Second step of creation, called by the New and Load functions once the object is built. With
// load false the document is only attached to its file, and neither the check for unreadable
// sections nor the placeholder gas is dealt with.
void CGasAdsSample::FinishCreate(bool load)
{
    CSubsetFile* file = GetSubsetFile();
    // Taken before the attach or initialise step, so the test further down speaks of the file as
    // it was found.
    const bool existed = file && GetFileSpec().FileExists();
    if (!load) {
        AttachToFile();
        return;
    }
    if (existed && file && OwnSectionIsTheSamples(file)) {
        // A method written by a sample holds the sample's own section; its
        // parts have read themselves already.
        AttachToFile();
    } else {
        InitFromFile();
    }
    if (!existed || !IsValid())
        return;
    // The parts read themselves when they were made; a section that is in
    // the file but could not be read resets the document and protects the
    // file from being saved over.
    const CCoordSubset* parts[] = {m_info.get(), m_tube.get(), m_degas.get(), m_conditions.get(), m_adsorptive,
                                   m_reportOptions.get(), m_collected.get(), GetSampleLog().get(), GetIdGenerator()};
    // A part counts as unreadable only if it is attached, its last read failed and the file does
    // hold its section; a section that is simply absent is no error. The first hit ends the
    // search, so with both tube and conditions unreadable the tube is the one reported.
    for (const CCoordSubset* part : parts) {
        if (part && part->IsAttached() && !part->GetLastResult() && file->HasSubset(part->GetSubsetType())) {
            m_unreadable = part->GetSubsetType();
            break;
        }
    }
    // Only a plain sample is reset. A method or default sample keeps what its parts hold, but
    // m_unreadable still blocks saving it to its own file.
    if (m_unreadable != 0 && GetKind() == EKind::Sample)
        SetDefaults();
    // A sample written while the adsorptive folder held no nitrogen file
    // keeps the placeholder adsorptive; once the file is there the sample
    // is reduced with its properties, gas-property table included.
    if (m_unreadable == 0 && m_adsorptive && m_adsorptive->TakeDefaultGasForPlaceholder() && m_collected &&
        IsComplete()) {
        // Any reduction made in the constructor used the placeholder's properties, so attaching
        // and recalculating are repeated here.
        m_collected->AttachSampleParts();
        m_collected->Recalculate();
    }
}

// ---------------------------------------------------------------- record

void CGasAdsSample::SetDefaults()
{
    // Each part is tested for null because a failed LoadParts also comes here, and one cause of
    // that failure is a part that was never made.
    CSampleBase::SetDefaults();
    if (m_info)
        m_info->SetDefaults();
    if (m_conditions)
        m_conditions->SetDefaults();
    if (m_adsorptive)
        m_adsorptive->SetDefaults();
    if (m_reportOptions)
        m_reportOptions->SetDefaults();
    if (m_collected)
        m_collected->SetDefaults();
    CSubsetFile* file = GetSubsetFile();
    // Only a top-level document fills in its group, and only where attribute 0 is empty, so a
    // group already recorded in the file is kept.
    if (file && !GetParent() && file->GetAttribute(0).IsEmpty())
        if (CFileManager* manager = GetFileManager())
            file->SetAttribute(0, manager->GetFileGroupName(GetTypeCode()));
}

// Hands the read result back unchanged, so it can wrap a load inside an && chain. The first
// failure sticks: if the conditions fail and the report options fail later, the conditions stay
// the section named in the message. A section missing from the file is not recorded.
bool CGasAdsSample::NoteRead(CCoordSubset* part, CSubsetFile* file, bool read)
{
    // Only the own file is protected; a section of another file that cannot
    // be read only fails that load.
    if (!read && part && IsOwnFile(file) && file->HasSubset(part->GetSubsetType()) && m_unreadable == 0)
        m_unreadable = part->GetSubsetType();
    return read;
}

// True for a method file that lacks the method's own section type but holds one of the sample's
// type. LoadParts then treats the own section as read instead of trying to load it and failing.
bool CGasAdsSample::OwnSectionIsTheSamples(const CSubsetFile* file) const
{
    return file && GetKind() == EKind::Method && !file->HasSubset(GetSubsetType()) && file->HasSubset(kTypeCode);
}

bool CGasAdsSample::LoadParts(CSubsetFile* file)
{
    // A null part counts as a failed load. Since the calls are joined by &&, the first failure
    // also keeps the parts after it from being loaded.
    auto load = [&](CCoordSubset* part) { return part && NoteRead(part, file, part->Load(file)); };
    // The default sample reads a shorter list: its own section, info, conditions, report options
    // and identifier generator. It returns straight away, with neither a reset on failure nor a
    // recalculation.
    if (GetKind() == EKind::Default) {
        return CCoordSubset::Load(file) && load(m_info.get()) && load(m_conditions.get())
               && load(m_reportOptions.get()) && load(GetIdGenerator());
    }
    const bool own = OwnSectionIsTheSamples(file) || NoteRead(this, file, CCoordSubset::Load(file));
    // The adsorptive has no load of its own here, as it comes with the conditions part.
    bool ok = own && load(m_info.get()) && load(m_tube.get())
              && load(m_degas.get()) && load(m_conditions.get());
    if (ok)
        ok = load(m_reportOptions.get()) && load(m_collected.get()) && load(GetSampleLog().get());
    if (!ok)
        SetDefaults();
    // The parts are attached again after a failed load too, but recalculation needs a complete set
    // of sections.
    if (m_collected) {
        m_collected->AttachSampleParts();
        if (ok)
            m_collected->Recalculate(); // as when the sample is opened
    }
    return ok;
}

bool CGasAdsSample::Load(CSubsetFile* file)
{
    // A method reads its identifier generator before anything else. If that fails, the load ends
    // before LoadParts, so the other parts keep their values and are not reset to defaults.
    if (GetKind() == EKind::Method) {
        CCoordSubset* generator = GetIdGenerator();
        if (!generator || !NoteRead(generator, file, generator->Load(file)))
            return false;
    }
    return LoadParts(file);
}

// ---------------------------------------------------------------- saving

bool CGasAdsSample::RefuseUnreadable() const
{
    // Shows the message with the section's label and the shortened path, then returns false in
    // every case, so a save function can return this call directly.
    CFormat text{CStr(kMessageSectionUnreadable)};
    text % CStr(SectionLabel(m_unreadable)) % GetFileSpec().GetCompactPath(kCompactPath);
    CUserMessage::ShowError(text.Str());
    return false;
}

CContainer* CGasAdsSample::OpenDocumentFrame()
{
    CContainer* frame = CReportingSample::OpenDocumentFrame();
    // The message waits until the frame is open, and is left out when no frame was made or when
    // the sample is embedded in a parent document.
    if (frame && m_unreadable != 0 && !GetParent()) {
        CFormat text{CStr(kMessageOpenedWithDefaults)};
        text % CStr(SectionLabel(m_unreadable)) % GetFileSpec().GetCompactPath(kCompactPath);
        CUserMessage::ShowError(text.Str());
    }
    return frame;
}

// Writes the parts, then the group attribute, then has the base save, and finally sets this kind's
// attributes and commits again. An embedded sample ends after the base save and sets no file
// attributes. A target with the method extension gets empty collected data, an empty log and
// status 8.
bool CGasAdsSample::SaveParts(CSubsetFile* file)
{
    if (!file || !IsValid())
        return false;
    // Only the own file is protected; saving to another file is still allowed, which lets the user
    // keep the document under a new name.
    if (m_unreadable != 0 && IsOwnFile(file))
        return RefuseUnreadable();
    const bool own = IsOwnFile(file);
    CSubsetFile* ownFile = GetSubsetFile();
    // For another file the streamed segments are copied over from the own file first; if that
    // fails, the save ends before any part below is written.
    if (!own && ownFile && !ownFile->CopyStreamedSegments(this, file))
        return false;

    bool ok = CCoordSubset::Save(file) && m_info->Save(file) && m_tube->Save(file) && m_degas->Save(file)
              && m_conditions->Save(file) && m_reportOptions->Save(file);
    // SaveAs sets m_saveTarget for the length of the base's save. It outranks the path of the file
    // passed in, so the method test follows the name that was asked for.
    const CFileSpec target = m_saveTarget.IsEmpty() ? file->GetFileSpec() : m_saveTarget;
    const bool method = HasMethodExtension(target);
    std::uint16_t status = GetStatus();
    if (method) {
        // A method file carries an identifier generator; a sample saved as a
        // method brings its own (the method kinds wrote theirs already).
        if (ok && GetKind() == EKind::Sample && GetIdGenerator())
            ok = GetIdGenerator()->Save(file);
        // A method carries the default sample's empty collected data and log.
        // In its own file the document's own (emptied) parts hold the file's
        // keys, so they write the empty sections themselves.
        CGasAdsSample* defaults = GetDefaultGasAdsSample();
        if (ok && defaults && defaults != this && !own) {
            if (CGasAdsCollectedDataPart* data = defaults->GetGasAdsCollectedData())
                ok = data->Save(file);
            if (ok && defaults->GetSampleLog())
                ok = defaults->GetSampleLog()->Save(file);
        } else if (ok) {
            // Without a default sample (or in the own file) the own parts are
            // written empty and then take their data back.
            const std::string keepData = [&] {
                // The data is held in memory as a stream while the part is emptied and saved.
                std::ostringstream os;
                m_collected->Write(os);
                return os.str();
            }();
            m_collected->SetDefaults();
            ok = m_collected->Save(file);
            std::istringstream back(keepData);
            // Runs whether or not the save succeeded; otherwise a failed write would leave the
            // open document without its collected data. The log below is handled the same way.
            m_collected->Read(back);
            if (ok && GetSampleLog()) {
                std::ostringstream os;
                GetSampleLog()->Write(os);
                GetSampleLog()->SetDefaults();
                ok = GetSampleLog()->Save(file);
                std::istringstream logBack(os.str());
                GetSampleLog()->Read(logBack);
            }
        }
        // This changes the status of the open document as well, not just the value written to the
        // file.
        CSampleBase::SetStatus(kStatusNoData);
        status = kStatusNoData;
    } else if (ok) {
        ok = m_collected->Save(file) && (!GetSampleLog() || GetSampleLog()->Save(file));
        // A copy of a sample that is still being analysed must not claim to be analysing. It is
        // marked complete if it has points and as having no data otherwise: 12 points give 1, none
        // give 8. Only the local value changes, so the open sample keeps status 2.
        if (GetStatus() == kStatusAnalysing && GetAccessState() != accessvalue::kAnalysis && !own)
            status = m_collected->GetPointCount() > 0 ? kStatusComplete : kStatusNoData;
    }
    if (!ok)
        return false;

    if (!GetParent()) {
        CFileManager* manager = GetFileManager();
        if (!method && ownFile && manager && manager->IsDataReductionGroup(GetTypeCode())) {
            // Attribute 8 preserves the group the file had before this program rewrites attribute
            // 0. If attribute 0 is "X" and attribute 8 is empty, "X" goes into attribute 8 of the
            // own file and of the target. This has to come before attribute 0 is set below, or the
            // earlier group would be lost when saving in place.
            if (ownFile->GetAttribute(8).IsEmpty())
                ownFile->SetAttribute(8, ownFile->GetAttribute(0));
            file->SetAttribute(8, ownFile->GetAttribute(8));
        }
    }
    // The base writes its section and attributes, commits and tells the
    // other holders; the attributes of this kind follow and are committed.
    if (!CSampleBase::Save(file))
        return false;
    if (GetParent())
        return true;
    if (CFileManager* manager = GetFileManager())
        file->SetAttribute(0, manager->GetFileGroupName(GetTypeCode()));
    file->SetAttribute(2, method ? u"Method"_s : u"Sample"_s);
    // Uses the local status, which for a copy made during an analysis differs from GetStatus().
    file->SetNumberAttribute(status);
    file->SetAttribute(4, m_info->GetDescription());
    return file->Commit();
}

bool CGasAdsSample::Save(CSubsetFile* file)
{
    if (GetKind() != EKind::Sample) {
        CCoordSubset* generator = GetIdGenerator();
        // The check for unreadable sections is made here as well as in SaveParts, because the
        // generator is written first and would otherwise reach the protected file before the
        // refusal.
        if (!file || !generator || (m_unreadable != 0 && IsOwnFile(file)))
            return m_unreadable != 0 && IsOwnFile(file) ? RefuseUnreadable() : false;
        if (!generator->Save(file))
            return false;
    }
    return SaveParts(file);
}

// An empty path means the document's own file, and the access state then decides how much is
// written. Access kAnalysisOwn or kEditable leads to a full Save, while kAnalysis writes only the
// collected data, log and report options and leaves the other sections as they are in the file.
// Everything else goes through the base with the target path noted.
bool CGasAdsSample::SaveAs(const CFileSpec& path)
{
    if (!IsValid())
        return false;
    CSubsetFile* file = GetSubsetFile();
    const bool own = path.IsEmpty() || (file && path.IsSamePathAs(file->GetFileSpec()));
    if (own && m_unreadable != 0)
        return RefuseUnreadable();
    if (path.IsEmpty() && file) {
        const std::int32_t access = GetAccessState();
        if (access == accessvalue::kAnalysisOwn || access == accessvalue::kEditable)
            return Save(file);
        if (access == accessvalue::kAnalysis) {
            bool ok = m_collected->Save(file) && (!GetSampleLog() || GetSampleLog()->Save(file))
                      && m_reportOptions->Save(file);
            // An embedded sample makes no commit of its own here.
            if (ok && !GetParent())
                ok = file->Commit();
            return ok;
        }
    }
    m_saveTarget = path;
    const bool saved = CSampleBase::SaveAs(path);
    // Cleared so that a later plain Save judges the extension by the file's own path.
    m_saveTarget.Clear();
    return saved;
}

int CGasAdsSample::SaveCollectedData(CSubsetFile* file)
{
    return m_collected && m_collected->Save(file) ? 1 : 0;
}

std::unique_ptr<CSampleIdControlBase> CGasAdsSample::MakeIdGenerator(const CFileSpec& pattern, const CFileSpec& path)
{
    auto generator = std::make_unique<NewSampleIDControl>();
    // Without a generator of its own, the sample passes on one with its initial settings.
    if (const NewSampleIDControl* own = GetIdGenerator())
        generator->CopySettings(*own);
    generator->SetCounterForFile(path, static_cast<std::uint32_t>(generator->GetCounter()));
    return generator;
}

// ---------------------------------------------------------------- status and parameters

void CGasAdsSample::SetStatus(std::uint16_t status)
{
    CSampleBase::SetStatus(status);
    // Entering the analysing state hands the current adsorptive to the report options. Other
    // status values leave the report options alone.
    if (status == kStatusAnalysing && m_reportOptions && m_adsorptive)
        m_reportOptions->TakeAdsorptive(*m_adsorptive);
}

bool CGasAdsSample::IsReportable() const
{
    return MatchesStatusFilter() && m_collected && m_collected->GetPointCount() > 0;
}

int CGasAdsSample::GetReportCount() const
{
    return m_reportOptions ? m_reportOptions->GetSelectedReportCount() : 0;
}

void CGasAdsSample::GenerateReports(CReportModel& report, EReportRunPurpose purpose)
{
    if (m_reportOptions)
        m_reportOptions->GenerateReports(*this, report, purpose);
}

int CGasAdsSample::OpenEditor(CContainer* parent)
{
    // The window is looked up by the static class CGasAdsSample, so a method or default sample
    // that uses this function opens the same editor.
    return OpenSectionWindow(typeid(CGasAdsSample), ESectionWindow::Editor, *this, parent);
}

int CGasAdsSample::OpenSimpleEditor(CContainer* parent)
{
    return OpenSectionWindow(typeid(CGasAdsSample), ESectionWindow::SimpleEditor, *this, parent);
}

int CGasAdsSample::GetInteractiveEditorCount() const
{
    // The count, the names and the opening of editors all test this switch and have to agree on
    // it; otherwise a caller that loops up to the count would ask for names that do not belong to
    // it.
    if (IsOptionKeySet(kReducedEditorsSwitch))
        return 2;
    return m_reportOptions ? m_reportOptions->GetInteractiveEditorCount() : 0;
}

CStr CGasAdsSample::GetInteractiveEditorName(int n) const
{
    // With the switch set, index 0 is named by text 5488 and any other index by text 2966.
    if (IsOptionKeySet(kReducedEditorsSwitch))
        return CStr(n == 0 ? 5488 : 2966);
    return m_reportOptions ? m_reportOptions->GetInteractiveEditorName(n) : CStr();
}

int CGasAdsSample::OpenInteractiveEditor(int n, CContainer* parent)
{
    // Without an isotherm report there is nothing to edit interactively, and 0 is returned.
    if (!m_reportOptions || !m_reportOptions->HasIsothermReport())
        return 0;
    const int index = IsOptionKeySet(kReducedEditorsSwitch) ? 0 : n;
    return m_reportOptions->OpenInteractiveEditor(*this, index, parent);
}

void CGasAdsSample::ResetCollectedData(int flags)
{
    // Bits 4 and 8 each trigger the reset, but only bit 4 is passed on to ResetPoints: flags 4 and
    // 12 give true, 8 gives false, and 3 does nothing.
    if (!m_collected || (flags & (4 | 8)) == 0)
        return;
    m_collected->SetDefaults();
    m_collected->ResetPoints((flags & 4) != 0);
}

// Takes the parameters of another file on an all-or-nothing basis: each part is snapshotted, the
// parts are loaded in turn, and one failure puts all of them back. Without force it works only in
// status 8 or 64, so a sample with measured data is not changed by accident.
bool CGasAdsSample::ApplyParametersFrom(const CFileSpec& path, bool force)
{
    const std::uint16_t status = GetStatus();
    if (!force && status != kStatusNoData && status != kStatusDegassed)
        return false;
    if (!IsComplete())
        return false;
    // Loading the info part overwrites these two values, so they are read beforehand and set again
    // at the end.
    const std::uint16_t degasFlag = m_info->GetDegasFlag();
    const CollectedDataType dataType = m_info->GetCollectedDataType();
    const std::int32_t read = accessvalue::kRead;
    // A part that fails to load resets itself, and the parts before it were
    // already taken: every part goes back to what it held, so a file that
    // gives only some of them changes nothing and loses no edit.
    CDataContainer* const parts[] = {m_info.get(),       m_tube.get(), m_degas.get(),
                                     m_conditions.get(), m_adsorptive, m_reportOptions.get()};
    // Records which parts really pushed a snapshot, since only those may be restored and popped.
    bool kept[std::size(parts)] = {};
    for (std::size_t i = 0; i < std::size(parts); ++i)
        kept[i] = parts[i]->PushSnapshot();
    const bool ok = m_info->LoadFrom(path, read) && m_tube->LoadFrom(path, read) && m_degas->LoadFrom(path, read)
                    && m_conditions->LoadFrom(path, read) && m_adsorptive->LoadFrom(path, read)
                    && m_reportOptions->LoadFrom(path, read);
    for (std::size_t i = 0; i < std::size(parts); ++i) {
        if (!kept[i])
            continue;
        if (!ok)
            parts[i]->RestoreSnapshot();
        // Popped after success and after a restore alike, so each successful push is matched by
        // exactly one pop.
        parts[i]->PopSnapshot();
    }
    if (ok) {
        m_collected->TakeOlderPointChoicesOf(path);
        // The group tested is that of this sample's own file, not of the file the parameters came
        // from. In that group a loaded Po type of 1 becomes 5; other types stay as loaded.
        if (GetSampleFileGroupName(*this).CompareNoCaseText(kNoIntervalPoGroup) == 0 &&
            m_conditions->GetPoType() == kPoMeasureInterval)
            m_conditions->SetPoType(kPoMeasureEach);
        WarnOfOtherModelSource(path);
    }
    // Set on success and on failure, as both values describe this sample and not the source.
    m_info->SetDegasFlag(degasFlag);
    m_info->SetCollectedDataType(dataType);
    m_collected->AttachSampleParts();
    if (NewSampleIDControl* generator = GetIdGenerator())
        generator->LoadFrom(path, read);
    return ok;
}

void CGasAdsSample::WarnOfOtherModelSource(const CFileSpec& path)
{
    // The parameters stay taken; the user learns that the file was written
    // by another line's instrument, whose settings this model may run
    // otherwise, and which group this program works with.
    CFileSubsystem* subsystem = GetFileSubsystem();
    // The program's own group is read from the file behind its default document. Without such a
    // document or file there is nothing to compare with, and no warning is given.
    const CCoordSubset* program = subsystem ? subsystem->GetDefaultDocument(0) : nullptr;
    const CSubsetFile* programFile = program ? program->GetSubsetFile() : nullptr;
    CFileManager* manager = GetFileManager();
    if (!programFile || !manager)
        return;
    const CStr programGroup = programFile->GetAttribute(0);
    // The warning is meant for this program's own models only; under any other group it stays
    // silent.
    if (!IsGroupAmong(programGroup, kProgramModelGroups))
        return;
    CSubsetFile* source = manager->OpenFile(this, path, accessvalue::kRead, false, CFileManager::kOpenReadOnly);
    if (!source)
        return;
    const CStr sourceGroup = FileGroupOf(*source);
    // The group is already held in a local string, since the file must not be used after its
    // release.
    manager->ReleaseFile(this, source);
    // Parameters from a group in neither list, or from one of the program's own models, are taken
    // without a message.
    if (IsGroupAmong(sourceGroup, kOtherLineGroups))
        CUserMessage::ShowError(FormatFromResource(kMsgParametersOfOtherModel) % programGroup);
}

// Takes the parameters of a method without force, then settles how the sample is named and
// numbered. When the path is the default sample's file, the identifier control is simply set up
// anew; otherwise it follows the method's generator. If the parameters are refused, naming and
// identifier are left alone.
bool CGasAdsSample::ApplyMethodFile(const CFileSpec& path)
{
    if (!ApplyParametersFrom(path, false))
        return false;
    CGasAdsSample* defaults = GetDefaultGasAdsSample();
    NewSampleIDControl* generator = GetIdGenerator();
    if (defaults && path.IsSamePathAs(defaults->GetFileSpec())) {
        InitSampleIdControl();
    } else if (generator) {
        m_info->SetSampleText(path.GetFileName());
        // The method's own generator, read from its file.
        NewSampleIDControl method;
        if (CFileManager* manager = GetFileManager()) {
            CSubsetFile* source = manager->OpenFile(this, path, accessvalue::kRead, false, CFileManager::kOpenReadOnly);
            if (source) {
                // The file is released right after this read. If it could not be opened, method
                // still has its freshly constructed settings, and those are what gets copied.
                source->ReadSubset(method, false);
                manager->ReleaseFile(this, source);
            }
        }
        generator->CopySettings(method);
        const std::uint32_t counter = static_cast<std::uint32_t>(generator->GetCounter());
        // A method with both its own folder and its own sequence counts against its own file. Any
        // other method, one with its own folder but no own sequence included, takes the default
        // sample's pattern and counts against the default sample's file.
        if (method.UsesOwnFolder() && method.UsesOwnSequence()) {
            generator->SetCounterForFile(path, counter);
        } else if (defaults && defaults->GetIdGenerator()) {
            generator->SetSequencePattern(defaults->GetIdGenerator()->GetSequencePattern());
            generator->SetCounterForFile(defaults->GetFileSpec(), counter);
        }
    }
    // The identifier is emptied once the new settings are in place, whichever branch was taken.
    SetSampleId(CStr());
    return true;
}

// Returns a generator for a new sample and proposes its path in newPath. The result is never null,
// but newPath stays empty when the source is neither a method nor the default sample, or when the
// method yields no generator; callers have to allow for that.
std::unique_ptr<NewSampleIDControl> CGasAdsSample::MakeSampleIdControl(CFileSpec& newPath, const CFileSpec& source)
{
    newPath.Clear();
    CFileSubsystem* subsystem = GetFileSubsystem();
    const CStr sampleFolder = subsystem && subsystem->HasDirectoryKind(kSampleDirectoryKind)
                                  ? subsystem->GetSelectorInfo(kSampleDirectoryKind).GetFolder()
                                  : CStr();
    CGasAdsSample* defaults = GetDefaultGasAdsSample();
    if (HasMethodExtension(source)) {
        auto method = LoadGasAdsMethod(source, accessvalue::kEdit, true);
        NewSampleIDControl* methodIds = method ? method->GetIdGenerator() : nullptr;
        if (!methodIds)
            return std::make_unique<NewSampleIDControl>();
        auto generator = std::make_unique<NewSampleIDControl>(*methodIds);
        // The method's folder is used only if it is named. A method that asks for its own folder
        // but leaves it blank falls back to the sample folder, yet can still use its own sequence
        // for the file name.
        const bool ownFolder = methodIds->UsesOwnFolder() && !methodIds->GetFolder().IsEmpty();
        newPath.SetFolder(ownFolder ? methodIds->GetFolder() : sampleFolder);
        CStr name;
        if (methodIds->UsesOwnFolder() && methodIds->UsesOwnSequence()) {
            name = methodIds->TemplateName();
            if (name.IsEmpty()) {
                name = methodIds->NextName(true, CStr());
                // An empty path saves the method to its own file, so that the generator's state
                // after NextName is stored there.
                method->SaveAs(CFileSpec());
            }
        } else if (defaults && defaults->GetIdGenerator()) {
            name = defaults->GetIdGenerator()->TemplateName();
        }
        newPath.SetFileName(name + u".SMP"_s);
        return generator;
    }
    // For the default sample the folder is the sample folder, the name comes from its generator's
    // template, and the caller receives a copy of that generator.
    if (defaults && source.IsSamePathAs(defaults->GetFileSpec()) && defaults->GetIdGenerator()) {
        newPath.SetFolder(sampleFolder);
        newPath.SetFileName(defaults->GetIdGenerator()->TemplateName() + u".SMP"_s);
        return std::make_unique<NewSampleIDControl>(*defaults->GetIdGenerator());
    }
    return std::make_unique<NewSampleIDControl>();
}

// Returns an empty string for a part without a file. Attribute 8 goes first because SaveParts
// rewrites attribute 0 with this program's group and keeps the earlier one in attribute 8.
CStr GetSampleFileGroupName(const CCoordSubset& part)
{
    const CSubsetFile* file = part.GetSubsetFile();
    if (!file)
        return CStr();
    const CStr group = file->GetAttribute(8);
    return group.IsEmpty() ? file->GetAttribute(0) : group;
}

// ---------------------------------------------------------------- creation

std::unique_ptr<CGasAdsSample> NewGasAdsSampleIn(CFileManager* manager, const CFileSpec& path, std::int32_t access)
{
    auto sample = std::make_unique<CGasAdsSample>(manager, path, access);
    // The constructor alone does not finish a sample, so each creation function pairs it with
    // FinishCreate.
    sample->FinishCreate(true);
    return sample;
}

std::unique_ptr<CGasAdsSample> NewGasAdsSample(const CFileSpec& path, std::int32_t access)
{
    return NewGasAdsSampleIn(GetDocumentFileManager(), path, access);
}

std::unique_ptr<CGasAdsSample> NewGasAdsMethod(const CFileSpec& path, std::int32_t access)
{
    auto method = std::make_unique<CGasAdsMethod>(GetDocumentFileManager(), path, access);
    // With false the method is only attached to its file; to read an existing method,
    // LoadGasAdsMethod is the way.
    method->FinishCreate(false);
    return method;
}

std::unique_ptr<CGasAdsSample> LoadGasAdsMethod(const CFileSpec& path, std::int32_t access, bool load)
{
    auto method = std::make_unique<CGasAdsMethod>(GetDocumentFileManager(), path, access);
    method->FinishCreate(load);
    // Reads the sections explicitly after the attach step. The method is returned either way, so a
    // non-null result does not mean that the load succeeded.
    if (load && method->IsValid())
        method->Load(method->GetSubsetFile());
    return method;
}

std::unique_ptr<CGasAdsSample> NewGasAdsDefaultSample(CFileManager* manager, const CFileSpec& path,
                                                      const CStr& groupName, std::int32_t access)
{
    // Has to come before the constructor, which already makes the parts, so that the group's
    // options are in force by then.
    SelectSubsetOptions(groupName);
    auto sample = std::make_unique<CGasAdsDefaultSample>(manager, path, access);
    sample->FinishCreate(true);
    return sample;
}

void RegisterGasAdsSubsetFactories(bool plainAdsorptive)
{
    // The lambda turns the unique_ptr to CGasAdsSample into the base-class pointer that the
    // factory returns.
    RegisterSubsetFactory(
        CGasAdsSample::kTypeCode,
        [](const CFileSpec& path, std::int32_t access) -> std::unique_ptr<CCoordSubset> {
            return NewGasAdsSample(path, access);
        },
        3);
    RegisterSubsetFactory(CSampleTube::kSubsetType, NewSampleTubeFile, 1);
    RegisterSubsetFactory(CDegasCond::kSubsetType, NewDegasCondFile, 1);
    // The adsorptive (320), conditions (302) and report-options (304)
    // documents are registered by their own libraries.
    RegisterSubsetFactory(
        CGasAdsMethod::kTypeCode,
        [](const CFileSpec& path, std::int32_t access) -> std::unique_ptr<CCoordSubset> {
            return NewGasAdsMethod(path, access);
        },
        4);
}
