#pragma once
// The schematic layouts: nine of the analyzer (by port count, 2, 4 or 6,
// and the fitted manifold transducers: B with the 1- or 0.1-range one, A
// with the 10-range one, N with neither) and one of the degas ports. They
// ship as text files (resources/service/manual) that are compiled in; the
// program keeps a copy of each in the data root's "service/manual" folder,
// where a service engineer can read them, and takes a layout from there
// when the file is sound (printable ASCII, at most 200 lines of at most
// 256 characters), else the built-in one.

#include <string>
#include <vector>

namespace mclayout {

constexpr const char* kDegasLayout = "Degas";
constexpr std::size_t kMaxLines = 200;
constexpr std::size_t kMaxLineLength = 256;

// "B6", "A4", "N2", ...: the first of B (option B or C), A (option A), N
// that applies, with the port count; empty for a count other than 2, 4, 6.
std::string AnalyzerLayoutName(int numPorts, bool optionBOrC, bool optionA);
// The built-in layout of that name; empty when there is none.
std::vector<std::string> BuiltInLayout(const std::string& name);
// The data root's folder of the layout files (empty without a data root).
std::string LayoutFolder();
// Splits a layout file into lines; false (and why) when it is not sound.
bool ParseLayout(const std::string& bytes, std::vector<std::string>& lines, std::string* problem = nullptr);
// The layout to use (see above). A missing file is written from the
// built-in layout; an unsound one is left as it is and reported in
// *problem (the caller logs it).
std::vector<std::string> LoadLayout(const std::string& name, std::string* problem = nullptr);

} // namespace mclayout
