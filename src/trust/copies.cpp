/*
 * Places each copy step's new variables and builds copy-term forms over subset masks. The
 * variables are numbered as the n originals followed by each step's new bits, one per group, so
 * pool and extended sum the group counts.
 */
#include "trust/copies.h"

namespace imset::trust {

int CopyQuestion::extended() const {
  int m = n;
  for (const CopyStepSets& s : steps) m += static_cast<int>(s.groups.size());
  return m;
}

ci::Mask CopyQuestion::pool(std::size_t step) const {
  int m = n;
  for (std::size_t s = 0; s < step; ++s) m += static_cast<int>(steps[s].groups.size());
  return (ci::Mask{1} << m) - 1;
}

ci::Mask CopyQuestion::copies(std::size_t step) const {
  const ci::Mask before = pool(step);
  // With pool 0b111 and two groups, ((8 << 2) - 1) & ~7 gives 0b11000, that is, bits 3 and 4.
  return (((before + 1) << steps[step].groups.size()) - 1) & ~before;
}

Form copy_term_form(const CopyTerm& term, int n) {
  Form form(std::size_t{1} << n);
  if (term.kind == CopyTerm::Kind::symmetry) {
    form[term.a] += 1;
    form[term.b] -= 1;
  } else {
    form[term.a | term.c] += 1;
    form[term.b | term.c] += 1;
    form[term.a | term.b | term.c] -= 1;
    form[term.c] -= 1;
  }
  return form;
}

Form lifted(const Form& form, int m) {
  Form out(std::size_t{1} << m);
  // Masks below 2^n keep their coefficients and every new entry is zero.
  std::copy(form.begin(), form.end(), out.begin());
  return out;
}

}  // namespace imset::trust
