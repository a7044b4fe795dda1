#include "scripttest/CScrReportOpt.h"

#include "datafiles/CDocumentHost.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CSubsetFile.h"
#include "forms/CKVBaseView.h"
#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "scripttest/CScrCollectedData.h"
#include "scripttest/ScrFormFields.h"
#include "scripttest/ScrTextIds.h"

#include <algorithm>

namespace {

CScrReportOpt::OptionsDialog& InstalledOptionsDialog()
{
    static CScrReportOpt::OptionsDialog dialog;
    return dialog;
}

} // namespace

bool SScrReportItem::HasData(const CScrCollectedData& data) const
{
    return data.HasRun();
}

CScrReportOpt::CScrReportOpt(std::int32_t flavour, CCoordSubset* sample)
    : CCoordSubset(sample), m_flavour(flavour == 1 ? 1 : 0)
{
    SetDefaults();
    InitFromFile();
}

CScrReportOpt::CScrReportOpt(std::int32_t flavour, CFileManager* manager, const CFileSpec& path,
                             std::int32_t access)
    : CCoordSubset(manager, path, access, 1), m_flavour(flavour == 1 ? 1 : 0)
{
    SetDefaults();
    InitFromFile();
}

std::uint16_t CScrReportOpt::TypeForFlavour(std::int32_t flavour)
{
    return flavour == 1 ? scrtypes::kReportOptions067 : scrtypes::kReportOptions;
}

void CScrReportOpt::SetDefaults()
{
    m_description = CStr(scrtext::kDefaultReportOptions);
    m_range = SScrReportRange{};
    m_items.clear();
}

std::uint32_t CScrReportOpt::GetSize() const
{
    std::uint32_t n = 1 + m_description.GetStreamSize() + 4 + 2;
    for (const SScrReportItem& item : m_items)
        n += 4 + item.name.GetStreamSize();
    return n;
}

bool CScrReportOpt::ReadBody(std::istream& is)
{
    m_description.Read(is);
    m_range.first = bin::Read<std::uint16_t>(is);
    m_range.last = bin::Read<std::uint16_t>(is);
    const std::uint16_t count = bin::Read<std::uint16_t>(is);
    if (!is || count > kMaxItems)
        return false;
    m_items.clear();
    for (std::uint16_t i = 0; i < count && is; ++i) {
        SScrReportItem item;
        item.enabled = bin::Read<std::uint16_t>(is) != 0 ? 1 : 0;
        item.name.Read(is);
        item.kind = bin::Read<std::uint16_t>(is);
        m_items.push_back(item);
    }
    return static_cast<bool>(is);
}

bool CScrReportOpt::WriteBody(std::ostream& os) const
{
    m_description.Write(os);
    bin::Write<std::uint16_t>(os, m_range.first);
    bin::Write<std::uint16_t>(os, m_range.last);
    bin::Write<std::uint16_t>(os, static_cast<std::uint16_t>(m_items.size()));
    for (const SScrReportItem& item : m_items) {
        bin::Write<std::uint16_t>(os, item.enabled);
        item.name.Write(os);
        bin::Write<std::uint16_t>(os, item.kind);
    }
    return static_cast<bool>(os);
}

bool CScrReportOpt::Save(CSubsetFile* file)
{
    if (!file)
        return false;
    const bool saved = CCoordSubset::Save(file);
    if (GetParent())
        return saved;
    SetRootAttributes(file, u"ROpts"_s);
    file->SetNumberAttribute(8);
    return file->Commit() && saved;
}

bool CScrReportOpt::AddItem(const SScrReportItem& item)
{
    if (m_items.size() >= kMaxItems)
        return false;
    m_items.push_back(item);
    return true;
}

int CScrReportOpt::GetSelectedReportCount() const
{
    return static_cast<int>(
        std::count_if(m_items.begin(), m_items.end(), [](const SScrReportItem& i) { return i.IsEnabled(); }));
}

void CScrReportOpt::SetOptionsDialog(OptionsDialog dialog)
{
    InstalledOptionsDialog() = std::move(dialog);
}

bool CScrReportOpt::EditOptions()
{
    return InstalledOptionsDialog() ? InstalledOptionsDialog()(*this) : false;
}

void CScrReportOpt::AddReportRows(ScrReportRows& rows) const
{
    rows.push_back({CStr(scrtext::kDescription), m_description});
    rows.push_back({CStr(scrtext::kReportsLabel), (CFormat(CStr(scrtext::kSelectedReports))
                                                   % GetSelectedReportCount() % static_cast<int>(m_items.size()))
                                                      .Str()});
    for (const SScrReportItem& item : m_items)
        if (item.IsEnabled())
            rows.push_back({CStr(), item.name});
}

CSubEditor* CScrReportOpt::AttachSimpleFields(CKVBaseView& view)
{
    auto* group = new CSubEditor(&view);
    group->AddField(new CScrComputedText(1680, [this] {
        return (CFormat(CStr(scrtext::kSelectedReports)) % GetSelectedReportCount()
                % static_cast<int>(m_items.size()))
            .Str();
    }));
    return group;
}

std::unique_ptr<CCoordSubset> NewScrReportOptionsFile(std::int32_t flavour, const CFileSpec& path,
                                                      std::int32_t access)
{
    CFileManager* manager = GetDocumentFileManager();
    if (!manager)
        return nullptr;
    return std::make_unique<CScrReportOpt>(flavour, manager, path, access);
}
