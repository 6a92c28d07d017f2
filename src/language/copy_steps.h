// Copy steps written after an information inequality and its constraints:
//
//   ... with copy r of c over ab
//   ... with copy r of c over ab and copy s of r over ad
//   ... with copy rs of cd over ab and copy t of (cr) over ab
//
// A step `copy R of G over Z` adds one new variable per group of G, named
// by R in order: a group is one variable, or several in parentheses copied
// as one new variable. The pool of a step is the original variables and
// the copies of the steps before it; G and Z are sets of the pool, Z apart
// from every group. Sets are written as elsewhere: a run of one-character
// names, or names with commas ("copy r1, r2 of c, (d, e) over a, b").
//
// The literature's notation is read as well: "with rs=cd:ab; t=(cr):ab"
// (new names = groups : Z, steps joined by ';').
//
// The new variables come after the originals, in step order. Their names
// are new: with declared one-character names they are one character too;
// without declared names (the digits) they are the next digits in order,
// so over 0..3 the first copy is 4, and the extended set has at most ten.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ci/variables.h"
#include "status/error.h"

namespace imset::language {

struct CopyStep {
  std::vector<std::string> names;  // the new variables, one per group
  std::vector<ci::Mask> groups;    // the groups copied, masks over the extended set
  ci::Mask over = 0;               // Z
  std::string text;                // as written, blanks at either end trimmed
};

// Where the copy steps of a line begin: the word "with" outside
// parentheses; npos when there is none.
std::size_t copies_start(std::string_view line);

// The steps written in line[begin, end) (after "with"), over the n original
// variables named by `variables`; false with the first fault, its column
// counted within `line`.
bool parse_copy_steps(std::string_view line, std::size_t begin, const ci::Variables& variables, int n,
                      std::vector<CopyStep>& steps, Error& error);

// The number of variables once every copy is made.
int extended_count(int n, const std::vector<CopyStep>& steps);

// The extended set's names: the n originals, then every step's copies.
ci::Variables extended_variables(const ci::Variables& variables, int n, const std::vector<CopyStep>& steps);

// " with copy ... and copy ...", or "" without steps.
std::string copies_text(const std::vector<CopyStep>& steps);

}  // namespace imset::language
