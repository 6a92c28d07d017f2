// Where the engine's candidate answers are accepted or refused. Each
// candidate first meets the engine's own fast filters (in 64 bits where
// the numbers allow), which refuse most wrong ones cheaply; whatever they
// let through is decided by the exact checkers of check.h, written from the
// definitions alone. Nothing leaves the engine that they have not passed.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "ci/ground_set.h"
#include "implication/columns.h"
#include "implication/question.h"
#include "trust/check.h"

namespace imset::implication {

class Acceptance {
 public:
  Acceptance(const ci::GroundSet& ground, const Columns& columns) : ground_(ground), columns_(columns) {}

  // A model refuting some of `report`: supermodular, zero on the premises.
  std::optional<Refutation> model(trust::Values m, const std::vector<int>& report, const Question& question) const;
  // The same from integers proportional to its values on the columns.
  std::optional<Refutation> model_from_integers(const std::vector<lp::Integer>& scaled, const std::vector<int>& report,
                                                const Question& question) const;
  // A certificate for every row of `asked` at once, from integers
  // proportional to the row duals, then the columns' reduced costs, with
  // the objective's scale (the dual's 1) last.
  std::optional<trust::JointCertificate> certificate_from_integers(const std::vector<lp::Integer>& scaled,
                                                                   const std::vector<int>& asked,
                                                                   const Question& question) const;

  // For tests of the checkers' place: `tamper` changes every candidate the
  // filters pass, before the checker sees it.
  void tamper_with_candidates(std::function<void(Proposal&)> tamper) { tamper_ = std::move(tamper); }

 private:
  // The filter on a model: its zero-and-sign pattern, exactly.
  std::optional<Refutation> filter_model(trust::Values m, const std::vector<int>& report,
                                         const Question& question) const;
  // The terms −d_S δ_S of the columns' reduced costs, as elementary ones.
  std::optional<std::vector<lp::Integer>> reduced_cost_terms(const std::vector<lp::Integer>& scaled) const;
  // Whether the candidate passes the exact checker (after any tampering).
  bool trusted(Proposal& candidate, const Question& question) const;

  const ci::GroundSet& ground_;
  const Columns& columns_;
  std::function<void(Proposal&)> tamper_;
};

}  // namespace imset::implication
