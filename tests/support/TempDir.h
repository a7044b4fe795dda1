#pragma once
// A fresh temporary folder, removed with everything in it at destruction.
#include <string>

namespace test {

class TempDir {
public:
    explicit TempDir(const std::string& prefix = "porosa-test");
    // A fresh folder inside base (e.g. the data root) rather than the
    // temporary folder.
    TempDir(const std::string& prefix, const std::string& base);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    // Path of a name inside the folder.
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Reads a whole file as bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);
// Writes bytes to a file, replacing it.
bool WriteFileBytes(const std::string& path, const std::string& bytes);

} // namespace test
