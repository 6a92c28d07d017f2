// The program's search against the straightforward model, on seeded random
// vector sets and records: both must print the same bytes and end the same
// way. Cases aim at each shortcut of the fast search: repeated texts (7 and
// 07), records whose zero pattern renames an earlier one's, vectors matched
// part way through a record, short lines keeping earlier slots, values near
// the wrap-around limits.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "harness.h"
#include "tables/imsets.h"
#include "tables/renamings.h"

namespace {

using namespace imset;

class CaseMaker {
 public:
  explicit CaseMaker(unsigned seed) : random_(seed) {}

  int below(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
  bool chance(int percent) { return below(100) < percent; }

  // A set function with few distinct values, so that imset values vanish
  // often and renamed records repeat.
  SetFunction values() {
    SetFunction v{};
    const int style = below(6);
    for (std::size_t k = 0; k < subset_count; ++k) {
      const int size = std::popcount(subset_masks[k]);
      switch (style) {
        case 0:
          v[k] = below(3);
          break;
        case 1:
          v[k] = size - 1 + (chance(20) ? below(3) : 0);
          break;  // near modular
        case 2:
          v[k] = (subset_masks[k] & 3U) == 3U ? 1 : 0;
          break;  // a ray
        case 3:
          v[k] = chance(50) ? 999999999 : (chance(50) ? -99999999 : 0);
          break;  // wraps
        case 4:
          v[k] = size * size - below(2);
          break;
        default:
          v[k] = below(1000) - 500;
          break;
      }
    }
    return v;
  }

  // The record renamed by a random renaming, as the checker renames records.
  SetFunction renamed(const SetFunction& v) {
    return renamed_values(v, static_cast<std::size_t>(below(renaming_count)));
  }

  // A value written in one of the ways that read as the same number.
  std::string text(std::int32_t value) {
    std::string t = std::to_string(value);
    if (value >= 0 && t.size() < 8 && chance(15)) t = (chance(50) ? "0" : "+") + t;
    if (chance(2)) t += "x";
    return t;
  }

  std::string record_line(const SetFunction& v) {
    const int count = chance(10) ? below(27) : subset_count;  // short lines keep earlier slots
    std::string line = chance(5) ? "\t" : "";
    for (int k = 0; k < count; ++k) line += text(v[static_cast<std::size_t>(k)]) + (chance(3) ? "\t" : " ");
    if (chance(3)) line = "   ";  // white space only: a record of the slots as they are
    return line + (chance(5) ? "\r\n" : "\n");
  }

  // A vector that the given values satisfy, loosened at random positions,
  // or a sparse random demand.
  std::string vector_line(const SetFunction& target) {
    const ImsetProducts imset = imset_products(target);
    std::string line;
    const bool aimed = chance(70);
    for (std::size_t p = 0; p < elementary_count; ++p) {
      // A C string, not a std::string: GCC 12 at -O3 warns falsely when a
      // literal is assigned to a std::string (-Wrestrict, GCC bug 105329).
      const char* token = nullptr;
      if (aimed) {
        token = chance(30) ? "x" : (imset[p] == 0 ? "+" : "-");
      } else {
        token = chance(90) ? "x" : (chance(50) ? "+" : "-");
      }
      line += token;
      line += ' ';
    }
    line.pop_back();
    return line + "\n";
  }

 private:
  std::mt19937 random_;
};

TEST(SearchAgainstModel, SameReportsOnSeededRandomCases) {
  int reports = 0;
  int early_ends = 0;
  for (unsigned seed = 1; seed <= 150; ++seed) {
    CaseMaker make(seed);
    std::vector<SetFunction> records;
    const int record_count = 5 + make.below(30);
    for (int r = 0; r < record_count; ++r) {
      // Often a renaming of an earlier record: same zero pattern orbit.
      if (!records.empty() && make.chance(40)) {
        records.push_back(
            make.renamed(records[static_cast<std::size_t>(make.below(static_cast<int>(records.size())))]));
      } else {
        records.push_back(make.values());
      }
    }
    std::string extreme;
    for (const SetFunction& v : records) extreme += make.record_line(v);
    std::string vectors;
    const int vector_count = make.chance(10) ? 100 : 1 + make.below(12);
    for (int i = 0; i < vector_count; ++i) {
      const SetFunction& aim = records[static_cast<std::size_t>(make.below(record_count))];
      vectors += make.vector_line(make.chance(50) ? make.renamed(aim) : aim);
    }
    const harness::Outcome fast = harness::run_on(IMSET_CHECK, vectors, extreme);
    const harness::Outcome model = harness::run_on(IMSET_MODEL, vectors, extreme);
    ASSERT_EQ(fast, model) << "seed " << seed;
    std::size_t at = 0;
    while ((at = fast.out.find("Hold your horses", at)) != std::string::npos) {
      ++reports;
      ++at;
    }
    if (fast.out.find("counter examples found") == std::string::npos) ++early_ends;
  }
  // The cases must exercise matches and early ends, not only summaries.
  EXPECT_GT(reports, 100);
  EXPECT_GT(early_ends, 10);
}

}  // namespace
