// CLP through its C interface, loaded on first use rather than linked:
// linked in, CLP and the libraries under it (CoinUtils, LAPACK, BLAS,
// Fortran's runtime) add 2.5 ms to the start of every process, as long as a
// whole question over six variables takes. Only an LP that needs CLP pays.
#include <Clp_C_Interface.h>
#include <dlfcn.h>

#include <chrono>
#include <limits>

#include "lp/clp_problem.h"

namespace imset::lp {
namespace {

// CLP's status of a basic column or row (ClpSimplex::Status::basic).
constexpr int clp_basic = 1;

struct ClpLibrary {
  decltype(&Clp_newModel) new_model = nullptr;
  decltype(&Clp_deleteModel) delete_model = nullptr;
  decltype(&Clp_loadProblem) load_problem = nullptr;
  decltype(&Clp_setLogLevel) set_log_level = nullptr;
  decltype(&Clp_setPerturbation) set_perturbation = nullptr;
  decltype(&Clp_setMaximumSeconds) set_maximum_seconds = nullptr;
  decltype(&Clp_initialDualSolve) initial_dual_solve = nullptr;
  decltype(&Clp_status) status = nullptr;
  decltype(&Clp_getColumnStatus) column_status = nullptr;
  decltype(&Clp_getRowStatus) row_status = nullptr;
  bool loaded = false;
};

template <typename Function>
bool find(void* handle, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  return function != nullptr;
}

ClpLibrary load_clp() {
  ClpLibrary clp;
  void* handle = dlopen("libClp.so.1", RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return clp;
  clp.loaded =
      find(handle, "Clp_newModel", clp.new_model) && find(handle, "Clp_deleteModel", clp.delete_model) &&
      find(handle, "Clp_loadProblem", clp.load_problem) && find(handle, "Clp_setLogLevel", clp.set_log_level) &&
      find(handle, "Clp_setPerturbation", clp.set_perturbation) &&
      find(handle, "Clp_setMaximumSeconds", clp.set_maximum_seconds) &&
      find(handle, "Clp_initialDualSolve", clp.initial_dual_solve) && find(handle, "Clp_status", clp.status) &&
      find(handle, "Clp_getColumnStatus", clp.column_status) && find(handle, "Clp_getRowStatus", clp.row_status);
  return clp;  // the library stays loaded for the process, as a linked one would
}

// Loaded once per process and never changed after: the one cache of this
// room.
const ClpLibrary& clp() {
  static const ClpLibrary library = load_clp();
  return library;
}

}  // namespace

struct ClpProblem::Parts {
  Clp_Simplex* model = nullptr;
  ~Parts() {
    if (model != nullptr) clp().delete_model(model);
  }
};

bool ClpProblem::available() { return clp().loaded; }

double ClpProblem::infinity() { return std::numeric_limits<double>::max(); }

ClpProblem::ClpProblem(const ClpLp& lp) : parts_(std::make_unique<Parts>()) {
  if (!available()) return;
  parts_->model = clp().new_model();
  clp().set_log_level(parts_->model, 0);
  clp().load_problem(parts_->model, lp.columns.count(), lp.rows, lp.columns.starts.data(), lp.columns.rows.data(),
                     lp.columns.values.data(), lp.column_lower.data(), lp.column_upper.data(), lp.cost.data(),
                     lp.row_lower.data(), lp.row_upper.data());
}

ClpProblem::~ClpProblem() = default;

SimplexEnd ClpProblem::solve(const Deadline& deadline) {
  if (parts_->model == nullptr) return SimplexEnd::other;
  if (deadline) {
    const double left = std::chrono::duration<double>(*deadline - Clock::now()).count();
    if (left <= 0) return SimplexEnd::no_time;
    clp().set_maximum_seconds(parts_->model, left);
  }
  // Perturbed always: CLP's own judgement leaves an LP whose only cost is
  // one column unperturbed, and then pivots degenerately for minutes.
  clp().set_perturbation(parts_->model, 0);
  clp().initial_dual_solve(parts_->model);
  if (clp().status(parts_->model) == 0) return SimplexEnd::optimal;
  return past(deadline) ? SimplexEnd::no_time : SimplexEnd::other;
}

bool ClpProblem::column_basic(int column) const { return clp().column_status(parts_->model, column) == clp_basic; }

bool ClpProblem::row_basic(int row) const { return clp().row_status(parts_->model, row) == clp_basic; }

}  // namespace imset::lp
