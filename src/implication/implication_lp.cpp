#include "implication/implication_lp.h"

#include <algorithm>
#include <utility>

namespace imset::implication {
namespace {

// The most broken rows taken in a round. All at once they can be tens of
// thousands, most of which no optimum needs; a few hundred a round, the
// dual simplex can stall for minutes over the many small steps (Studený's
// implication over 13 variables: 0.1 s at 5,000 a round, over 120 s at
// 1,000).
constexpr std::size_t rows_a_round = 5000;

// A statement's row entries appended: (column, sign) for each term of its
// imset, except on sets of fewer than two elements, which have no column.
void append_entries(const Columns& columns, const ci::Statement& s, std::vector<int>& ja, std::vector<double>& ar) {
  for (const ci::SignedSubset& t : ci::imset_terms(s)) {
    const int j = columns.of_subset[t.subset];
    if (j == 0) continue;
    ja.push_back(j);
    ar.push_back(t.sign);
  }
}

}  // namespace

ImplicationLp::ImplicationLp(const ci::GroundSet& ground, const Columns& columns, bool generated_rows)
    : ground_(ground), columns_(columns), generated_(generated_rows), rows_(ground) {
  const auto column_count = static_cast<int>(columns_.count());
  problem_.add_columns(column_count);
  // A standardised supermodular m is nondecreasing (m(S ∪ i) − m(S) >=
  // m(i) − m(∅) = 0), so m >= 0 cuts nothing off; as bounds it spares the
  // simplex the pivots that bring free columns into the basis one by one
  // (a closure's LPs take three to four times fewer).
  for (int j = 1; j <= column_count; ++j) problem_.set_column_at_least(j, 0.0);
  if (generated_) return;
  const int count = ground_.elementary_count();
  problem_.add_rows(count);
  std::vector<int> ia{0};
  std::vector<int> ja{0};
  std::vector<double> ar{0.0};
  for (int e = 0; e < count; ++e) {
    rows_.add_elementary(e);
    problem_.set_row_at_least(e + 1, 0.0);
    append_entries(columns_, ground_.elementary(e), ja, ar);
    ia.resize(ja.size(), e + 1);
  }
  problem_.load_matrix(ia, ja, ar);
}

int ImplicationLp::add_row(const ci::Statement& s) {
  const int before = rows_.count();
  const int row = rows_.add_statement(s);
  if (row <= before) return row;
  std::vector<int> ja{0};
  std::vector<double> ar{0.0};
  append_entries(columns_, s, ja, ar);
  problem_.add_row(ja, ar);
  problem_.set_row_at_least(row, 0.0);
  return row;
}

void ImplicationLp::set_premises(std::span<const ci::Statement> premises, const std::vector<char>& premise) {
  if (generated_) {
    problem_.delete_rows();
    rows_.clear();
    for (const ci::Statement& s : premises) problem_.set_row_fixed(add_row(s), 0.0);
  } else {
    for (int e = 0; e < ground_.elementary_count(); ++e) {
      if (premise[static_cast<std::size_t>(e)]) {
        problem_.set_row_fixed(e + 1, 0.0);
      } else {
        problem_.set_row_at_least(e + 1, 0.0);
      }
    }
  }
  // m = 0 is feasible: every row basic, every column nonbasic at 0.
  problem_.standard_basis();
}

void ImplicationLp::set_objective(const std::vector<int>& asked) {
  std::vector<double> objective(static_cast<std::size_t>(ground_.subset_count()), 0.0);
  for (int e : asked) ci::add_imset(objective, ground_.elementary(e), 1.0);
  for (std::size_t j = 1; j <= columns_.count(); ++j) {
    problem_.set_objective(static_cast<int>(j), objective[columns_.subset_of[j]]);
  }
}

Maximised ImplicationLp::maximise(const std::vector<int>& asked, lp::SimplexMethod method,
                                  const lp::Deadline& deadline) {
  for (int e : asked) problem_.set_row_between(add_row(ground_.elementary(e)), 0.0, 1.0);
  set_objective(asked);
  Maximised out;
  for (;;) {
    const lp::SimplexEnd end = problem_.simplex(method, deadline);
    ++out.simplex_runs;
    out.no_time = end == lp::SimplexEnd::no_time;
    if (end != lp::SimplexEnd::optimal) return out;
    if (!generated_) break;
    const int added = add_broken_rows();
    if (added == 0) break;
    out.rows_added += added;
    // The basis stays dual feasible with the new rows basic: the dual
    // simplex goes on from it.
    method = lp::SimplexMethod::dual;
  }
  out.optimal = true;
  return out;
}

void ImplicationLp::release(const std::vector<int>& asked) {
  for (int e : asked) problem_.set_row_at_least(rows_.row_of(e), 0.0);
}

int ImplicationLp::add_broken_rows() {
  std::vector<double> m(static_cast<std::size_t>(ground_.subset_count()), 0.0);
  for (std::size_t j = 1; j <= columns_.count(); ++j) {
    m[columns_.subset_of[j]] = problem_.column_value(static_cast<int>(j));
  }
  // Below GLPK's own feasibility tolerance a product counts as 0.
  constexpr double broken = -1e-9;
  std::vector<std::pair<double, int>> found;  // (product, e)
  for (int e = 0; e < ground_.elementary_count(); ++e) {
    if (rows_.row_of(e) != 0) continue;
    const double product = ci::imset_product(m, ground_.elementary(e));
    if (product < broken) found.emplace_back(product, e);
  }
  // The most broken first.
  if (found.size() > rows_a_round) {
    std::nth_element(found.begin(), found.begin() + static_cast<long>(rows_a_round), found.end());
    found.resize(rows_a_round);
  }
  std::sort(found.begin(), found.end(), [](const auto& x, const auto& y) { return x.second < y.second; });
  for (const auto& f : found) add_row(ground_.elementary(f.second));
  return static_cast<int>(found.size());
}

void ImplicationLp::write_whole(const ci::GroundSet& ground, const Columns& columns, const std::vector<char>& premise,
                                int target, const char* path) {
  ImplicationLp whole(ground, columns, false);
  whole.set_premises({}, premise);
  whole.problem_.set_row_between(target + 1, 0.0, 1.0);
  whole.set_objective({target});
  whole.problem_.write_cplex_lp(path);
}

}  // namespace imset::implication
