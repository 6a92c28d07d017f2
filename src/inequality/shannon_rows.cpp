#include "inequality/shannon_rows.h"

#include <algorithm>
#include <tuple>

namespace imset::inequality {

namespace {

// The subsets the form or a constraint gives a coefficient.
std::vector<ci::Mask> named_subsets(const trust::Form& form, std::span<const trust::Given> given) {
  std::vector<char> named(form.size(), 0);
  const auto name = [&](const trust::Form& f) {
    for (std::size_t s = 0; s < f.size(); ++s) named[s] = named[s] != 0 || f[s] != 0 ? 1 : 0;
  };
  name(form);
  for (const trust::Given& g : given) name(g.form);
  std::vector<ci::Mask> support;
  for (std::size_t s = 0; s < named.size(); ++s) {
    if (named[s] != 0) support.push_back(static_cast<ci::Mask>(s));
  }
  return support;
}

// Every S with A ⊆ S ⊆ B for two named subsets A ⊆ B.
void mark_between(const std::vector<ci::Mask>& support, std::vector<char>& in) {
  for (const ci::Mask a : support) {
    for (const ci::Mask b : support) {
      if ((a & b) != a) continue;
      const ci::Mask free = b & ~a;
      for (ci::Mask extra = free;; extra = (extra - 1) & free) {
        in[a | extra] = 1;
        if (extra == 0) break;
      }
    }
  }
}

// Chains up to the whole set: the variables no named subset holds first
// (a conditional entropy H(x|Y) splits into I(x;z|Y...) along such a
// chain), then the rest, each in index order.
void mark_chains(int n, const std::vector<ci::Mask>& support, std::vector<char>& in) {
  const ci::Mask all = (ci::Mask{1} << n) - 1;
  ci::Mask named_variables = 0;
  for (const ci::Mask a : support) named_variables |= a;
  for (const ci::Mask a : support) {
    ci::Mask up = a;
    for (const ci::Mask part : {all & ~named_variables, named_variables}) {
      for (int v = 0; v < n; ++v) {
        if ((part >> v & 1U) == 0) continue;
        up |= ci::Mask{1} << v;
        in[up] = 1;
      }
    }
  }
}

// The variables of m, in index order.
std::vector<ci::Mask> variables_of(ci::Mask m) {
  std::vector<ci::Mask> out;
  for (; m != 0; m &= m - 1) out.push_back(m & (~m + 1));
  return out;
}

// I(A∖P; B∖P | P), P = A ∩ B, split by the chain rule: I(x;y|P X_<x Y_<y).
void add_split(ci::Mask a, ci::Mask b, std::vector<trust::ElementaryForm>& out) {
  const ci::Mask p = a & b;
  const std::vector<ci::Mask> xs = variables_of(a & ~p);
  const std::vector<ci::Mask> ys = variables_of(b & ~p);
  ci::Mask before_x = 0;
  for (const ci::Mask x : xs) {
    ci::Mask before_y = 0;
    for (const ci::Mask y : ys) {
      out.push_back({std::min(x, y), std::max(x, y), p | before_x | before_y});
      before_y |= y;
    }
    before_x |= x;
  }
}

// Each form once, in a fixed order.
std::vector<trust::ElementaryForm> once_each(std::vector<trust::ElementaryForm> forms) {
  const auto key = [](const trust::ElementaryForm& f) { return std::tie(f.i, f.j, f.k); };
  std::sort(forms.begin(), forms.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
  forms.erase(std::unique(forms.begin(), forms.end()), forms.end());
  return forms;
}

// Splits are looked for among pairs of named subsets: past this many, the
// pairs alone would cost more than the LPs they might spare.
constexpr std::size_t most_named_for_splits = 1024;

}  // namespace

std::vector<trust::ElementaryForm> chain_rule_forms(int n, const trust::Form& form,
                                                    std::span<const trust::Given> given) {
  const std::vector<ci::Mask> support = named_subsets(form, given);
  if (support.size() > most_named_for_splits) return {};
  std::vector<char> named(std::size_t{1} << n, 0);
  for (const ci::Mask s : support) named[s] = 1;
  std::vector<trust::ElementaryForm> out;
  for (const ci::Mask a : support) {
    for (const ci::Mask b : support) {
      const ci::Mask p = a & b;
      if (a < b && p != a && p != b && named[a | b] != 0 && (p == 0 || named[p] != 0)) add_split(a, b, out);
    }
  }
  return once_each(std::move(out));
}

std::vector<ci::Mask> rows_of(int n, const std::vector<trust::ElementaryForm>& forms) {
  std::vector<char> in(std::size_t{1} << n, 0);
  for (const trust::ElementaryForm& f : forms) {
    in[f.k] = in[f.i | f.k] = in[f.j | f.k] = in[f.i | f.j | f.k] = 1;  // in[0] is not read
  }
  in[(std::size_t{1} << n) - 1] = 1;
  std::vector<ci::Mask> rows;
  for (std::size_t s = 1; s < in.size(); ++s) {
    if (in[s] != 0) rows.push_back(static_cast<ci::Mask>(s));
  }
  return rows;
}

std::vector<trust::ElementaryForm> ordered_chain_forms(int n, const trust::Form& form,
                                                       std::span<const trust::Given> given) {
  const std::vector<ci::Mask> support = named_subsets(form, given);
  if (support.size() > most_named_for_splits) return {};
  const ci::Mask all = (ci::Mask{1} << n) - 1;
  std::vector<trust::ElementaryForm> out;
  for (int v = 0; v < n; ++v) {
    const ci::Mask bit = ci::Mask{1} << v;
    std::vector<ci::Mask> below;  // the sets T = S ∩ before v of named S ∋ v
    for (const ci::Mask s : support) {
      const ci::Mask t = s & (bit - 1);
      if ((s & bit) != 0 && std::find(below.begin(), below.end(), t) == below.end()) below.push_back(t);
    }
    std::vector<ci::Mask> above = below;
    above.push_back(all & ~bit);
    for (const ci::Mask t : below) {
      for (const ci::Mask u : above) {
        if ((t & u) == t && t != u) add_split(t | bit, u, out);
      }
    }
    out.push_back({bit, 0, all & ~bit});
  }
  return once_each(std::move(out));
}

std::vector<ci::Mask> proof_rows(int n, const trust::Form& form, std::span<const trust::Given> given) {
  const ci::Mask all = (ci::Mask{1} << n) - 1;
  const std::vector<ci::Mask> support = named_subsets(form, given);
  std::vector<char> in(std::size_t{1} << n, 0);
  mark_between(support, in);
  mark_chains(n, support, in);
  for (int v = 0; v < n; ++v) in[all & ~(ci::Mask{1} << v)] = 1;
  in[all] = 1;
  std::vector<ci::Mask> rows;
  for (std::size_t s = 1; s < in.size(); ++s) {
    if (in[s] != 0) rows.push_back(static_cast<ci::Mask>(s));
  }
  return rows;
}

}  // namespace imset::inequality
