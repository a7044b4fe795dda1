// The models a DFT model choice offers for a specification: same kind,
// ".DF3" only when asked, within 2 K of a bath temperature above 0, for
// the gas; and the last of several entries holding the same model.

#include <gtest/gtest.h>

#include "calc/CDFTModelList.h"

namespace {

void AddChoiceEntry(CDFTModelList& list, EDFTGeometry geometry, double t, const char16_t* gas, const char16_t* id,
                    int kind)
{
    auto entry = std::make_unique<CDFTModelSpec>();
    entry->Set(kDFTPorosity, kDFTTypeDFT, geometry, t, CStr(gas), CStr(id));
    entry->fileKind = kind;
    list.Add(std::move(entry));
}

TEST(DFTModelChoice, OfferedEntriesFollowKindFileTemperatureAndGas)
{
    CDFTModelList list;
    AddChoiceEntry(list, kDFTSlit, 77.35, u"N2", u"N2 slit", 2);       // 0
    AddChoiceEntry(list, kDFTSlit, 77.35, u"N2", u"N2 slit old", 1);   // 1
    AddChoiceEntry(list, kDFTCylinder, 77.35, u"N2", u"N2 cyl", 2);    // 2
    AddChoiceEntry(list, kDFTSlit, 87.3, u"Ar", u"Ar slit", 2);        // 3
    AddChoiceEntry(list, kDFTSlit, 77.35, u"N2", u"n2 SLIT", 2);       // 4: the same model again
    CDFTModelSpec slit;
    slit.Set(kDFTPorosity, kDFTTypeDFT, kDFTSlit, 0.0, CStr(), CStr(u"N2 slit"));
    struct SCase {
        bool onlyDF3;
        double t;
        const char16_t* gas;
        std::vector<std::size_t> want;
    };
    const SCase cases[] = {
        {false, -1.0, u"", {0, 1, 3, 4}},
        {true, -1.0, u"", {0, 3, 4}},
        {false, 0.0, u"", {0, 1, 3, 4}},      // a temperature of 0 filters nothing
        {false, 78.5, u"", {0, 1, 4}},        // within 2 K
        {false, 79.35, u"", {}},              // exactly 2 K off: not within
        {false, -1.0, u"Ar", {3}},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(list.OfferedEntries(slit, c.onlyDF3, c.t, CStr(c.gas)), c.want) << c.onlyDF3 << " " << c.t;
    EXPECT_EQ(list.FindLast(slit), 4);
    EXPECT_EQ(list.Find(slit), 0);
}

} // namespace
