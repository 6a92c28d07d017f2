// The orbits of the subsets and of the elementary forms under the group
// some renamings generate, found by joining each thing with its image
// under every generator (union–find). Elementary forms are numbered as
// trust::elementary_forms lists them.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "inequality/symmetry.h"

namespace imset::inequality {

struct Orbits {
  int n = 0;
  std::vector<int> of_subset;         // by mask: its orbit
  std::vector<ci::Mask> subset_rep;   // by orbit: its least mask
  std::vector<std::size_t> subsets;   // by orbit: how many subsets
  std::vector<int> of_form;           // by elementary form: its orbit
  std::vector<std::size_t> form_rep;  // by orbit: its first form
  std::vector<std::size_t> forms;     // by orbit: how many forms
};

Orbits orbits_of(int n, std::span<const Renaming> generators);

// The number of elementary forms over n variables: C(n,2)·2^(n−2) + n.
std::size_t elementary_form_count(int n);

// The elementary form numbered `index` and the number of one.
trust::ElementaryForm elementary_form(int n, std::size_t index);
std::size_t form_index(int n, const trust::ElementaryForm& form);

}  // namespace imset::inequality
