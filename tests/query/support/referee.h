// The tests' own exact checker of information-inequality answers, written
// apart from the program's: forms are built here from the definitions of
// H and I, a proof is read from the names its JSON gives its terms, and a
// counterexample is checked by submodularity and monotonicity on every
// pair of subsets rather than by elementary forms.
#pragma once

#include <gmpxx.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace imset::testing {

using Form = std::vector<mpq_class>;  // the coefficient of h(S) at index S

struct Constraint {
  Form form;
  bool equality;
};

inline Form zero_form(int n) { return Form(std::size_t{1} << n); }

// c·H(X|Y) and c·I(X;Y|Z) added to f.
inline void add_h(Form& f, unsigned x, unsigned y, const mpq_class& c = 1) {
  f[x | y] += c;
  f[y] -= c;
}
inline void add_i(Form& f, unsigned x, unsigned y, unsigned z, const mpq_class& c = 1) {
  f[x | z] += c;
  f[y | z] += c;
  f[x | y | z] -= c;
  f[z] -= c;
}

// A random I(X;Y|Z) (mutual) or H(X|Z) over n variables, X (and Y) not
// empty; each variable falls in X, Y, Z or none.
struct RandomTerm {
  bool mutual = false;
  unsigned x = 0;
  unsigned y = 0;
  unsigned z = 0;
};

template <typename Random>
RandomTerm random_term(int n, Random& random) {
  RandomTerm t;
  t.mutual = random() % 2 == 0;
  while (t.x == 0 || (t.mutual && t.y == 0)) {
    t.x = t.y = t.z = 0;
    for (int v = 0; v < n; ++v) {
      const unsigned place = random() % 4;
      if (place == 0) t.x |= 1U << v;
      if (place == 1 && t.mutual) t.y |= 1U << v;
      if (place == 2) t.z |= 1U << v;
    }
  }
  return t;
}

inline unsigned digits_mask(const std::string& digits) {
  unsigned mask = 0;
  for (const char c : digits) mask |= 1U << (c - '0');
  return mask;
}

// The form a proof's term names, "I(0;1|23)" or "H(0|123)"; false if it is
// not an elementary form over n variables.
inline bool elementary_named(const std::string& name, int n, Form& form) {
  const unsigned all = (1U << n) - 1;
  form = zero_form(n);
  if (name.size() < 4 || name.back() != ')' || name[1] != '(') return false;
  const std::string inside = name.substr(2, name.size() - 3);
  const std::size_t bar = inside.find('|');
  const std::string sides = inside.substr(0, bar);
  const unsigned given = bar == std::string::npos ? 0 : digits_mask(inside.substr(bar + 1));
  if (name[0] == 'H') {
    const unsigned x = digits_mask(sides);
    if (__builtin_popcount(x) != 1 || given != (all & ~x)) return false;
    add_h(form, x, given);
    return true;
  }
  const std::size_t semicolon = sides.find(';');
  if (name[0] != 'I' || semicolon == std::string::npos) return false;
  const unsigned x = digits_mask(sides.substr(0, semicolon));
  const unsigned y = digits_mask(sides.substr(semicolon + 1));
  if (__builtin_popcount(x) != 1 || __builtin_popcount(y) != 1 || x == y || ((x | y) & given) != 0) return false;
  if (((x | y | given) & ~all) != 0) return false;
  add_i(form, x, y, given);
  return true;
}

inline mpz_class json_number(const nlohmann::json& value) {
  return value.is_string() ? mpz_class(value.get<std::string>()) : mpz_class(value.get<long>());
}

// Whether `certificate` proves sign·E >= 0 under the constraints.
inline bool proof_holds(const nlohmann::json& certificate, int n, const Form& e,
                        const std::vector<Constraint>& constraints) {
  const mpz_class k = json_number(certificate.at("scale"));
  const long sign = certificate.at("sign").get<long>();
  if (k < 1 || (sign != 1 && sign != -1)) return false;
  Form rest = zero_form(n);
  for (std::size_t s = 0; s < rest.size(); ++s) rest[s] = e[s] * k * sign;
  for (const auto& term : certificate.at("elementary")) {
    Form form;
    const mpz_class z = json_number(term.at(1));
    if (!elementary_named(term.at(0).get<std::string>(), n, form) || z < 0) return false;
    for (std::size_t s = 0; s < rest.size(); ++s) rest[s] -= form[s] * z;
  }
  for (const auto& term : certificate.at("constraints")) {
    const auto i = term.at(0).get<std::size_t>();
    const mpz_class mu = json_number(term.at(1));
    if (i >= constraints.size() || (!constraints[i].equality && mu < 0)) return false;
    for (std::size_t s = 0; s < rest.size(); ++s) rest[s] -= constraints[i].form[s] * mu;
  }
  return std::all_of(rest.begin(), rest.end(), [](const mpq_class& v) { return v == 0; });
}

inline mpq_class value(const Form& f, const std::vector<mpz_class>& h) {
  mpq_class sum = 0;
  for (std::size_t s = 0; s < f.size(); ++s) sum += f[s] * h[s];
  return sum;
}

// Whether h is a polymatroid meeting the constraints at which E is
// negative (or, for an equality, nonzero).
inline bool counterexample_holds(const nlohmann::json& entropy, int n, const Form& e,
                                 const std::vector<Constraint>& constraints, bool equality) {
  const std::size_t subsets = std::size_t{1} << n;
  if (entropy.size() != subsets) return false;
  std::vector<mpz_class> h;
  for (const auto& v : entropy) h.push_back(json_number(v));
  if (h[0] != 0) return false;
  for (std::size_t a = 0; a < subsets; ++a) {
    for (std::size_t b = 0; b < subsets; ++b) {
      if (h[a] + h[b] < h[a | b] + h[a & b]) return false;
      if ((a & b) == a && h[a] > h[b]) return false;
    }
  }
  for (const Constraint& c : constraints) {
    const mpq_class v = value(c.form, h);
    if (c.equality ? v != 0 : v < 0) return false;
  }
  const mpq_class at = value(e, h);
  return equality ? at != 0 : at < 0;
}

}  // namespace imset::testing
