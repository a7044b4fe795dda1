/*
 * Stores a unit's port-to-sample links as one section of a file and loads them on construction.
 * Reading and writing walk the ports in the same fixed order, a presence flag before each optional
 * record, so the size calculation, the reader and the writer must change together. Setting a link
 * alters memory only; it reaches the file on a save.
 */
#include "degas/CPrendaluxSampleArray.h"

#include "datafiles/CSubsetFile.h"
#include "foundation/BinaryIO.h"

CPrendaluxSampleArray::CPrendaluxSampleArray(CFileManager* manager, const CFileSpec& path)
    : CCoordSubset(manager, path, accessvalue::kEdit, 0)
{
    SetDefaults();
    InitFromFile();
}

CPrendaluxSampleArray::~CPrendaluxSampleArray() = default;

void CPrendaluxSampleArray::SetDefaults()
{
    for (auto& link : m_links)
        link.reset();
}

std::uint32_t CPrendaluxSampleArray::GetSize() const
{
    // Six empty ports give 1 + 6 * 2 = 13; WriteBody itself writes 12 of these bytes.
    std::uint32_t size = 1;
    for (const auto& link : m_links)
        size += 2 + (link ? link->GetSize() : 0);
    return size;
}

bool CPrendaluxSampleArray::ReadBody(std::istream& is)
{
    for (int p = 0; p < kPorts && is; ++p) {
        const auto flag = bin::Read<std::uint16_t>(is);
        if (!is)
            break;
        if (flag != 0) {
            auto link = std::make_shared<CPrendaluxSampleGas>();
            // After a failed record the next flag's position is unknown, so reading ends. Links
            // already read are kept and the result is still true.
            if (!link->Read(is))
                break;
            m_links[static_cast<std::size_t>(p)] = std::move(link);
        }
    }
    return true;
}

bool CPrendaluxSampleArray::WriteBody(std::ostream& os) const
{
    for (const auto& link : m_links) {
        bin::Write<std::uint16_t>(os, link ? 1 : 0);
        if (link)
            link->Write(os);
    }
    return os.good();
}

bool CPrendaluxSampleArray::Save(CSubsetFile* file)
{
    const bool saved = CCoordSubset::Save(file);
    // With a file, the result is that of the commit, so a section saved but not committed counts
    // as failed.
    return saved && file ? file->Commit().committed : saved;
}

std::shared_ptr<CPrendaluxSampleGas> CPrendaluxSampleArray::GetLink(int port) const
{
    return port >= 0 && port < kPorts ? m_links[static_cast<std::size_t>(port)] : nullptr;
}

void CPrendaluxSampleArray::SetLink(int port, std::shared_ptr<CPrendaluxSampleGas> link)
{
    if (port >= 0 && port < kPorts)
        m_links[static_cast<std::size_t>(port)] = std::move(link);
}

bool CPrendaluxSampleArray::HasAnyLink() const
{
    for (const auto& link : m_links)
        if (link)
            return true;
    return false;
}

bool CPrendaluxSampleArray::SaveFile() { return IsAttached() && SaveAs(CFileSpec()); }
