#pragma once
// Image item (kind 3): a bitmap or metafile named by its path, or bitmap data
// carried in the document. Bitmap files are read once into a program-wide
// table (CImageFileCache) and shared by every item showing the same file.

#include <cstdint>
#include <vector>

#include "reports/framework/CReportDataItemBase.h"

class CImageFileCache {
public:
    struct SEntry {
        CStr path;
        std::int32_t uses = 0;
        std::uint32_t size = 0;
        std::vector<std::uint8_t> data;
        const std::uint8_t* info = nullptr;
        const std::uint8_t* bits = nullptr;
    };

    static CImageFileCache& Get();

    void Acquire(const CStr& path);
    void Release(const CStr& path);
    const std::uint8_t* GetInfo(const CStr& path) const;
    const std::uint8_t* GetBits(const CStr& path) const;
    const SEntry* Find(const CStr& path) const;
    std::size_t GetCount() const { return m_entries.size(); }
    const SEntry* GetAt(std::size_t i) const { return i < m_entries.size() ? &m_entries[i] : nullptr; }

private:
    std::vector<SEntry> m_entries;
};

// Pointers to the information header (byte 14) and the pixel bits (the
// offset held at bytes 10 to 13) of a bitmap file image; both null when the
// image is shorter than its headers or the offset points outside it.
bool LocateBitmapParts(const std::vector<std::uint8_t>& data, const std::uint8_t*& info, const std::uint8_t*& bits);

class CReportImageData : public CReportDataItemBase, public CReportVersionCtrl {
public:
    enum EType : std::uint8_t { kNone = 0, kBitmapData = 1, kBitmapFile = 2, kMetafile = 3 };
    static constexpr std::uint16_t kTag = 7429;
    static constexpr std::uint16_t kVersion = 18;

    CReportImageData();
    ~CReportImageData() override;

    bool SetImageFile(const CStr& path);
    const std::uint8_t* GetBitmapInfo();
    const std::uint8_t* GetBits();
    std::uint8_t GetType() const { return m_type; }
    const CStr& GetPath() const { return m_path; }
    const std::vector<std::uint8_t>& GetData() const { return m_data; }

    void WriteBinary(std::ostream& os) const override;
    void Accept(IReportItemVisitor& visitor) override { visitor.Visit(*this); }
    void WriteXml(pugi::xml_node parent) const override;
    bool ReadBinary(std::istream& is) override;
    void WriteImagePart(std::ostream& os) const;
    bool ReadImagePart(std::istream& is);

private:
    void Register();
    void FreeData();

    std::uint8_t m_type = kNone;
    CStr m_path;
    std::vector<std::uint8_t> m_data;
    const std::uint8_t* m_info = nullptr;
    const std::uint8_t* m_bits = nullptr;
    bool m_registered = false;
};
