// logunits: the fixed unit of every file of the program.
#pragma once

#include <array>

namespace series {

constexpr int lulist = 9;   // file names file (kept open for the run)
constexpr int ludata = 10;  // data file in work
constexpr int luout = 11;   // report "_out"
constexpr int lutabs = 12;  // year table "_tabs"
constexpr int lucrns = 13;  // chronology file "_crns"
constexpr int luaux = 14;   // auxiliary files, opened and closed by their owners
constexpr int ludet = 15;   // batch detail file "_detail"
constexpr int lutmp = 16;   // scratch files
constexpr int luerrs = 17;  // error-chronology file "_errs"
constexpr std::array<int, 3> luspare{18, 19, 20};  // never opened
constexpr int lulog = 21;   // command log file "_log"
// Run chronology files: raw std res kvl rcs, then their error twins.
constexpr std::array<int, 10> lukind{30, 31, 32, 33, 34, 35, 36, 37, 38, 39};

// Constants of the super smoother (used by detrending).
struct Consts { float big = 1.0e20f, sml = 1.0e-7f, vareps = 1.0e-3f; };
struct Spans { std::array<float, 3> span{0.05f, 0.2f, 0.5f}; };
inline constexpr Consts consts{};
inline constexpr Spans spans{};

}  // namespace series
