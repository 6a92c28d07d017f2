/*
 * Holds the bookkeeping that race drives for two kinds of question. ClosureSearch gives each
 * elementary index a fate, with source pointing into the models or certificates it kept, and asks
 * every row still undecided. StructuralSearch follows failing statements through their elementary
 * parts. A statement is forced once every part holds a certificate and dropped once a model is
 * positive on any part, and the models are summed into one candidate witness. finish moves the
 * result out, so it comes last.
 */
#include "implication/searches.h"

#include <algorithm>
#include <stdexcept>

namespace imset::implication {
namespace {

// Used for the parts of premises: such a part is certified by itself, with one term of weight 1
// and no LP behind it.
trust::Certificate trivial_certificate(const ci::Statement& part) {
  return trust::Certificate{part, 1, {}, {trust::Term{part, 1}}};
}

}  // namespace

// Premise parts get a trivial certificate. A row that is refuted or undecided throws, and so does
// an implied row with source -1, which was marked implied by proved_before.
trust::Certificate Closure::certificate(const ci::GroundSet& ground, int e) const {
  const auto i = static_cast<std::size_t>(e);
  if (fate[i] == Fate::premise) return trivial_certificate(ground.elementary(e));
  if (fate[i] != Fate::implied) throw std::logic_error("no certificate: the statement is not implied");
  if (source[i] < 0) throw std::logic_error("no certificate: the statement was proved before the LP");
  return certificates[static_cast<std::size_t>(source[i])].for_target(ground.elementary(e));
}

const trust::Values* Closure::witness(int e) const {
  const auto i = static_cast<std::size_t>(e);
  return fate[i] == Fate::refuted ? &models[static_cast<std::size_t>(source[i])] : nullptr;
}

ClosureSearch::ClosureSearch(const ci::GroundSet& ground, const std::vector<char>& premise,
                             std::span<const char> proved_before)
    : ground_(ground) {
  const auto rows = static_cast<std::size_t>(ground.elementary_count());
  closure_.fate.assign(rows, Closure::Fate::undecided);
  closure_.source.assign(rows, -1);
  // A premise takes precedence over proved_before. Indices past the end of proved_before count as
  // not proved, so asked_ comes out in index order.
  for (std::size_t e = 0; e < rows; ++e) {
    if (premise[e]) {
      closure_.fate[e] = Closure::Fate::premise;
    } else if (e < proved_before.size() && proved_before[e] != 0) {
      closure_.fate[e] = Closure::Fate::implied;
    } else {
      asked_.push_back(static_cast<int>(e));
    }
  }
}

// Every positive row shares the new model's index, which is the size before the push_back below.
// drop_decided then removes those rows from asked_.
void ClosureSearch::refuted(Refutation& refutation) {
  for (int e : refutation.positive) {
    closure_.fate[static_cast<std::size_t>(e)] = Closure::Fate::refuted;
    closure_.source[static_cast<std::size_t>(e)] = static_cast<int>(closure_.models.size());
  }
  closure_.models.push_back(std::move(refutation.model));
  closure_.model_sources.push_back(refutation.source);
  drop_decided();
}

void ClosureSearch::proved(trust::JointCertificate& certificate) {
  for (const trust::Term& t : certificate.targets) {
    const auto e = static_cast<std::size_t>(ground_.index(t.part));
    closure_.fate[e] = Closure::Fate::implied;
    closure_.source[e] = static_cast<int>(closure_.certificates.size());
  }
  closure_.certificates.push_back(std::move(certificate));
  drop_decided();
}

// The row's fate stays undecided and its source stays -1; it is only no longer asked.
void ClosureSearch::undecided(int row) { std::erase(asked_, row); }

void ClosureSearch::drop_decided() {
  std::erase_if(asked_, [&](int e) { return closure_.fate[static_cast<std::size_t>(e)] != Closure::Fate::undecided; });
}

Closure ClosureSearch::finish(long lps) {
  closure_.lps = lps;
  return std::move(closure_);
}

StructuralSearch::StructuralSearch(const ci::GroundSet& ground, std::span<const ci::Statement> failing,
                                   const std::vector<char>& premise, std::span<const trust::Certificate> proved_before)
    : ground_(ground),
      marked_(static_cast<std::size_t>(ground.elementary_count()), 0),
      proven_(marked_.size()),
      sum_(static_cast<std::size_t>(ground.subset_count())) {
  for (const ci::Statement& s : failing) parts_.push_back(ground.parts(s));
  for (std::size_t i = 0; i < failing.size(); ++i) open_.push_back(i);
  for (std::size_t e = 0; e < marked_.size(); ++e) {
    if (premise[e]) proven_[e] = trivial_certificate(ground.elementary(static_cast<int>(e)));
  }
  // An earlier certificate fills only a part that is not already proven, so premise parts keep
  // their trivial certificates and a duplicate target keeps the first certificate.
  for (const trust::Certificate& c : proved_before) {
    std::optional<trust::Certificate>& proven = proven_[static_cast<std::size_t>(ground.index(c.target))];
    if (!proven) proven = c;
  }
}

bool StructuralSearch::open() {
  // Statements whose parts are all proven leave open_ as forced, each with copies of its parts'
  // certificates, in the order they are found; finish re-sorts them.
  std::erase_if(open_, [&](std::size_t i) {
    if (!std::all_of(parts_[i].begin(), parts_[i].end(),
                     [&](int e) { return proven_[static_cast<std::size_t>(e)].has_value(); })) {
      return false;
    }
    out_.forced.push_back(i);
    std::vector<trust::Certificate> certificates;
    for (int e : parts_[i]) certificates.push_back(*proven_[static_cast<std::size_t>(e)]);
    out_.certificates.push_back(std::move(certificates));
    return true;
  });
  return !open_.empty();
}

std::vector<int> StructuralSearch::asked() {
  std::vector<int> rows;
  // marked_ keeps a part shared by several open statements from being listed twice, and it is
  // zeroed again afterwards so that it is all zero between calls.
  for (std::size_t i : open_) {
    for (int e : parts_[i]) {
      const auto r = static_cast<std::size_t>(e);
      if (proven_[r] || marked_[r]) continue;
      marked_[r] = 1;
      rows.push_back(e);
    }
  }
  for (int e : rows) marked_[static_cast<std::size_t>(e)] = 0;
  return rows;
}

void StructuralSearch::refuted(Refutation& refutation) {
  // marked_ briefly holds the positive rows. Any open statement with a positive part is dropped,
  // counted neither forced nor undecided, and the model is added into sum_, which must have
  // subset_count entries.
  for (int e : refutation.positive) marked_[static_cast<std::size_t>(e)] = 1;
  std::erase_if(open_, [&](std::size_t i) {
    return std::any_of(parts_[i].begin(), parts_[i].end(),
                       [&](int e) { return marked_[static_cast<std::size_t>(e)] != 0; });
  });
  for (int e : refutation.positive) marked_[static_cast<std::size_t>(e)] = 0;
  for (std::size_t s = 0; s < sum_.size(); ++s) sum_[s] += refutation.model[s];
}

void StructuralSearch::proved(trust::JointCertificate& certificate) {
  // A new certificate replaces any certificate already held for that part.
  for (const trust::Term& t : certificate.targets) {
    proven_[static_cast<std::size_t>(ground_.index(t.part))] = certificate.for_target(t.part);
  }
}

void StructuralSearch::undecided(int row) {
  std::erase_if(open_, [&](std::size_t i) {
    if (std::find(parts_[i].begin(), parts_[i].end(), row) == parts_[i].end()) return false;
    out_.undecided.push_back(i);
    return true;
  });
}

void StructuralSearch::out_of_time() {
  out_.undecided.insert(out_.undecided.end(), open_.begin(), open_.end());
  open_.clear();
}

Structural StructuralSearch::finish(long lps, std::span<const ci::Statement> premises,
                                    std::span<const ci::Statement> failing) {
  out_.lps = lps;
  // Sorts a permutation so that each certificate list follows its index: forced [3, 1] with lists
  // [c3, c1] gives order [1, 0], and then [1, 3] with [c1, c3].
  std::vector<std::size_t> order(out_.forced.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return out_.forced[x] < out_.forced[y]; });
  std::vector<std::size_t> forced;
  std::vector<std::vector<trust::Certificate>> certificates;
  for (std::size_t i : order) {
    forced.push_back(out_.forced[i]);
    certificates.push_back(std::move(out_.certificates[i]));
  }
  out_.forced = std::move(forced);
  out_.certificates = std::move(certificates);
  std::sort(out_.undecided.begin(), out_.undecided.end());
  // Any forced statement makes the question implied. The sum of models is offered as a witness
  // only when nothing stayed undecided, and it is used only if check_model accepts it.
  if (!out_.forced.empty()) {
    out_.verdict = Verdict::implied;
  } else if (out_.undecided.empty() && trust::check_model(ground_.n(), sum_, premises, failing)) {
    out_.verdict = Verdict::not_implied;
    out_.witness = std::move(sum_);
  } else {
    out_.verdict = Verdict::undecided;
  }
  return std::move(out_);
}

}  // namespace imset::implication
