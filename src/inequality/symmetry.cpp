/*
 * Finds the renamings of the variables that map a question to itself and turns them into
 * generators. question_of and sparse hold each form as nonzero coefficients ascending by subset.
 * renamed_form renames every subset and sorts again, so a renamed form can be compared entry by
 * entry with an original. preserves requires the form to come back unchanged and each constraint
 * to land on a constraint of its kind, up to a factor. found_symmetries groups variables whose
 * exchange preserves the question, makes an exchange and a cycle per group, and adds the rotation
 * and reflection of the order when these preserve it.
 */
#include "inequality/symmetry.h"

#include <algorithm>
#include <numeric>

namespace imset::inequality {
namespace {

// Renaming reorders the masks, so the result is sorted again to keep the ascending order that
// ratio and preserves compare by. Example: exchanging 0 and 1 maps subset 1 ({0}) to 2 ({1}), so
// that entry moves. A permutation sends distinct subsets to distinct subsets, so no entries need
// merging.
SparseForm renamed_form(const SparseForm& form, const Renaming& renaming) {
  SparseForm out;
  out.reserve(form.size());
  for (const auto& [s, c] : form) out.emplace_back(inequality::renamed(s, renaming), c);
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return out;
}

// c with a = c·b, none if the two are not proportional.
std::optional<mpq_class> ratio(const SparseForm& a, const SparseForm& b) {
  // Both forms must be ascending by subset, since entries are paired by position. c comes from the
  // first pair; sparse forms hold no zero coefficient, so the division has a nonzero divisor.
  // Example: a = {(3, 2), (5, −4)} and b = {(3, 1), (5, −2)} give c = 2. Two empty forms count as
  // proportional with factor 1.
  if (a.size() != b.size()) return std::nullopt;
  if (a.empty()) return mpq_class(1);
  const mpq_class c = a.front().second / b.front().second;
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (a[k].first != b[k].first || a[k].second != c * b[k].second) return std::nullopt;
  }
  return c;
}

Renaming identity(int n) {
  Renaming r(static_cast<std::size_t>(n));
  std::iota(r.begin(), r.end(), 0);
  return r;
}

// A transposition: a goes to b and b to a, every other variable to itself.
Renaming exchange(int n, int a, int b) {
  Renaming r = identity(n);
  std::swap(r[static_cast<std::size_t>(a)], r[static_cast<std::size_t>(b)]);
  return r;
}

}  // namespace

// Walks the set bit by bit, v being the variable of the lowest bit left, until no bit is left;
// member v goes to renaming[v]. Example: set 0b101 under {2, 0, 1} sends 0 to bit 2 and 2 to bit
// 1, giving 0b110.
ci::Mask renamed(ci::Mask set, const Renaming& renaming) {
  ci::Mask out = 0;
  for (int v = 0; set != 0; ++v, set >>= 1) {
    if ((set & 1U) != 0) out |= ci::Mask{1} << renaming[static_cast<std::size_t>(v)];
  }
  return out;
}

// Indices are visited in increasing order, so the result is ascending by subset, as SparseForm
// requires.
SparseForm sparse(const trust::Form& form) {
  SparseForm out;
  for (std::size_t s = 0; s < form.size(); ++s) {
    if (form[s] != 0) out.emplace_back(static_cast<ci::Mask>(s), form[s]);
  }
  return out;
}

Question question_of(int n, const trust::Form& form, std::span<const trust::Given> given) {
  Question q{n, sparse(form), {}, {}};
  for (const trust::Given& g : given) {
    q.given.push_back(sparse(g.form));
    q.equality.push_back(g.equality);
  }
  return q;
}

// The first constraint of the same kind that is proportional wins. An inequality needs c > 0,
// because a negative factor would reverse its direction. An equality takes any factor, which
// cannot be zero since the image's coefficients are nonzero.
std::optional<std::pair<std::size_t, mpq_class>> matching_given(const Question& question, const SparseForm& image,
                                                                bool equality) {
  for (std::size_t k = 0; k < question.given.size(); ++k) {
    if (question.equality[k] != equality) continue;
    const std::optional<mpq_class> c = ratio(image, question.given[k]);
    if (c && (equality || *c > 0)) return std::make_pair(k, *c);
  }
  return std::nullopt;
}

bool preserves(const Question& question, const Renaming& renaming) {
  // The form must map to exactly itself (factor 1); the constraints, by contrast, may map onto any
  // constraint of their kind.
  if (renamed_form(question.form, renaming) != question.form) return false;
  for (std::size_t k = 0; k < question.given.size(); ++k) {
    if (!matching_given(question, renamed_form(question.given[k], renaming), question.equality[k])) return false;
  }
  return true;
}

// The exchange of a class's first two members and a cycle through all of them generate every
// renaming within the class. Example: the class {1, 3, 4} gives (1 3) and 1→3→4→1. A class of two
// gets only the exchange, since its cycle would be the same renaming; a class of one gets nothing.
std::vector<Renaming> group_generators(int n, std::span<const ci::Mask> groups) {
  std::vector<Renaming> out;
  for (const ci::Mask group : groups) {
    std::vector<int> members;
    for (int v = 0; v < n; ++v) {
      if ((group >> v & 1U) != 0) members.push_back(v);
    }
    if (members.size() < 2) continue;
    out.push_back(exchange(n, members[0], members[1]));
    if (members.size() < 3) continue;
    Renaming cycle = identity(n);
    for (std::size_t k = 0; k < members.size(); ++k) {
      cycle[static_cast<std::size_t>(members[k])] = members[(k + 1) % members.size()];
    }
    out.push_back(std::move(cycle));
  }
  return out;
}

std::vector<Renaming> found_symmetries(const Question& question) {
  const int n = question.n;
  // Exchanges that preserve the question make classes: (a b) and (b c)
  // give (a c) = (a b)(b c)(a b).
  std::vector<ci::Mask> classes;
  // placed keeps each variable in one class: a variable joined to an earlier class is never the
  // start of a new one.
  std::vector<char> placed(static_cast<std::size_t>(n), 0);
  for (int a = 0; a < n; ++a) {
    if (placed[static_cast<std::size_t>(a)] != 0) continue;
    ci::Mask c = ci::Mask{1} << a;
    for (int b = a + 1; b < n; ++b) {
      if (placed[static_cast<std::size_t>(b)] == 0 && preserves(question, exchange(n, a, b))) {
        c |= ci::Mask{1} << b;
        placed[static_cast<std::size_t>(b)] = 1;
      }
    }
    classes.push_back(c);
  }
  std::vector<Renaming> out = group_generators(n, classes);
  // With a single class, its generators already give every renaming, so rotation and reflection
  // are tried only when there are several classes. Example for n = 4: rotation {1, 2, 3, 0},
  // reflection {3, 2, 1, 0}.
  if (n >= 3 && classes.size() > 1) {
    Renaming rotation(static_cast<std::size_t>(n));
    Renaming reflection(static_cast<std::size_t>(n));
    for (int v = 0; v < n; ++v) {
      rotation[static_cast<std::size_t>(v)] = (v + 1) % n;
      reflection[static_cast<std::size_t>(v)] = n - 1 - v;
    }
    if (preserves(question, rotation)) out.push_back(std::move(rotation));
    if (preserves(question, reflection)) out.push_back(std::move(reflection));
  }
  return out;
}

// Starts a cycle at each variable not yet seen and not fixed, then follows the renaming until it
// reaches a seen variable, writing names separated by blanks. Fixed points are left out. Example:
// {1, 0, 2} with names a b c gives "(a b)".
std::string cycles_text(const Renaming& renaming, const ci::Variables& variables) {
  std::string text;
  std::vector<char> seen(renaming.size(), 0);
  for (std::size_t v = 0; v < renaming.size(); ++v) {
    if (seen[v] != 0 || renaming[v] == static_cast<int>(v)) continue;
    text += "(";
    for (std::size_t w = v; seen[w] == 0; w = static_cast<std::size_t>(renaming[w])) {
      seen[w] = 1;
      text.append(w == v ? "" : " ").append(variables.name(static_cast<int>(w)));
    }
    text += ")";
  }
  return text.empty() ? "()" : text;
}

}  // namespace imset::inequality
