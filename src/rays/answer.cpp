/*
 * Answers a query over a RayIndex by bit operations. For each elementary row the index keeps a
 * bitmask of the rays on which that row is zero. Candidates are the rays zero on every premise
 * row, found by ANDing those masks, and a row is implied when every candidate is zero on it.
 * answer uses this to compute the closure, the forced "-" groups, the first ray that fails every
 * group, and a greedy witness. The free functions sum a set of rays and recompute its zero rows
 * exactly, to check an answer.
 */
#include "rays/answer.h"

#include <algorithm>
#include <array>
#include <bit>

#include "tables/imsets.h"

namespace imset::rays {
namespace {

// Candidates are found a block of words at a time, so a block that no ray
// survives skips the remaining rows.
constexpr std::size_t block_words = 32;

// A "-" group fails in a ray when at least one of its rows is nonzero there, so an empty group
// fails nowhere.
bool fails_in(const RowSet& group, const RowSet& zeros) { return !group.is_subset_of(zeros); }

}  // namespace

// candidate_bits_ holds one word per 64 rays. listed_ is reserved up to the listing limit, so
// filling it never reallocates.
Answerer::Answerer(const RayIndex& index) : index_(index), candidate_bits_(index.words()) {
  listed_.reserve(listed_candidates_limit);
}

// Puts the held rows with the fewest zero rays first, so the AND empties as early as possible. For
// example, zero counts 500, 3 and 40 are ordered 3, 40, 500.
std::size_t Answerer::rarest_first(const RowSet& held, std::array<const std::uint64_t*, elementary_count>& rows) const {
  std::array<int, elementary_count> by_rarity{};
  std::size_t row_count = 0;
  held.for_each([&](int p) { by_rarity[row_count++] = p; });
  std::sort(by_rarity.begin(), by_rarity.begin() + static_cast<std::ptrdiff_t>(row_count),
            [&](int a, int b) { return index_.zero_count(a) < index_.zero_count(b); });
  for (std::size_t r = 0; r < row_count; ++r) rows[r] = index_.zero_at(by_rarity[r]);
  return row_count;
}

// Returns true when every ray zero on all held rows is also zero on each asked row not already
// held. It returns true at once when nothing is left to ask.
bool Answerer::implies(const RowSet& held, const RowSet& rows) const {
  std::array<const std::uint64_t*, elementary_count> zero{};
  const std::size_t row_count = rarest_first(held, zero);
  std::array<const std::uint64_t*, elementary_count> asked{};
  std::size_t asked_count = 0;
  (rows - held).for_each([&](int p) { asked[asked_count++] = index_.zero_at(p); });
  const std::size_t words = index_.words();
  for (std::size_t w = 0; w < words && asked_count > 0; ++w) {
    std::uint64_t candidates = ~std::uint64_t{0};  // none past the last ray
    // With 70 rays there are 2 words, and the last mask (1<<6)-1 keeps only rays 64 to 69. This
    // only matters when no held row narrows the all-ones start.
    if (w + 1 == words && index_.size() % 64 != 0) candidates = (std::uint64_t{1} << (index_.size() % 64)) - 1;
    for (std::size_t r = 0; r < row_count && candidates != 0; ++r) candidates &= zero[r][w];
    for (std::size_t a = 0; a < asked_count && candidates != 0; ++a) {
      // A candidate nonzero on an asked row is a ray in which the premises hold but that row does
      // not.
      if ((candidates & ~asked[a][w]) != 0) return false;
    }
  }
  return true;
}

// The result's bits are candidate_bits_, overwritten by the next call. Once count passes
// listed_candidates_limit, later blocks are not counted, so count is exact only up to the limit.
// listed_ is filled only when the count is within the limit.
Candidates Answerer::find_candidates(const RowSet& held) {
  const std::size_t words = index_.words();
  std::array<const std::uint64_t*, elementary_count> rows{};
  const std::size_t row_count = rarest_first(held, rows);
  std::uint64_t* const c = candidate_bits_.data();
  std::size_t count = 0;
  for (std::size_t start = 0; start < words; start += block_words) {
    const std::size_t end = std::min(words, start + block_words);
    bool emptied = false;  // no candidate left in the block
    if (row_count == 0) {  // every ray; none past the last one
      std::fill(c + start, c + end, ~std::uint64_t{0});
      if (end == words && index_.size() % 64 != 0) c[end - 1] = (std::uint64_t{1} << (index_.size() % 64)) - 1;
    } else {
      std::copy(rows[0] + start, rows[0] + end, c + start);
      for (std::size_t r = 1; r < row_count && !emptied; ++r) {
        std::uint64_t any = 0;
        // When a whole block ANDs to zero, the remaining rows are skipped, since the block can
        // only stay zero.
        for (std::size_t w = start; w < end; ++w) any |= (c[w] &= rows[r][w]);
        emptied = any == 0;
      }
    }
    // Only whether there are few enough to list matters. Most words are
    // empty by now, and without a popcount instruction in the baseline
    // instruction set each count is a library call: empty ones are skipped.
    if (count <= listed_candidates_limit && !emptied) {
      for (std::size_t w = start; w < end; ++w) {
        if (c[w] != 0) count += static_cast<std::size_t>(std::popcount(c[w]));
      }
    }
  }
  listed_.clear();
  if (count <= listed_candidates_limit) {
    for (std::size_t w = 0; w < words; ++w) {
      for (std::uint64_t bits = c[w]; bits != 0; bits &= bits - 1) {
        // For example, c[1] = 0b101 lists rays 64 and 66, so the list is in ascending ray order.
        listed_.push_back(static_cast<std::uint32_t>(64 * w + static_cast<std::size_t>(std::countr_zero(bits))));
      }
    }
  }
  return {c, count, listed_};
}

// The rows of `asked` zero on every candidate, and the held ones; with the
// candidates listed, every row that is.
RowSet Answerer::closure_of(const Candidates& candidates, const RowSet& asked, const RowSet& held) const {
  // With a list, the closure is the AND of the listed rays' own zero sets, covering every row and
  // not only the asked ones.
  if (candidates.is_listed()) {
    RowSet closure = RowSet::all();  // with no candidate, only m = 0 is left: everything holds
    for (const std::uint32_t r : candidates.listed) closure = closure & index_.ray(r).zeros;
    return closure;
  }
  // Without a list, each asked row is tested against the bits, and rows outside asked are left out
  // even when implied.
  RowSet closure = held;
  (asked - held).for_each([&](int p) {
    const std::uint64_t* zero = index_.zero_at(p);
    for (std::size_t w = 0; w < index_.words(); ++w) {
      if ((candidates.bits[w] & ~zero[w]) != 0) return;
    }
    closure.insert(p);
  });
  return closure;
}

// Visits, in ascending ray order, the candidates in which every group fails, stopping as soon as
// visit returns false. With no groups, every candidate is visited.
template <typename Visit>
void Answerer::visit_candidates_failing(const Candidates& candidates, std::span<const RowSet> groups,
                                        Visit visit) const {
  if (candidates.is_listed()) {
    for (const std::uint32_t r : candidates.listed) {
      const RowSet& zeros = index_.ray(r).zeros;
      if (std::all_of(groups.begin(), groups.end(), [&](const RowSet& g) { return fails_in(g, zeros); }) && !visit(r))
        return;
    }
    return;
  }
  for (std::size_t w = 0; w < index_.words(); ++w) {
    std::uint64_t left = candidates.bits[w];
    for (std::size_t g = 0; g < groups.size() && left != 0; ++g) {
      std::uint64_t nonzero_somewhere = 0;
      // ORing the complements marks the rays on which some row of the group is nonzero, which are
      // the rays where the group fails.
      groups[g].for_each([&](int p) { nonzero_somewhere |= ~index_.zero_at(p)[w]; });
      left &= nonzero_somewhere;
    }
    for (; left != 0; left &= left - 1) {
      if (!visit(static_cast<std::uint32_t>(64 * w + static_cast<std::size_t>(std::countr_zero(left))))) return;
    }
  }
}

// Among candidates failing group, picks the one failing the most uncovered groups, keeping the
// earliest on ties. It stops after witness_choices candidates or once one covers all. It returns
// no_ray only when no candidate fails group.
std::uint32_t Answerer::best_candidate_failing(const Candidates& candidates, const RowSet& group,
                                               std::span<const RowSet> uncovered) const {
  std::uint32_t best = no_ray;
  std::size_t best_covered = 0;
  std::size_t seen = 0;
  visit_candidates_failing(candidates, std::span(&group, 1), [&](std::uint32_t r) {
    const RowSet& zeros = index_.ray(r).zeros;
    const auto covered = static_cast<std::size_t>(
        std::count_if(uncovered.begin(), uncovered.end(), [&](const RowSet& g) { return fails_in(g, zeros); }));
    if (covered > best_covered) {
      best = r;
      best_covered = covered;
    }
    return ++seen < witness_choices && best_covered < uncovered.size();
  });
  return best;
}

RowSet Answerer::implied_rows(const RowSet& held, const RowSet& asked) {
  return closure_of(find_candidates(held), asked, held);
}

void Answerer::answer(const language::QueryRows& query, bool full_closure, Answer& answer) {
  answer.witness.clear();
  answer.forced.clear();
  answer.ray = no_ray;
  const Candidates candidates = find_candidates(query.premises);
  RowSet asked = RowSet::all();
  if (!full_closure) {
    asked = {};
    // Without full closure, only the rows of "-" groups are asked, which is enough to decide which
    // groups are forced.
    for (const RowSet& group : query.failing) asked = asked | group;
  }
  const RowSet closure = closure_of(candidates, asked, query.premises);
  answer.implied = full_closure ? closure : RowSet{};
  for (std::size_t i = 0; i < query.failing.size(); ++i) {
    if (query.failing[i].is_subset_of(closure)) answer.forced.push_back(i);
  }
  answer.structural = answer.forced.empty();

  // ray becomes the lowest-index candidate failing every group. It stays no_ray when a group is
  // forced, since no candidate fails that group.
  visit_candidates_failing(candidates, query.failing, [&](std::uint32_t r) {
    answer.ray = r;
    return false;
  });
  if (!answer.structural) return;
  // Greedily: for the first "-" statement no ray chosen fails, the
  // candidate failing most of the others, until none is left.
  uncovered_.assign(query.failing.begin(), query.failing.end());
  while (!uncovered_.empty()) {
    // When the answer is structural, the front group has a row outside the closure, so some
    // candidate fails it and r is a ray. Each round therefore removes at least the front group.
    // For example, with groups g1, g2 and g3, an r failing g1 and g3 leaves only g2.
    const std::uint32_t r = best_candidate_failing(candidates, uncovered_.front(), uncovered_);
    answer.witness.push_back(r);
    std::erase_if(uncovered_, [&](const RowSet& g) { return fails_in(g, index_.ray(r).zeros); });
  }
}

// Adds the rays' values subset by subset in 64-bit integers, so an empty list gives the zero
// function.
std::array<std::int64_t, subset_count> sum_of(const RayIndex& index, const std::vector<std::uint32_t>& rays) {
  std::array<std::int64_t, subset_count> sum{};
  for (const std::uint32_t r : rays) {
    const SetFunction values = index.values(r);
    for (std::size_t k = 0; k < subset_count; ++k) sum[k] += values[k];
  }
  return sum;
}

RowSet exact_zero_rows(const std::array<std::int64_t, subset_count>& values) {
  const std::array<std::int64_t, elementary_count> products = exact_imset_values(values);
  RowSet zeros;
  for (int p = 0; p < elementary_count; ++p) {
    if (products[static_cast<std::size_t>(p)] == 0) zeros.insert(p);
  }
  return zeros;
}

// The sum must be zero on every premise row and nonzero on some row of each "-" group.
bool realises(const RayIndex& index, const std::vector<std::uint32_t>& rays, const language::QueryRows& query) {
  const RowSet zeros = exact_zero_rows(sum_of(index, rays));
  return query.premises.is_subset_of(zeros) &&
         std::all_of(query.failing.begin(), query.failing.end(), [&](const RowSet& g) { return fails_in(g, zeros); });
}

// The single ray is checked only when one was found, and the witness only when the answer is
// structural.
bool answer_realises(const RayIndex& index, const language::QueryRows& query, const Answer& answer) {
  const bool ray_checks = answer.ray == no_ray || realises(index, {answer.ray}, query);
  return ray_checks && (!answer.structural || realises(index, answer.witness, query));
}

}  // namespace imset::rays
