// One large LP solved whole by COIN-OR CLP's dual simplex: the only place
// that speaks CLP. GLPK stays the LP every answer is read from (its basis,
// its rational simplex); CLP finds the optimal basis of an LP too large for
// GLPK's simplex to reach in time (the whole Shannon LP over twelve
// variables: about 2 s against minutes), and GLPK starts from it.
//
// Where CLP was not found when building (the web module) or its library
// cannot be loaded when running, `available()` is false and `solve` ends
// with `other`: callers take GLPK's road alone.
// Rows and columns are numbered from 0, as in CLP.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "lp/deadline.h"
#include "lp/glpk_problem.h"

namespace imset::lp {

// The columns of a matrix, each as its (row, value) entries: column j's
// entries are at [starts[j], starts[j + 1]).
struct SparseColumns {
  std::vector<int> starts{0};
  std::vector<int> rows;
  std::vector<double> values;
  int count() const { return static_cast<int>(starts.size()) - 1; }
  void add(int row, double value) {
    rows.push_back(row);
    values.push_back(value);
  }
  void end_column() { starts.push_back(static_cast<int>(rows.size())); }
};

// Minimise cost·x subject to row_lower <= A·x <= row_upper and
// column_lower <= x <= column_upper (infinity() for none).
struct ClpLp {
  int rows = 0;
  SparseColumns columns;
  std::vector<double> column_lower;
  std::vector<double> column_upper;
  std::vector<double> cost;
  std::vector<double> row_lower;
  std::vector<double> row_upper;
};

class ClpProblem {
 public:
  static bool available();
  static double infinity();

  explicit ClpProblem(const ClpLp& lp);
  ~ClpProblem();
  ClpProblem(const ClpProblem&) = delete;
  ClpProblem& operator=(const ClpProblem&) = delete;
  ClpProblem(ClpProblem&&) = delete;
  ClpProblem& operator=(ClpProblem&&) = delete;

  // The dual simplex with its costs perturbed (the Shannon LP is so
  // degenerate that without it CLP pivots a hundred times more), within the
  // deadline; `optimal` or not.
  SimplexEnd solve(const Deadline& deadline);
  bool column_basic(int column) const;
  bool row_basic(int row) const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace imset::lp
