/*
 * Stores the instrument, program, analyst and time data of a collected run as a versioned binary
 * record, describes its members for reflection, and settles over the hub which holder of a section
 * writes it. Save sends a write request, which OnHubRequest of the other holders answers. If one
 * of them answers 0, this object follows that writer through TakeOver and then notifies the
 * holders, whose OnHubNotify passes the new data on; otherwise it writes the section itself.
 * WriteBody, ReadBody and GetSize describe the same layout and have to change together.
 */
#include "datafiles/CollectedDataBase.h"

#include "datafiles/CSubsetFile.h"
#include "foundation/BinaryIO.h"
#include "foundation/NMeta.h"

namespace {

constexpr std::uint8_t kTag = 0xE0;
constexpr int kLegacySerialLength = 24;
// Fixed bytes of the record: version byte, tag, body version, instrument
// type, instrument number, port, report flag, three time stamps, upload id.
constexpr std::uint32_t kFixedSize = 1 + 1 + 2 + 1 + 2 + 2 + 2 + 3 * 18 + 8;
// OnHubRequest recognizes a write request by this number alone, so Save and the answering holders
// have to use the same one.
constexpr std::int32_t kWriteRequestClass = 7;
// Told to the other holders after a take-over save: the section was written.
constexpr std::int32_t kWrittenNotificationClass = 8;

class CWrittenNotification : public CBaseRequest {
public:
    explicit CWrittenNotification(const CollectedDataBase& writer)
        : CBaseRequest(kWrittenNotificationClass, 0, 0), m_writer(writer) {}
    const CollectedDataBase& GetWriter() const { return m_writer; }

private:
    // A reference, not a copy: receivers have to take the data while they handle the notification
    // and must not keep the reference.
    const CollectedDataBase& m_writer;
};

NMeta::Serializer TimeStampSerializer()
{
    return [](const NMeta::SMemberDesc& desc, NMeta::STypeValue& parent) -> NMeta::STypeValue& {
        if (desc.data == nullptr)
            return NMeta::AppendEmptyTypeValue(desc, parent);
        CTimeStamp copy = *static_cast<const CTimeStamp*>(desc.data);
        // A stamp before 1971 counts as not set and is shown as empty text.
        const CStr text = copy.IsBefore1971() ? CStr() : copy.GetLocaleText();
        parent.values.emplace_back(text, text, desc.label);
        return parent;
    };
}

NMeta::LabelFn Label(int textNumber)
{
    // The text is built when a label is asked for, not at registration, which already runs during
    // static initialization.
    return [textNumber] { return CStr(textNumber); };
}

} // namespace

// The reflection table: the twelve members in record order.
struct CollectedDataBaseMeta {
    static bool Register()
    {
        using C = CollectedDataBase;
        return NMeta::RegisterType(
            typeid(C),
            NMeta::MakeStructDesc(
                {},
                {
                    NMeta::MakeMemberEntry(&C::m_instrumentType, Label(52200),
                                           NMeta::MakeNumberSerializer<std::uint8_t>(0)),
                    NMeta::MakeMemberEntry(&C::m_instrumentNumber, Label(52201),
                                           NMeta::MakeNumberSerializer<std::uint16_t>(0)),
                    NMeta::MakeMemberEntry(&C::m_portNumber, Label(52202),
                                           NMeta::MakeNumberSerializer<std::uint16_t>(0)),
                    NMeta::MakeMemberEntry(&C::m_modelId, Label(52203), NMeta::MakeValueSerializerC()),
                    NMeta::MakeMemberEntry(&C::m_programName, Label(52204), NMeta::MakeValueSerializerC()),
                    NMeta::MakeMemberEntry(&C::m_analyst, Label(2666), NMeta::MakeValueSerializerC()),
                    NMeta::MakeMemberEntry(&C::m_serialNumber, Label(2667), NMeta::MakeValueSerializerC()),
                    NMeta::MakeMemberEntry(&C::m_reportFlag, Label(2672),
                                           NMeta::MakeNumberSerializer<std::uint16_t>(0)),
                    NMeta::MakeMemberEntry(&C::m_startTime, Label(2668), TimeStampSerializer()),
                    NMeta::MakeMemberEntry(&C::m_endTime, Label(2669), TimeStampSerializer()),
                    NMeta::MakeMemberEntry(&C::m_uploadId, Label(2670), NMeta::MakeNumberSerializer<std::int64_t>(0)),
                    NMeta::MakeMemberEntry(&C::m_uploadTime, Label(2671), TimeStampSerializer()),
                }));
    }
};

namespace {
// Initializing this constant is what runs the registration; nothing has to call it. The value
// itself is not read here.
const bool s_collectedDataBaseRegistered = CollectedDataBaseMeta::Register();
}

CollectedDataBase::CollectedDataBase(CCoordSubset* parent) : CCoordSubset(parent)
{
    // The qualified name states which version runs: during construction an override in a derived
    // class would not be reached anyway.
    CollectedDataBase::SetDefaults();
}

CollectedDataBase::CollectedDataBase(CFileManager* manager, const CFileSpec& path, std::int32_t access)
    : CCoordSubset(manager, path, access, 1)
{
    CollectedDataBase::SetDefaults();
}

void CollectedDataBase::SetDefaults()
{
    m_instrumentType = kDefaultInstrumentType;
    m_instrumentNumber = 0;
    m_portNumber = 0;
    m_modelId.Empty();
    m_programName.Empty();
    m_serialNumber.Empty();
    m_analyst.Empty();
    m_reportFlag = 0;
    m_startTime.Clear();
    m_endTime.Clear();
    m_uploadId = 0;
    m_uploadTime.Clear();
}

std::uint32_t CollectedDataBase::GetSize() const
{
    // The fixed part is 73 bytes: 1+1+2+1+2+2+2 for the small fields, 54 for three stamps of 18
    // bytes, and 8 for the upload id. It counts the leading version byte, which WriteBody does not
    // write itself. Each string adds its own stream size.
    return kFixedSize + m_modelId.GetStreamSize() + m_programName.GetStreamSize() + m_serialNumber.GetStreamSize()
         + m_analyst.GetStreamSize();
}

// Writes the newest layout only, in the order ReadBody expects. A new field needs a higher
// kBodyVersion, a version check in ReadBody and its bytes in GetSize, or existing records are
// misread from that field on.
bool CollectedDataBase::WriteBody(std::ostream& os) const
{
    bin::Write<std::uint8_t>(os, kTag);
    bin::Write<std::uint16_t>(os, kBodyVersion);
    bin::Write<std::uint8_t>(os, m_instrumentType);
    bin::Write<std::uint16_t>(os, m_instrumentNumber);
    bin::Write<std::uint16_t>(os, m_portNumber);
    m_modelId.Write(os);
    m_programName.Write(os);
    m_serialNumber.Write(os);
    m_analyst.Write(os);
    bin::Write<std::uint16_t>(os, m_reportFlag);
    m_startTime.Write(os);
    m_endTime.Write(os);
    bin::Write<std::int64_t>(os, m_uploadId);
    m_uploadTime.Write(os);
    return static_cast<bool>(os);
}

// Reads tagged records of each version up to kBodyVersion, and untagged ones as version 1. For
// example, a tagged version 2 record has port, model id and program name but neither analyst nor
// upload data, so the upload id becomes 0 and the upload time is cleared. When the stream fails,
// the result is false but members may already be overwritten.
bool CollectedDataBase::ReadBody(std::istream& is)
{
    // An untagged record starts directly with the instrument type, so the tag and version are
    // consumed only when the tag is there.
    const bool tagged = IsTaggedRecordNext(is);
    std::uint16_t version = 1;
    if (tagged) {
        bin::Read<std::uint8_t>(is);
        version = bin::Read<std::uint16_t>(is);
        // Checked before any member is assigned, so a refused record leaves the object as it was.
        // The stream is tested first, because a version from a failed read means nothing.
        if (is && version > kBodyVersion) {
            // A newer program's layout: reading it as ours would drop what it
            // added, and the next save would write the shorter record back.
            NoteNewerBody();
            return false;
        }
    }
    m_instrumentType = bin::Read<std::uint8_t>(is);
    m_instrumentNumber = bin::Read<std::uint16_t>(is);
    if (version < 2) {
        m_portNumber = 0;
        m_modelId.Empty();
        m_programName.Empty();
    } else {
        m_portNumber = bin::Read<std::uint16_t>(is);
        m_modelId.Read(is);
        m_programName.Read(is);
    }
    // Tagged records hold the serial number as a normal string, untagged ones in the legacy form
    // with a length of 24. The choice depends on the tag, not on the version.
    if (tagged)
        m_serialNumber.Read(is);
    else
        m_serialNumber.ReadLegacy(is, kLegacySerialLength);
    if (version > 3)
        m_analyst.Read(is); // older records leave the analyst as it was
    m_reportFlag = bin::Read<std::uint16_t>(is);
    m_startTime.Read(is);
    m_endTime.Read(is);
    if (version < 3) {
        m_uploadId = 0;
        m_uploadTime.Clear();
    } else {
        m_uploadId = bin::Read<std::int64_t>(is);
        m_uploadTime.Read(is);
    }
    return static_cast<bool>(is);
}

int CollectedDataBase::OnHubRequest(const SHubKey& key, CBaseRequest& request)
{
    // The base class goes first; 2 means it left the request open, and any other answer is final.
    const int answer = CCoordSubset::OnHubRequest(key, request);
    if (answer != 2)
        return answer;
    if (!GetKey().IsNull() && key.Matches(GetKey()) && request.GetClass() == kWriteRequestClass) {
        const std::int32_t value = GetAccessState();
        // Only the access states from kEdit to kEditable, without 6, can claim the write. Others
        // answer 1, which Save does not take as a writer, since it looks for 0.
        if (value < accessvalue::kEdit || value > accessvalue::kEditable || value == 6)
            return 1;
        // A document whose frame closed writes nothing any more (it is
        // freed with the frame's windows, a little later). Answering as the
        // writer made an analysis started at once follow its record: the
        // run took a new sample's blank free spaces and settings over the
        // ones it measured with.
        if (const CCoordSubset* root = GetRootSubset(); root && root->IsClosing())
            return 1;
        return 0; // this holder writes the section
    }
    return 2;
}

void CollectedDataBase::OnHubNotify(const SHubKey& key, const CBaseRequest& notification)
{
    // The class number has to be tested before the cast below, which does not check the type. It
    // relies on class 8 being sent only as CWrittenNotification.
    if (notification.GetClass() != kWrittenNotificationClass || GetKey().IsNull() || !key.Matches(GetKey()))
        return;
    const auto& written = static_cast<const CWrittenNotification&>(notification);
    // The sender already has the data, so it skips its own notification.
    if (&written.GetWriter() != this)
        TakeWrittenData(written.GetWriter());
}

bool CollectedDataBase::Save(CSubsetFile* file)
{
    Hub* hub = GetHub();
    if (!file || !hub)
        return false;
    // Registers this object under the target file's path, which may differ from the section's
    // present key, so that the request reaches the holders of the file being written.
    const SHubKey key = hub->Register(this, GetSubsetType(), file->GetFileSpec().GetFullPath(), accessvalue::kPart);
    if (key.IsNull())
        return false;
    bool result = false;
    CBaseRequest request(kWriteRequestClass, 0, 0);
    if (hub->NotifyIfRegistered(this, key, request) == 0) {
        result = TakeOver(file); // another holder is writing: follow it instead
        // The holder that answered keeps an older copy; without this its next
        // save would put that copy back over what was just written.
        if (result)
            hub->Notify(this, key, CWrittenNotification(*this));
    } else {
        result = CCoordSubset::Save(file);
    }
    // A key other than the object's own was needed only for this save and is removed again. If the
    // keys match, the registration has to stay, or the hub would no longer reach this holder.
    if (!key.Matches(GetKey()))
        hub->Remove(this, key);
    return result;
}

bool CollectedDataBase::Reload()
{
    CSubsetFile* file = GetSubsetFile();
    if (!file)
        return false;
    return file->ReadSubset(*this, false);
}

// Maps the stored type to a letter: values below 32 count from A, so 2 gives C; values from 32 to
// 126 are the character itself, so 67 also gives C; anything higher gives Z.
char16_t CollectedDataBase::GetInstrumentTypeLetter() const
{
    if (m_instrumentType < 32)
        return static_cast<char16_t>(u'A' + m_instrumentType);
    if (m_instrumentType <= 126)
        return static_cast<char16_t>(m_instrumentType);
    return u'Z';
}

void CollectedDataBase::SetUploadInfo(std::int64_t id, const CTimeStamp& time)
{
    m_uploadId = id;
    m_uploadTime = time;
}

const CStr& CollectedDataBase::GetStartText() const
{
    // One buffer serves all objects: the returned reference shows the new text after the next call
    // on any of them, so copy it to keep it.
    static CStr text;
    CTimeStamp copy = m_startTime;
    text = copy.IsBefore1971() ? CStr() : copy.GetLocaleText();
    return text;
}

const CStr& CollectedDataBase::GetEndText() const
{
    // Separate from the buffer in GetStartText, so a start and an end text can be used side by
    // side.
    static CStr text;
    CTimeStamp copy = m_endTime;
    text = copy.IsBefore1971() ? CStr() : copy.GetLocaleText();
    return text;
}
