// The referee (referee.h) for answers with copies of variables, written
// apart from the program's copy_check: the steps are read back from the
// answer's JSON ("variables", "copies") by name, each copy term from its
// text, and every term is judged against the copy lemma as stated: a
// symmetry trades each group with its copy on a set holding the group
// whole or not at all; an independence puts copies of one step against
// variables of its pool outside the over set, given exactly that set.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "referee.h"

namespace imset::testing {

struct RefereeStep {
  std::vector<unsigned> groups;
  std::vector<unsigned> copies;  // one bit per group, the group's copy
  unsigned over = 0;
  unsigned pool = 0;  // the variables before the step
};

inline unsigned named_mask(const nlohmann::json& names, const nlohmann::json& variables) {
  unsigned mask = 0;
  for (const auto& name : names) {
    for (std::size_t v = 0; v < variables.size(); ++v) {
      if (variables[v] == name) mask |= 1U << v;
    }
  }
  return mask;
}

// The steps of an answer; empty when a new variable is not where the
// copies of that step belong (right after its pool, in order).
inline std::vector<RefereeStep> steps_of(const nlohmann::json& answer, int n) {
  std::vector<RefereeStep> steps;
  const nlohmann::json& variables = answer.at("variables");
  unsigned pool = (1U << n) - 1;
  for (const auto& step : answer.at("copies")) {
    RefereeStep s;
    s.pool = pool;
    s.over = named_mask(step.at("over"), variables);
    for (std::size_t j = 0; j < step.at("new").size(); ++j) {
      const unsigned y = named_mask(nlohmann::json::array({step.at("new")[j]}), variables);
      if (y != ((pool + 1) << j)) return {};
      s.copies.push_back(y);
      s.groups.push_back(named_mask(step.at("of")[j], variables));
    }
    for (const unsigned y : s.copies) pool |= y;
    steps.push_back(s);
  }
  return steps;
}

// The step's swap of a set holding every group whole or not at all; ~0U
// for a set outside Z ∪ G ∪ Y or cutting a group.
inline unsigned step_swap(const RefereeStep& s, unsigned set) {
  unsigned domain = s.over;
  for (std::size_t j = 0; j < s.groups.size(); ++j) domain |= s.groups[j] | s.copies[j];
  if ((set & ~domain) != 0) return ~0U;
  unsigned image = set & s.over;
  for (std::size_t j = 0; j < s.groups.size(); ++j) {
    const unsigned part = set & s.groups[j];
    if (part != 0 && part != s.groups[j]) return ~0U;
    if (part != 0) image |= s.copies[j];
    if ((set & s.copies[j]) != 0) image |= s.groups[j];
  }
  return image;
}

// "H(S) - H(T)" or "I(Y;W|Z)", over m digit-named variables: its form,
// false unless some step allows it.
inline bool copy_term_allowed(const std::string& text, const std::vector<RefereeStep>& steps, int m, Form& form) {
  form = zero_form(m);
  if (text.rfind("H(", 0) == 0) {
    const std::size_t minus = text.find(") - H(");
    if (minus == std::string::npos || text.back() != ')') return false;
    const unsigned s = digits_mask(text.substr(2, minus - 2));
    const unsigned t = digits_mask(text.substr(minus + 6, text.size() - minus - 7));
    form[s] += 1;
    form[t] -= 1;
    return s != t &&
           std::any_of(steps.begin(), steps.end(), [&](const RefereeStep& step) { return step_swap(step, s) == t; });
  }
  const std::size_t semicolon = text.find(';');
  const std::size_t bar = text.find('|');
  if (text.rfind("I(", 0) != 0 || semicolon == std::string::npos || bar == std::string::npos) return false;
  const unsigned y = digits_mask(text.substr(2, semicolon - 2));
  const unsigned w = digits_mask(text.substr(semicolon + 1, bar - semicolon - 1));
  const unsigned z = digits_mask(text.substr(bar + 1, text.size() - bar - 2));
  add_i(form, y, w, z);
  for (const RefereeStep& step : steps) {
    unsigned copies = 0;
    for (const unsigned c : step.copies) copies |= c;
    if (z == step.over && y != 0 && (y & ~copies) == 0 && w != 0 && (w & ~(step.pool & ~step.over)) == 0) return true;
  }
  return false;
}

// Whether a certificate with "copy" terms proves sign·E >= 0 over the m
// variables of the extended set (E and the constraints over them).
inline bool copy_proof_holds(const nlohmann::json& certificate, const std::vector<RefereeStep>& steps, int m,
                             const Form& e, std::vector<Constraint> constraints) {
  nlohmann::json plain = certificate;
  for (const auto& term : certificate.at("copy")) {
    Form form;
    if (!copy_term_allowed(term.at(0).get<std::string>(), steps, m, form)) return false;
    plain["constraints"].push_back({constraints.size(), term.at(1)});
    constraints.push_back({form, true});
  }
  return proof_holds(plain, m, e, constraints);
}

// Whether h over the m extended variables meets every symmetry and the
// independence of every step, and is a counterexample to E there.
inline bool copy_counterexample_holds(const nlohmann::json& entropy, const std::vector<RefereeStep>& steps, int m,
                                      const Form& e, const std::vector<Constraint>& constraints) {
  if (entropy.size() != (std::size_t{1} << m)) return false;
  std::vector<mpz_class> h;
  for (const auto& v : entropy) h.push_back(json_number(v));
  for (const RefereeStep& step : steps) {
    for (unsigned set = 0; set < h.size(); ++set) {
      const unsigned image = step_swap(step, set);
      if (image != ~0U && h[set] != h[image]) return false;
    }
    unsigned copies = 0;
    for (const unsigned c : step.copies) copies |= c;
    Form independence = zero_form(m);
    add_i(independence, copies, step.pool & ~step.over, step.over);
    if (value(independence, h) != 0) return false;
  }
  return counterexample_holds(entropy, m, e, constraints, false);
}

// A form over n variables as one over m >= n.
inline Form widened(const Form& f, int m) {
  Form out = zero_form(m);
  std::copy(f.begin(), f.end(), out.begin());
  return out;
}

}  // namespace imset::testing
