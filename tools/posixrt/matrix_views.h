// Views of a matrix that hold one dimension of its columns up against the
// others: among columns alike in every other fact, the tests where columns
// that differ in that one give different verdicts. A kernel booted for the
// programs against user-mode emulation (or another kernel), one library's
// releases, one library's ABIs.
#pragma once

#include <array>
#include <string>

#include "matrix.h"

namespace posixrt {

enum class View { Kernel, Release, Abi };
inline constexpr std::array<View, 3> kViews = {View::Kernel, View::Release, View::Abi};

// The view's name in a report's data and the page's address: kernel,
// release, abi.
const char* view_name(View);
// What the view shows, for a reader: "kernels disagree".
const char* view_label(View);

// Whether the view holds columns a and b against each other:
//   kernel:  same library, release and ABI, and at least one of them booted;
//   release: same library, ABI and booted-ness, different releases;
//   abi:     same library, release and booted-ness, different ABIs.
// A column whose release or ABI is not known is held against none.
bool compares(View, const MatrixTarget& a, const MatrixTarget& b);

// Some two columns of m are held against each other by the view.
bool view_applies(const Matrix& m, View);

// Two columns the view holds against each other both ran the test and gave
// different verdicts (a cell absent or not run is no disagreement).
bool disagrees(const Matrix& m, const MatrixRow& row, View);

// The rows of m that disagree in the view.
std::size_t count_disagreeing(const Matrix& m, View);

}  // namespace posixrt
