// What the engine reports while it answers: before each step, the rows
// decided of those it began with, counting up to (never past) them, and
// the answers the same as without anyone listening.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "implication/engine.h"
#include "statements.h"

namespace {

using imset::ci::Statement;
using namespace imset::lp;
using namespace imset::trust;
using namespace imset::implication;

using imset::testing::bit;
using imset::testing::st;

using Report = std::pair<std::size_t, std::size_t>;  // decided, asked

// Over six variables, premises whose closure takes more than one step.
const std::vector<Statement> premises{st(bit(0), bit(1)),         st(bit(0), bit(2), bit(1)),
                                      st(bit(3), bit(4), bit(5)), st(bit(1) | bit(2), bit(5), bit(0)),
                                      st(bit(2), bit(4), bit(3)), st(bit(0) | bit(3), bit(4) | bit(5))};

std::size_t premise_parts(const Engine& engine) {
  std::vector<char> part(static_cast<std::size_t>(engine.ground().elementary_count()), 0);
  for (const Statement& s : premises) {
    for (int e : engine.ground().parts(s)) part[static_cast<std::size_t>(e)] = 1;
  }
  return static_cast<std::size_t>(std::count(part.begin(), part.end(), 1));
}

TEST(Progress, ClosureCountsItsRowsUpAndAnswersAsWithoutIt) {
  Engine quiet(6);
  const Closure expected = quiet.closure(premises);

  Engine told(6);
  std::vector<Report> reports;
  told.report_progress([&](std::size_t decided, std::size_t asked) { reports.emplace_back(decided, asked); });
  const Closure closure = told.closure(premises);

  EXPECT_EQ(closure.fate, expected.fate);
  ASSERT_GE(reports.size(), 2U);
  const std::size_t rows = static_cast<std::size_t>(told.ground().elementary_count()) - premise_parts(told);
  EXPECT_EQ(reports.front(), (Report{0, rows}));
  EXPECT_GT(reports.back().first, 0U);  // the first step decided some
  for (std::size_t i = 0; i < reports.size(); ++i) {
    EXPECT_EQ(reports[i].second, rows) << "report " << i;
    EXPECT_LT(reports[i].first, rows) << "report " << i;  // told before a step: something is still open
    if (i > 0) {
      EXPECT_GE(reports[i].first, reports[i - 1].first) << "report " << i;
    }
  }
}

TEST(Progress, NothingIsToldOnceTheListenerIsRemoved) {
  Engine engine(6);
  int reports = 0;
  engine.report_progress([&](std::size_t, std::size_t) { ++reports; });
  engine.report_progress({});
  (void)engine.closure(premises);
  EXPECT_EQ(reports, 0);
}

}  // namespace
