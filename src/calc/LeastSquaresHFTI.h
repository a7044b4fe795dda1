#pragma once
// Least squares by Householder triangularization with column interchanges:
// the HFTI procedure of C. L. Lawson and R. J. Hanson, "Solving Least
// Squares Problems" (Prentice-Hall, 1974), chapter 14, with their
// Householder routine H12. It gives the minimum-length solution of
// min |A x - b| for the pseudo-rank it finds, so a rank-deficient system
// still has one answer.
//
// The non-negative least squares (CNumNNLS) solves every unconstrained
// sub-problem through LeastSquaresHFTI; the vapour-pressure fit of the
// saturation-pressure lists solves its small system through the CNumMatrix
// form.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "calc/CNumMatrix.h"
#include "calc/CNumVector.h"

// Householder transformation in the form of Lawson and Hanson (H12), over the
// pivot element p and the elements l1 .. m-1 of a vector whose consecutive
// elements lie `us` apart. Construction replaces u(p) by s and gives the
// extra value up; the transformation is I + (1 / (up * s)) w w^T with
// w = (up at p, u(l1 .. m-1)). False (and up = 0) when there is nothing to
// transform: the index range is empty or the elements are all 0.
bool HouseholderH12Construct(double* u, std::ptrdiff_t us, std::uint32_t p, std::uint32_t l1, std::uint32_t m,
                             double& up);

// Applies the transformation built by HouseholderH12Construct to ncv
// vectors: vector v starts at c + v * cv and its elements lie ce apart.
void HouseholderH12Apply(const double* u, std::ptrdiff_t us, std::uint32_t p, std::uint32_t l1, std::uint32_t m,
                         double up, double* c, std::ptrdiff_t ce, std::ptrdiff_t cv, std::uint32_t ncv);

// Work areas of LeastSquaresHFTI, kept by a caller that solves often so the
// heap is not touched per call.
struct SHFTIWork {
    std::vector<double> norms;          // squared column lengths
    std::vector<double> up;             // extra values of the left transformations
    std::vector<double> right;          // extra values of the right transformations
    std::vector<std::uint32_t> pivots;  // column exchanges
};

// Solves min |A x - b| for an m x p matrix A stored column by column
// (element (i, j) at a[j * m + i]), overwriting A with its factors. rhs holds
// b in its first m elements and must have room for max(m, p); on return its
// first p elements are the solution. The pseudo-rank counts the leading
// diagonal elements of R above tolerance * |R(0,0)|; it is the result, and 0
// means no solution (A is 0, or the first pivot is within the tolerance);
// the solution is then 0.
std::uint32_t LeastSquaresHFTI(double* a, std::uint32_t m, std::uint32_t p, double* rhs, double tolerance,
                               SHFTIWork& work);

// The same for a matrix held by rows; a and b are left as they are. x gets
// the solution (one value per column); the result is the pseudo-rank, 0 also
// when b does not match the rows of a or a has no columns.
std::uint32_t LeastSquaresHFTI(const CNumMatrix& a, const CNumVector<double>& b, double tolerance,
                               CNumVector<double>& x);
