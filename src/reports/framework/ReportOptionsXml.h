#pragma once
// The report options' part of a sample's XML export: the thermal
// transpiration switch and the tube's inside diameter under
// "sampleInformation", then the options of the report types that export
// theirs (BET, t-plot, BJH adsorption and desorption, Horvath-Kawazoe, DFT
// pore size, DFT dual model, in this order), each of which appends its own
// "report" element under "reportOptions".

#include <cstdint>

#include <pugixml.hpp>

#include "foundation/CStr.h"

class CGasAdsReportOpt;

// A report type that exports its options implements this (found by a
// dynamic cast, so report types without options XML need nothing).
class IReportOptionsXmlSource {
public:
    virtual ~IReportOptionsXmlSource() = default;
    virtual void WriteOptionsXml(pugi::xml_node root, const CStr& adsorptiveName) const = 0;
};

// The report ids whose options the export writes, in order.
inline constexpr std::uint16_t kXmlOptionReports[] = {103, 105, 106, 107, 108, 118, 125};

// root: the export's root element (it holds "sampleInformation" and
// "reportOptions"; a missing "sampleInformation" is made).
void WriteGasAdsReportOptionsXml(const CGasAdsReportOpt& options, pugi::xml_node root, const CStr& adsorptiveName);
