// The CI engine's LP (engine.h) as one GLPK problem: a column per subset
// of two or more elements, its rows every elementary imset or only those
// generated (lp_rows.h), the premises fixed, the rows asked about bounded
// by 1 in the objective.
#pragma once

#include <span>
#include <vector>

#include "ci/ground_set.h"
#include "implication/columns.h"
#include "implication/lp_rows.h"
#include "lp/deadline.h"
#include "lp/glpk_problem.h"

namespace imset::implication {

// Below this many variables the LP has every row: it is small (672 rows
// at 7), and its optima, the certificates printed, stay those of the
// whole LP stated at once.
inline constexpr int generated_rows_from = 8;

// What maximising took.
struct Maximised {
  bool optimal = false;  // an optimum of the whole LP, within the deadline
  bool no_time = false;
  int simplex_runs = 0;
  int rows_added = 0;  // elementary rows generated
};

class ImplicationLp {
 public:
  ImplicationLp(const ci::GroundSet& ground, const Columns& columns, bool generated_rows);

  lp::GlpkProblem& problem() { return problem_; }
  const LpRows& rows() const { return rows_; }
  bool generated_rows() const { return generated_; }

  // A new question's premises (both as statements and, by elementary index,
  // their parts); the basis back to the standard one, so that its answer
  // does not depend on the questions before it.
  void set_premises(std::span<const ci::Statement> premises, const std::vector<char>& premise);
  // Maximise Σ <m,u_e> over e in `asked` (none a premise), each at most 1:
  // the simplex from the current basis, then, with generated rows, again
  // with the rows its optimum breaks until it breaks none.
  Maximised maximise(const std::vector<int>& asked, lp::SimplexMethod method, const lp::Deadline& deadline);
  // The asked rows back to >= 0 after an answer is read.
  void release(const std::vector<int>& asked);

  // The whole LP stated at once, written in CPLEX LP format: maximise the
  // target's product under the premises.
  static void write_whole(const ci::GroundSet& ground, const Columns& columns, const std::vector<char>& premise,
                          int target, const char* path);

 private:
  int add_row(const ci::Statement& s);
  void set_objective(const std::vector<int>& asked);
  // Adds the elementary rows the floating solution breaks; how many.
  int add_broken_rows();

  const ci::GroundSet& ground_;
  const Columns& columns_;
  bool generated_;
  lp::GlpkProblem problem_;
  LpRows rows_;
};

}  // namespace imset::implication
