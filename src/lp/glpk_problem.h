// One GLPK problem, owned: the only place in the engine that speaks GLPK's
// C interface. Rows and columns are numbered from 1, as in GLPK.
#pragma once

#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "lp/deadline.h"

namespace imset::lp {

enum class SimplexMethod { primal, dual };

// How a floating simplex run ended.
enum class SimplexEnd { no_time, optimal, other };

// Where a row or column stands in the current basis.
enum class BasisStatus { basic, at_lower, at_upper, free, fixed };

class GlpkProblem {
 public:
  GlpkProblem();  // maximising, no rows or columns, quiet
  ~GlpkProblem();
  GlpkProblem(const GlpkProblem&) = delete;
  GlpkProblem& operator=(const GlpkProblem&) = delete;
  GlpkProblem(GlpkProblem&&) = delete;
  GlpkProblem& operator=(GlpkProblem&&) = delete;

  void add_rows(int count);
  void add_columns(int count);
  // The matrix as (row, column, value) triples, entry 0 of each unused.
  void load_matrix(std::span<const int> rows, std::span<const int> columns, std::span<const double> values);

  // A new row with these entries (entry 0 of each unused); its number.
  int add_row(std::span<const int> columns, std::span<const double> values);
  // Every row, gone.
  void delete_rows();
  int row_count() const;
  // Row `row`'s nonzero entries as (column, value).
  std::vector<std::pair<int, double>> row_entries(int row) const;

  // Column `column`'s entries, replacing any; entry 0 of each unused.
  void set_column_entries(int column, std::span<const int> rows, std::span<const double> values);
  int column_count() const;

  void set_row_at_least(int row, double lower);
  void set_row_fixed(int row, double value);
  void set_row_between(int row, double lower, double upper);
  void set_column_at_least(int column, double lower);
  void set_column_free(int column);
  void set_column_fixed(int column, double value);
  void set_objective(int column, double coefficient);

  // Every row basic, every column nonbasic at its bound.
  void standard_basis();
  // GLPK's advanced initial basis (a triangular one from the matrix),
  // after scaling rows and columns as glpsol does by default.
  void scaled_advanced_basis();
  // The floating simplex from the current basis, within the deadline;
  // a basis GLPK cannot factorise is given up for the standard one.
  SimplexEnd simplex(SimplexMethod method, const Deadline& deadline);
  // GLPK's rational simplex from the current basis, with the last floating
  // run's parameters; whether it reached an optimum.
  bool exact_simplex();

  // Simplex pivots made on this problem so far, every run together.
  long pivots() const;
  double objective_value() const;
  double column_value(int column) const;
  double row_dual(int row) const;
  double column_dual(int column) const;
  BasisStatus row_status(int row) const;
  BasisStatus column_status(int column) const;
  // A basis set by hand (one found by another solver); the simplex checks
  // it, and gives up one it cannot factorise for the standard basis.
  void set_row_status(int row, BasisStatus status);
  void set_column_status(int column, BasisStatus status);

  // CPLEX LP format, without GLPK's line on the terminal.
  void write_cplex_lp(const char* path) const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace imset::lp
