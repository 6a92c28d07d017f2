// The bookkeeping of the engine's two kinds of question, for race.h.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "ci/ground_set.h"
#include "implication/engine.h"
#include "implication/race.h"

namespace imset::implication {

// Every elementary statement's fate.
class ClosureSearch final : public Search {
 public:
  ClosureSearch(const ci::GroundSet& ground, const std::vector<char>& premise, std::span<const char> proved_before);
  bool open() override { return !asked_.empty(); }
  std::vector<int> asked() override { return asked_; }
  void refuted(Refutation& refutation) override;
  void proved(trust::JointCertificate& certificate) override;
  void undecided(int row) override;
  void out_of_time() override { closure_.timed_out = true; }
  Closure finish(long lps);

 private:
  void drop_decided();

  const ci::GroundSet& ground_;
  std::vector<int> asked_;  // neither premise nor decided nor given up, in index order
  Closure closure_;
};

// Which failing statements are still open, which parts are proved
// implied, the sum of the models found.
class StructuralSearch final : public Search {
 public:
  StructuralSearch(const ci::GroundSet& ground, std::span<const ci::Statement> failing,
                   const std::vector<char>& premise, std::span<const trust::Certificate> proved_before);
  // Statements whose every part is proved are forced; whether any is open.
  bool open() override;
  // The parts of the open statements not yet proved, each once.
  std::vector<int> asked() override;
  // A model positive on these parts refutes every open statement with one.
  void refuted(Refutation& refutation) override;
  void proved(trust::JointCertificate& certificate) override;
  // The open statements with this part stay undecided.
  void undecided(int row) override;
  void out_of_time() override;
  // Forced statements in the order of the failing list, their
  // certificates with them; the verdict.
  Structural finish(long lps, std::span<const ci::Statement> premises, std::span<const ci::Statement> failing);

 private:
  const ci::GroundSet& ground_;
  std::vector<std::vector<int>> parts_;
  std::vector<std::size_t> open_;
  std::vector<char> marked_;
  std::vector<std::optional<trust::Certificate>> proven_;  // parts proved implied
  trust::Values sum_;
  Structural out_;
};

}  // namespace imset::implication
