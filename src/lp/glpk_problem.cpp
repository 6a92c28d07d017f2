/*
 * Wraps one GLPK problem behind a small interface whose problem object and simplex parameters live
 * in Parts, freed when the wrapper is destroyed. The constructor sets maximisation and quiet
 * defaults with presolve off. Each floating simplex copies those defaults into `last` and adds its
 * method and time limit. exact_simplex reuses that copy, so it takes its parameters from the most
 * recent simplex call. Basis statuses are translated both ways between GLPK's constants and
 * BasisStatus.
 */
#include "lp/glpk_problem.h"

#include <glpk.h>

#include <algorithm>
#include <vector>

namespace imset::lp {
namespace {

BasisStatus basis_status(int status) {
  switch (status) {
    case GLP_BS:
      return BasisStatus::basic;
    case GLP_NL:
      return BasisStatus::at_lower;
    case GLP_NU:
      return BasisStatus::at_upper;
    case GLP_NF:
      return BasisStatus::free;
    // Any other code, GLPK's remaining nonbasic status GLP_NS included, maps to fixed.
    default:
      return BasisStatus::fixed;
  }
}

int glpk_status(BasisStatus status) {
  switch (status) {
    case BasisStatus::basic:
      return GLP_BS;
    case BasisStatus::at_lower:
      return GLP_NL;
    case BasisStatus::at_upper:
      return GLP_NU;
    case BasisStatus::free:
      return GLP_NF;
    case BasisStatus::fixed:
      return GLP_NS;
  }
  // Reached only for a value outside the enum's five members.
  return GLP_NS;
}

}  // namespace

struct GlpkProblem::Parts {
  // Each Parts creates and owns exactly one problem; copies and moves are deleted, so the
  // destructor frees it once.
  glp_prob* problem = glp_create_prob();
  glp_smcp defaults{};
  glp_smcp last{};  // of the last floating run: its method and time limit
  Parts() = default;
  Parts(const Parts&) = delete;
  Parts& operator=(const Parts&) = delete;
  Parts(Parts&&) = delete;
  Parts& operator=(Parts&&) = delete;
  ~Parts() { glp_delete_prob(problem); }
};

GlpkProblem::GlpkProblem() : parts_(std::make_unique<Parts>()) {
  glp_set_obj_dir(parts_->problem, GLP_MAX);
  glp_init_smcp(&parts_->defaults);
  parts_->defaults.msg_lev = GLP_MSG_OFF;
  // With the presolver off, each run starts from the basis already set on the problem, which the
  // basis readings and set_row_status rely on.
  parts_->defaults.presolve = GLP_OFF;
}

GlpkProblem::~GlpkProblem() = default;

void GlpkProblem::add_rows(int count) { glp_add_rows(parts_->problem, count); }

int GlpkProblem::add_row(std::span<const int> columns, std::span<const double> values) {
  const int row = glp_add_rows(parts_->problem, 1);
  // GLPK arrays start at index 1 and the spans carry an unused slot 0, so the entry count is size
  // minus 1; a span of size 1 gives an empty row.
  glp_set_mat_row(parts_->problem, row, static_cast<int>(columns.size()) - 1, columns.data(), values.data());
  return row;
}

void GlpkProblem::delete_rows() {
  const int count = row_count();
  if (count == 0) return;
  // glp_del_rows reads numbers[1..count], so slot 0 stays unused.
  std::vector<int> numbers(static_cast<std::size_t>(count) + 1);
  for (int r = 1; r <= count; ++r) numbers[static_cast<std::size_t>(r)] = r;
  glp_del_rows(parts_->problem, count, numbers.data());
}

int GlpkProblem::row_count() const { return glp_get_num_rows(parts_->problem); }

std::vector<std::pair<int, double>> GlpkProblem::row_entries(int row) const {
  // The first call, with null arrays, only returns the length; the arrays are then sized length+1
  // because GLPK fills them from index 1.
  const int length = glp_get_mat_row(parts_->problem, row, nullptr, nullptr);
  std::vector<int> columns(static_cast<std::size_t>(length) + 1);
  std::vector<double> values(columns.size());
  (void)glp_get_mat_row(parts_->problem, row, columns.data(), values.data());
  std::vector<std::pair<int, double>> entries;
  entries.reserve(static_cast<std::size_t>(length));
  for (std::size_t k = 1; k < columns.size(); ++k) entries.emplace_back(columns[k], values[k]);
  return entries;
}

void GlpkProblem::add_columns(int count) { glp_add_cols(parts_->problem, count); }

void GlpkProblem::load_matrix(std::span<const int> rows, std::span<const int> columns, std::span<const double> values) {
  glp_load_matrix(parts_->problem, static_cast<int>(rows.size()) - 1, rows.data(), columns.data(), values.data());
}

void GlpkProblem::set_column_entries(int column, std::span<const int> rows, std::span<const double> values) {
  glp_set_mat_col(parts_->problem, column, static_cast<int>(rows.size()) - 1, rows.data(), values.data());
}

int GlpkProblem::column_count() const { return glp_get_num_cols(parts_->problem); }

void GlpkProblem::set_row_at_least(int row, double lower) {
  // GLPK ignores the upper value for GLP_LO, so 0.0 only fills the argument.
  glp_set_row_bnds(parts_->problem, row, GLP_LO, lower, 0.0);
}

void GlpkProblem::set_row_fixed(int row, double value) { glp_set_row_bnds(parts_->problem, row, GLP_FX, value, value); }

void GlpkProblem::set_row_between(int row, double lower, double upper) {
  glp_set_row_bnds(parts_->problem, row, GLP_DB, lower, upper);
}

void GlpkProblem::set_column_at_least(int column, double lower) {
  glp_set_col_bnds(parts_->problem, column, GLP_LO, lower, 0.0);
}

void GlpkProblem::set_column_free(int column) { glp_set_col_bnds(parts_->problem, column, GLP_FR, 0.0, 0.0); }

void GlpkProblem::set_column_fixed(int column, double value) {
  glp_set_col_bnds(parts_->problem, column, GLP_FX, value, value);
}

void GlpkProblem::set_objective(int column, double coefficient) {
  glp_set_obj_coef(parts_->problem, column, coefficient);
}

void GlpkProblem::standard_basis() { glp_std_basis(parts_->problem); }

void GlpkProblem::scaled_advanced_basis() {
  // Scaling and building the basis can print, so terminal output is turned off and the previous
  // setting restored afterwards.
  const int terminal = glp_term_out(GLP_OFF);
  glp_scale_prob(parts_->problem, GLP_SF_AUTO);
  glp_adv_basis(parts_->problem, 0);
  glp_term_out(terminal);
}

SimplexEnd GlpkProblem::simplex(SimplexMethod method, const Deadline& deadline) {
  // Writing into `last` lets exact_simplex reuse this run's method and time limit.
  glp_smcp& parameters = parts_->last;
  parameters = parts_->defaults;
  parameters.meth = method == SimplexMethod::dual ? GLP_DUALP : GLP_PRIMAL;
  if (deadline) {
    // The milliseconds left are clamped to [0, 10^9] to fit GLPK's int limit. For example, 1500 ms
    // left gives tm_lim 1500, while a passed deadline gives 0 and returns no_time without a run.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
    parameters.tm_lim = static_cast<int>(std::clamp<long long>(left, 0, 1'000'000'000));
    if (parameters.tm_lim == 0) return SimplexEnd::no_time;
  }
  int status = glp_simplex(parts_->problem, &parameters);
  // A timeout is not retried; any other error gets one more run from the standard basis with the
  // same parameters.
  if (status != 0 && status != GLP_ETMLIM) {
    // A basis GLPK cannot factorise: start again from the standard one.
    glp_std_basis(parts_->problem);
    status = glp_simplex(parts_->problem, &parameters);
  }
  // The result is optimal only when the run returned 0 and GLPK reports an optimal solution; a
  // timeout, infeasibility or unboundedness all give other.
  return status == 0 && glp_get_status(parts_->problem) == GLP_OPT ? SimplexEnd::optimal : SimplexEnd::other;
}

bool GlpkProblem::exact_simplex() {
  // On success, glp_exact stores its solution in the problem, so later value and dual reads return
  // the rational simplex's result.
  return glp_exact(parts_->problem, &parts_->last) == 0 && glp_get_status(parts_->problem) == GLP_OPT;
}

long GlpkProblem::pivots() const { return glp_get_it_cnt(parts_->problem); }

double GlpkProblem::objective_value() const { return glp_get_obj_val(parts_->problem); }

double GlpkProblem::column_value(int column) const { return glp_get_col_prim(parts_->problem, column); }

double GlpkProblem::row_dual(int row) const { return glp_get_row_dual(parts_->problem, row); }

double GlpkProblem::column_dual(int column) const { return glp_get_col_dual(parts_->problem, column); }

BasisStatus GlpkProblem::row_status(int row) const { return basis_status(glp_get_row_stat(parts_->problem, row)); }

void GlpkProblem::set_row_status(int row, BasisStatus status) {
  glp_set_row_stat(parts_->problem, row, glpk_status(status));
}

void GlpkProblem::set_column_status(int column, BasisStatus status) {
  glp_set_col_stat(parts_->problem, column, glpk_status(status));
}

BasisStatus GlpkProblem::column_status(int column) const {
  return basis_status(glp_get_col_stat(parts_->problem, column));
}

void GlpkProblem::write_cplex_lp(const char* path) const {
  const int terminal = glp_term_out(GLP_OFF);
  glp_write_lp(parts_->problem, nullptr, path);
  glp_term_out(terminal);
}

}  // namespace imset::lp
