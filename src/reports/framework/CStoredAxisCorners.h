#pragma once
// CStoredAxisCorners: the x range an options record stores for a plot, as
// a view drawing that plot sees it. The record keeps the two corners in
// the order entered and a switch for an automatic axis; fixed corners with
// the first above the second draw the axis reversed. A view whose axis the
// user sets Reversed, or not, in its axis dialog keeps the choice here, so
// it is saved with the options rather than held for the session only.

#include <cstdint>

class CPlotData;

class CStoredAxisCorners {
public:
    // first, second: the stored corners; automatic: the record's switch
    // (non-zero: automatic); lowest, highest: what the record holds;
    // fromShown: a value as the axis shows it to the stored one (null: the
    // same).
    CStoredAxisCorners(double& first, double& second, std::uint16_t& automatic, double lowest, double highest,
                       double (*fromShown)(double) = nullptr);
    // The x corners of a plot record.
    CStoredAxisCorners(CPlotData& plot, double lowest, double highest, double (*fromShown)(double) = nullptr);

    // Keeps the direction the user chose for the axis, shown from shownLow
    // to shownHigh. Reversed: the corners are fixed at that range, first
    // above second (an automatic axis becomes fixed at the range it
    // showed). Not reversed: reversed corners are put back in order. Gives
    // whether the stored record changed; a range of no width stores nothing,
    // since it could not read back reversed.
    bool KeepDirection(bool reversed, double shownLow, double shownHigh);

private:
    bool IsAutomatic() const;
    void SetFixed();
    double Stored(double shown) const;

    double& m_first;
    double& m_second;
    std::uint16_t* m_automatic = nullptr;
    std::int16_t* m_plotAutomatic = nullptr;
    double m_lowest, m_highest;
    double (*m_fromShown)(double);
};
