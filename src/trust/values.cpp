/*
 * Takes products of a set function with elementary imsets, and gives its entries as 64-bit
 * integers when all are small enough.
 */
#include "trust/values.h"

#include <algorithm>

#include "ci/ground_set.h"

namespace imset::trust {

lp::Integer product(const Values& m, const ci::Statement& e) { return ci::imset_product(m, e); }

std::optional<std::vector<std::int64_t>> machine_values(const Values& values) {
  // A product adds four values: below 2^60 in size they cannot overflow.
  static const lp::Integer small = lp::from_int64(std::int64_t{1} << 60);
  // A single entry of size 2^60 or more leaves no machine values at all.
  if (!std::all_of(values.begin(), values.end(), [](const lp::Integer& v) { return abs(v) < small; }))
    return std::nullopt;
  std::vector<std::int64_t> machine;
  machine.reserve(values.size());
  for (const lp::Integer& v : values) machine.push_back(lp::to_int64(v));
  return machine;
}

}  // namespace imset::trust
