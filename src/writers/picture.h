// A witness model drawn as researchers draw one: its values on the lattice
// of subsets (a Hasse diagram, the empty set at the bottom, one row per
// size), each statement asked about ringed on the four subsets C, AC, BC,
// ABC whose values its imset weighs. One SVG writer for every front end:
// imset-query --svg, the Python module's show and the web page.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ci/statement.h"
#include "ci/variables.h"
#include "core/findings.h"
#include "language/query.h"
#include "trust/check.h"

namespace imset::writers {

// Up to this many variables every subset is drawn; past it only the
// subsets some statement rings (a lattice of 128 or more would not read).
inline constexpr int full_lattice_limit = 6;

// One statement asked about: its words, whether it was asked to hold or
// to fail, and its sets A, B, C.
struct PictureMark {
  std::string statement;
  bool holds = true;
  ci::Statement sets;
};

struct LatticePicture {
  std::vector<std::string> names;  // the variables
  trust::Values values;            // 2^N values, by subset mask
  std::vector<PictureMark> marks;  // numbered from 1 in the legend
  std::string title;
};

// The subsets drawn, bottom row first and each row in the order of its
// members: all of them up to full_lattice_limit variables, else the ringed.
std::vector<ci::Mask> drawn_subsets(int variables, const std::vector<PictureMark>& marks);

// The picture as an SVG document (UTF-8, its styles inside it). Throws
// std::invalid_argument unless there are 2^N values for N names.
std::string lattice_svg(const LatticePicture& picture);

// The picture of an answer's witness, titled "Witness model for PLACE:
// QUERY" ("Witness model for QUERY" for an empty place); none when no
// structural model exists or the findings hold no model's values.
std::optional<LatticePicture> witness_picture(const std::string& place, const language::Query& query,
                                              const ci::Variables& variables, const core::Findings& findings);

}  // namespace imset::writers
