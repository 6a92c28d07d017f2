/*
 * Adds one implication answer to the closing Tally; without_ray counts answers that had a ray
 * index but no single ray.
 */
#include "core/findings.h"

namespace imset::core {

void count_answer(Tally& tally, const Findings& findings) {
  ++tally.queries;
  tally.models += findings.structural ? 1 : 0;
  tally.semigraphoids += findings.semigraphoid ? 1 : 0;
  tally.by_rules = tally.by_rules || findings.rules == Rules::semigraphoid;
  tally.without_ray += findings.index != nullptr && findings.ray == rays::no_ray ? 1 : 0;
  tally.lps += findings.lps;
}

}  // namespace imset::core
