// Linear information inequalities as a query line writes them:
//
//   I(0;1) <= H(0)
//   2I(C;D) <= I(A;B) + I(A;CD) + 3 I(C;D|A) + I(C;D|B)
//   I(0;2) <= I(0;1) given 0 -> 1 -> 2
//   I(smoke; cancer | genes) = 0 given smoke _||_ cancer | genes and H(tar) >= 1/2 H(genes)
//
// Terms are H(X), H(X|Y), I(X;Y) and I(X;Y|Z) with integer or fraction
// coefficients ("2I(0;1)", "2*I(0;1)", "1/2 H(0)"), joined by + and -; a
// lone 0 is the empty sum. A set is a run of one-character names
// ("I(0;12|3)", "H(AB|C)") or names separated by commas ("I(smoke; tar,
// cancer | genes)"). After the word "given", constraints joined by "and":
// (in)equalities of the same kind, statements in either form, or Markov
// chains X -> Y -> Z.
//
// Each relation is oriented as a form the question asks to be nonnegative:
// L >= R and L = R give L - R, L <= R gives R - L.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ci/statement.h"
#include "ci/variables.h"
#include "language/copy_steps.h"
#include "status/error.h"

namespace imset::language {

// The largest numerator or denominator a coefficient may have.
inline constexpr std::int64_t max_coefficient = 1'000'000'000;

// numerator / denominator, the denominator positive.
struct Fraction {
  std::int64_t numerator = 0;
  std::int64_t denominator = 1;
  bool operator==(const Fraction&) const = default;
};

// coefficient · H(x | z) when y is empty, coefficient · I(x ; y | z) otherwise.
struct InformationTerm {
  Fraction coefficient;
  ci::Mask x = 0;
  ci::Mask y = 0;
  ci::Mask z = 0;
  bool mutual() const { return y != 0; }
  bool operator==(const InformationTerm&) const = default;
};

// A linear information expression: the sum of its terms.
using Expression = std::vector<InformationTerm>;

// A relation or constraint as written, oriented: `form` >= 0, or = 0 when
// `equality`.
struct OrientedForm {
  Expression form;
  bool equality = false;
  std::string text;  // as written, blanks at either end trimmed
};

struct Inequality {
  OrientedForm asked;
  std::vector<OrientedForm> given;  // in the order written
  ci::Mask named = 0;               // every variable a term, constraint or symmetric group names
  std::vector<CopyStep> copies;     // after "with": copies of variables (copy_steps.h)
  // A symmetry asserted ("symmetric: 012; 34", symmetry_clause.h): groups
  // of interchangeable variables, where the clause stands (1-based column)
  // and its groups as written.
  std::vector<ci::Mask> symmetric;
  std::size_t symmetric_column = 0;
  std::string symmetric_text;
};

// Whether a query line (comment removed) asks an information inequality:
// it holds a relation (=, <=, >=, ≤, ≥) or an H( or I( term.
bool is_inequality_line(std::string_view line);

// The inequality a line writes, in the names of `variables`; false with its
// first fault, the column counted within the whole line.
bool parse_inequality(std::string_view whole, const ci::Variables& variables, Inequality& inequality, Error& error);

// The number of variables: as many as declared, or else the highest digit
// named + 1 (at least 1).
int variable_count(const Inequality& inequality, const ci::Variables& variables);

// The question as written: the relation, then " given " and the
// constraints joined by " and ", then the copy steps, then " symmetric: "
// and the groups.
std::string inequality_text(const Inequality& inequality);

// "H(0|1)" or "I(0;1|23)", without its coefficient.
std::string measure_text(const InformationTerm& term, const ci::Variables& variables);

}  // namespace imset::language
