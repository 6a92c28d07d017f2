// What is found about one query, whichever engine found it, and the count
// of answers a run closes with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "ci/statement.h"
#include "rays/answer.h"
#include "rays/ray_index.h"
#include "trust/check.h"

namespace imset::core {

// Which implication a query is answered by: structural (every
// supermodular function, the default) or the semigraphoid rules alone.
enum class Rules { structural, semigraphoid };

struct Tally {
  std::size_t queries = 0;
  std::size_t models = 0;
  std::size_t semigraphoids = 0;  // queries answered by the rules that have one
  bool by_rules = false;          // some query was answered by the semigraphoid rules
  std::size_t without_ray = 0;
  long lps = 0;                  // linear programs solved, by either engine's certificates too
  std::size_t inequalities = 0;  // information inequalities among the queries
  std::size_t shannon = 0;       // those found Shannon-type
  std::size_t with_copies = 0;   // those not, proved with copies of variables
};

// What is printed about one query, whichever engine found it.
struct Findings {
  Rules rules = Rules::structural;
  bool structural = false;                       // by the structural rules: a model exists
  bool semigraphoid = false;                     // by the semigraphoid rules: the closure has every "-" statement fail
  std::vector<std::size_t> forced;               // "-" statements implied, by index
  std::vector<ci::Statement> witness_holds;      // the maximal statements that hold in the witness
  bool witness_holds_complete = true;            // false: the search for them stopped (maximal_search.h)
  std::optional<trust::Values> model;            // the witness, 2^N values by subset mask, when wanted
  std::vector<ci::Statement> implied;            // every elementary statement implied, when asked
  std::vector<ci::Statement> implied_beyond;     // the maximal implied ones beyond the given, when asked
  std::vector<trust::Certificate> certificates;  // when asked
  // From the rays: the rays whose sum is the witness, the first single ray.
  const rays::RayIndex* index = nullptr;
  std::vector<std::uint32_t> witness_rays;
  std::uint32_t ray = rays::no_ray;
  long lps = 0;  // linear programs the answer took
};

// Counts one answer in the closing count.
void count_answer(Tally& tally, const Findings& findings);

}  // namespace imset::core
