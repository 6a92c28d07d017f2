#include "core/lp_answer.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "core/rule_proofs.h"

namespace imset::core {

implication::Engine& LpAnswerer::engine(int n) {
  std::unique_ptr<implication::Engine>& engine = engines_[n];
  if (!engine) {
    engine = std::make_unique<implication::Engine>(n);
    engine->report_progress(progress_);
  }
  return *engine;
}

const rules::SemigraphoidClosure& LpAnswerer::rules_closure(const language::Query& query, int n) {
  if (!rules_ || rules_->n() != n) {
    rules_.reset();  // the old one's memory is given back before the new one takes its own
    rules_ = std::make_unique<rules::SemigraphoidClosure>(n);
  }
  rules_->close(query.premises);
  return *rules_;
}

void LpAnswerer::report_progress(const implication::Progress& progress) {
  progress_ = progress;
  for (auto& [n, engine] : engines_) engine->report_progress(progress);
}

namespace {

// A statement's certificate from its rule proof, checked: none when it
// fails its check, which is a fault of the program.
std::optional<trust::Certificate> checked_rule_certificate(const rules::SemigraphoidClosure& rules,
                                                           const language::Query& query, const ci::Statement& target) {
  trust::Certificate certificate = rule_certificate(rules, target);
  if (!trust::check_certificate(rules.n(), certificate, query.premises, target)) return std::nullopt;
  return certificate;
}

Error failed_rule_certificate() { return internal_error("a semigraphoid proof fails its check"); }

// The certificates of the "-" statements' parts the rules derive beyond
// the premises' own parts, into `proved`; false if one fails its check.
bool derived_parts(const rules::SemigraphoidClosure& rules, const ci::GroundSet& ground, const language::Query& query,
                   std::vector<trust::Certificate>& proved) {
  std::vector<char> seen(rules.elementary_count(), 0);
  for (const ci::Statement& s : query.fails) {
    for (const int e : ground.parts(s)) {
      const auto i = static_cast<std::size_t>(e);
      if (seen[i] != 0 || !rules.derived(i) || rules.given(i)) continue;
      seen[i] = 1;
      std::optional<trust::Certificate> certificate = checked_rule_certificate(rules, query, ground.elementary(e));
      if (!certificate) return false;
      proved.push_back(std::move(*certificate));
    }
  }
  return true;
}

// A statement's checked certificate; none if one failed its check.
using CertificateOf = std::function<std::optional<trust::Certificate>(int e)>;

// The structural answer read off a closure: a "-" statement is forced when
// every part is implied; otherwise the models refuting one part of each
// sum to a model of the whole query (products add, and none is negative).
// False if a certificate failed its check.
bool answer_from_closure(const ci::GroundSet& ground, const language::Query& query, const implication::Closure& closure,
                         const CertificateOf& certificate_of, bool certify, LpAnswer& answer) {
  trust::Values sum(static_cast<std::size_t>(ground.subset_count()));
  for (std::size_t i = 0; i < query.fails.size(); ++i) {
    const std::vector<int> parts = ground.parts(query.fails[i]);
    const auto refuted = std::find_if(parts.begin(), parts.end(), [&](int e) { return !closure.implied(e); });
    if (refuted == parts.end()) {
      answer.forced.push_back(i);
      if (certify) {
        for (const int e : parts) {
          std::optional<trust::Certificate> certificate = certificate_of(e);
          if (!certificate) return false;
          answer.certificates.push_back(std::move(*certificate));
        }
      }
      continue;
    }
    const trust::Values& model = *closure.witness(*refuted);
    for (std::size_t k = 0; k < sum.size(); ++k) sum[k] += model[k];
  }
  if (!answer.forced.empty()) {
    answer.verdict = implication::Verdict::implied;
  } else if (trust::check_model(ground.n(), sum, query.premises, query.fails)) {
    answer.verdict = implication::Verdict::not_implied;
    answer.model = std::move(sum);
  }
  return true;
}

// The "-" statements some part of which was left undecided.
std::vector<std::size_t> undecided_statements(const ci::GroundSet& ground, const language::Query& query,
                                              const implication::Closure& closure) {
  std::vector<std::size_t> undecided;
  for (std::size_t i = 0; i < query.fails.size(); ++i) {
    const std::vector<int> parts = ground.parts(query.fails[i]);
    if (std::any_of(parts.begin(), parts.end(), [&](int e) {
          return closure.fate[static_cast<std::size_t>(e)] == implication::Closure::Fate::undecided;
        })) {
      undecided.push_back(i);
    }
  }
  return undecided;
}

// Every implied statement into answer.implied, and with `certify` a
// certificate for each beyond the premises and the forced parts already
// proved; false if one failed its check.
bool list_implied(const ci::GroundSet& ground, const implication::Closure& closure, const CertificateOf& certificate_of,
                  bool certify, LpAnswer& answer) {
  std::vector<char> proved(static_cast<std::size_t>(ground.elementary_count()), 0);
  for (const trust::Certificate& c : answer.certificates) proved[static_cast<std::size_t>(ground.index(c.target))] = 1;
  for (int e = 0; e < ground.elementary_count(); ++e) {
    if (!closure.implied(e)) continue;
    answer.implied.push_back(ground.elementary(e));
    if (certify && closure.fate[static_cast<std::size_t>(e)] != implication::Closure::Fate::premise &&
        proved[static_cast<std::size_t>(e)] == 0) {
      std::optional<trust::Certificate> certificate = certificate_of(e);
      if (!certificate) return false;
      answer.certificates.push_back(std::move(*certificate));
    }
  }
  return true;
}

}  // namespace

bool LpAnswerer::answer_structural(const language::Query& query, implication::Engine& lp, const LpRequest& request,
                                   LpAnswer& answer, Error& refusal) {
  std::vector<trust::Certificate> proved;
  if (request.rules_first && !derived_parts(rules_closure(query, lp.ground().n()), lp.ground(), query, proved)) {
    refusal = failed_rule_certificate();
    return false;
  }
  answer.by_rules = static_cast<long>(proved.size());
  implication::Structural structural = lp.structural(query.premises, query.fails, request.deadline, proved);
  answer.verdict = structural.verdict;
  answer.forced = structural.forced;
  answer.undecided = structural.undecided;
  answer.lps = structural.lps;
  answer.timed_out = structural.verdict == implication::Verdict::undecided;
  if (structural.witness) answer.model = std::move(structural.witness);
  if (request.certify) {
    for (std::vector<trust::Certificate>& parts : structural.certificates) {
      std::move(parts.begin(), parts.end(), std::back_inserter(answer.certificates));
    }
  }
  return true;
}

bool LpAnswerer::answer(const language::Query& query, int n, const LpRequest& request, LpAnswer& answer,
                        Error& refusal) {
  answer = {};
  implication::Engine& lp = engine(n);
  if (!request.implied) return answer_structural(query, lp, request, answer, refusal);
  // Every statement's fate at once: the structural answer comes with it;
  // what the rules derive is not asked about.
  std::vector<char> by_rules;
  if (request.rules_first) {
    const rules::SemigraphoidClosure& rules = rules_closure(query, n);
    by_rules.resize(rules.elementary_count());
    for (std::size_t e = 0; e < by_rules.size(); ++e) by_rules[e] = rules.derived(e) && !rules.given(e) ? 1 : 0;
    answer.by_rules = std::count(by_rules.begin(), by_rules.end(), 1);
  }
  const implication::Closure closure = lp.closure(query.premises, request.deadline, by_rules);
  const CertificateOf certificate_of = [&](int e) -> std::optional<trust::Certificate> {
    if (!by_rules.empty() && by_rules[static_cast<std::size_t>(e)] != 0) {
      return checked_rule_certificate(*rules_, query, lp.ground().elementary(e));
    }
    return closure.certificate(lp.ground(), e);
  };
  answer.lps = closure.lps;
  const ci::GroundSet& ground = lp.ground();
  if (closure.timed_out) {
    answer.timed_out = true;
    answer.undecided = undecided_statements(ground, query, closure);
    return true;
  }
  if (!answer_from_closure(ground, query, closure, certificate_of, request.certify, answer)) {
    refusal = failed_rule_certificate();
    return false;
  }
  if (answer.verdict == implication::Verdict::undecided) {
    answer.timed_out = true;  // never expected: every fate was decided
    return true;
  }
  if (!list_implied(ground, closure, certificate_of, request.certify, answer)) {
    refusal = failed_rule_certificate();
    return false;
  }
  return true;
}

bool LpAnswerer::certify(const language::Query& query, int n, const std::vector<ci::Statement>& targets,
                         lp::Deadline deadline, LpAnswer& answer) {
  answer = {};
  if (targets.empty()) return true;
  const implication::Structural proof = engine(n).structural(query.premises, targets, deadline);
  answer.lps = proof.lps;
  answer.timed_out = !proof.undecided.empty();
  if (proof.forced.size() != targets.size()) return false;
  for (const std::vector<trust::Certificate>& parts : proof.certificates) {
    answer.certificates.insert(answer.certificates.end(), parts.begin(), parts.end());
  }
  return true;
}

}  // namespace imset::core
