// The symmetry a question asserts: after its relation and constraints,
//
//   H(0)+H(1)+H(2) >= H(012) symmetric: 012
//   I(A;B) <= I(A;B|C) + I(A;B|D) + I(C;D) symmetric: AB; CD
//
// groups of variables, separated by ';', any two of a group
// interchangeable (a run of one-character names, or names separated by
// commas). The engine assumes every renaming within the groups after
// checking that it maps the question to itself.
#pragma once

#include <string_view>
#include <vector>

#include "ci/variables.h"
#include "status/error.h"

namespace imset::language {

// Where " symmetric:" begins in the line (outside parentheses), or npos.
std::size_t symmetric_clause_at(std::string_view line);

// The groups written in line[begin, end) (after "symmetric:"), in the
// names of `variables`; false with the first fault, its column the line's.
bool read_symmetric_groups(std::string_view line, std::size_t begin, std::size_t end, const ci::Variables& variables,
                           std::vector<ci::Mask>& groups, Error& error);

// "012; 34" in the variables' names.
std::string groups_text(const std::vector<ci::Mask>& groups, const ci::Variables& variables);

}  // namespace imset::language
