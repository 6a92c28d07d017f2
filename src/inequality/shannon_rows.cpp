#include "inequality/shannon_rows.h"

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

}  // namespace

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
