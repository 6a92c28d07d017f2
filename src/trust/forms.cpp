/*
 * Builds the elementary Shannon forms over n variables, and adds a multiple of one to a form
 * indexed by subset mask.
 */
#include "trust/forms.h"

namespace imset::trust {

void add_form(Form& f, const ElementaryForm& form, const mpq_class& c) {
  // Adds c·(h(iK) − h(K)), plus c·(h(jK) − h(ijK)) when mutual. For example, i=1, j=2, k=4 gives
  // f[5]+=c, f[4]−=c, f[6]+=c and f[7]−=c.
  f[form.i | form.k] += c;
  f[form.k] -= c;
  if (form.mutual()) {
    f[form.j | form.k] += c;
    f[form.i | form.j | form.k] -= c;
  }
}

std::vector<ElementaryForm> elementary_forms(int n) {
  std::vector<ElementaryForm> forms;
  const ci::Mask all = (ci::Mask{1} << n) - 1;
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      const ci::Mask pair = (ci::Mask{1} << i) | (ci::Mask{1} << j);
      const ci::Mask rest = all & ~pair;
      // K ascending: every submask of the rest, in the order of its value.
      for (ci::Mask k = 0;; k = (k - rest) & rest) {
        forms.push_back({ci::Mask{1} << i, ci::Mask{1} << j, k});
        // The next step after rest wraps to 0, so stop here.
        if (k == rest) break;
      }
    }
  }
  for (int i = 0; i < n; ++i) forms.push_back({ci::Mask{1} << i, 0, all & ~(ci::Mask{1} << i)});
  return forms;
}

}  // namespace imset::trust
