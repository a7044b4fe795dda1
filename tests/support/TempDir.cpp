/*
 * Creates a uniquely named folder that is removed along with its object, and reads and writes
 * whole files as raw bytes.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace test {

TempDir::TempDir(const std::string& prefix)
    : TempDir(prefix, [] {
          const char* base = std::getenv("TMPDIR");
          // An empty TMPDIR counts as unset; otherwise the folder would be made directly under the
          // root, as "/porosa-test-XXXXXX".
          return std::string(base && *base ? base : "/tmp");
      }())
{
}

TempDir::TempDir(const std::string& prefix, const std::string& base)
{
    std::string pattern = base + "/" + prefix + "-XXXXXX";
    // mkdtemp replaces the six X's in place, so it needs a writable, null-terminated copy.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data()))
        throw std::runtime_error("cannot create a temporary folder");
    m_path = buf.data();
}

TempDir::~TempDir()
{
    std::error_code ec;
    // With the error code, a failed removal is ignored instead of throwing out of the destructor.
    std::filesystem::remove_all(m_path, ec);
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

bool WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

} // namespace test
