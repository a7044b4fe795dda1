#pragma once
// A report type that can calculate a total surface area for one data set
// (the BET and Langmuir report types) implements this; the t-plot finds it
// by a dynamic cast on the type of the sample's report list, so the t-plot
// needs no header of those types.

class GAD;

class ISurfaceAreaSource {
public:
    virtual ~ISurfaceAreaSource() = default;
    // The surface area (m2/g) of the data set, calculated afresh with the
    // type's own options; 0 when the calculation gives none. The type's
    // kept results stay as they were.
    virtual double ComputeSurfaceArea(const GAD& set) = 0;
};
