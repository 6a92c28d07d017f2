// Seeded random information inequalities over 3 to 6 variables, answered
// by the program's parser and engine and decided again by an exact LP set
// up here from the definitions (GLPK's rational simplex over the entropy
// vectors h with every elementary form >= 0, h(N) <= 1, minimising E):
// Shannon-type exactly when that minimum is 0. Every proof and
// counterexample also passes the tests' referee.
#include <glpk.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "core/inequality_answer.h"
#include "language/inequality.h"
#include "support/referee.h"
#include "writers/inequality_report.h"

namespace {

using namespace imset;
namespace referee = imset::testing;

// min E(h) over the polymatroids meeting the constraints with h(N) <= 1.
double exact_minimum(int n, const referee::Form& e, const std::vector<referee::Constraint>& constraints) {
  const int subsets = 1 << n;
  glp_prob* lp = glp_create_prob();
  glp_set_obj_dir(lp, GLP_MIN);
  glp_add_cols(lp, subsets - 1);  // column S is h(S), S = 1 .. 2^n − 1
  for (int s = 1; s < subsets; ++s) {
    glp_set_col_bnds(lp, s, GLP_FR, 0, 0);
    glp_set_obj_coef(lp, s, e[static_cast<std::size_t>(s)].get_d());
  }
  const auto add_row = [&](const referee::Form& f, int type, double bound) {
    const int row = glp_add_rows(lp, 1);
    std::vector<int> index{0};
    std::vector<double> value{0};
    for (int s = 1; s < subsets; ++s) {
      if (f[static_cast<std::size_t>(s)] != 0) {
        index.push_back(s);
        value.push_back(f[static_cast<std::size_t>(s)].get_d());
      }
    }
    glp_set_mat_row(lp, row, static_cast<int>(index.size()) - 1, index.data(), value.data());
    glp_set_row_bnds(lp, row, type, bound, bound);
  };
  const unsigned all = static_cast<unsigned>(subsets - 1);
  for (unsigned a = 1; a <= all; a <<= 1) {
    referee::Form f = referee::zero_form(n);
    referee::add_h(f, a, all & ~a);
    add_row(f, GLP_LO, 0);
    for (unsigned b = a << 1; b <= all; b <<= 1) {
      for (unsigned k = 0; k <= all; ++k) {
        if ((k & (a | b)) != 0) continue;
        referee::Form g = referee::zero_form(n);
        referee::add_i(g, a, b, k);
        add_row(g, GLP_LO, 0);
      }
    }
  }
  for (const referee::Constraint& c : constraints) add_row(c.form, c.equality ? GLP_FX : GLP_LO, 0);
  referee::Form top = referee::zero_form(n);
  top[all] = 1;
  add_row(top, GLP_UP, 1);
  glp_smcp parameters;
  glp_init_smcp(&parameters);
  parameters.msg_lev = GLP_MSG_OFF;
  glp_simplex(lp, &parameters);
  glp_exact(lp, &parameters);
  EXPECT_EQ(glp_get_status(lp), GLP_OPT);
  const double minimum = glp_get_obj_val(lp);
  glp_delete_prob(lp);
  return minimum;
}

struct Drawn {
  std::string text;
  referee::Form form;
};

std::string digits(unsigned set) {
  std::string text;
  for (int v = 0; set != 0; ++v, set >>= 1) {
    if ((set & 1) != 0) text += static_cast<char>('0' + v);
  }
  return text;
}

// Random terms, written as text and added to a form by the referee's own
// definitions.
Drawn random_expression(int n, int terms, std::mt19937& random) {
  Drawn d{"", referee::zero_form(n)};
  for (int t = 0; t < terms; ++t) {
    const auto [mutual, x, y, z] = referee::random_term(n, random);
    const int c = static_cast<int>(random() % 6) - 2;
    const int coefficient = c >= 0 ? c + 1 : c;
    // Appended piece by piece: GCC 12 at -O3 warns falsely about
    // "x" + std::string (-Wrestrict, GCC bug 105329).
    d.text.append(coefficient < 0 ? " - " : " + ").append(std::to_string(std::abs(coefficient)));
    d.text.append(mutual ? "I(" : "H(").append(digits(x));
    if (mutual) d.text.append(";").append(digits(y));
    if (z != 0) d.text.append("|").append(digits(z));
    d.text.append(")");
    if (mutual) {
      referee::add_i(d.form, x, y, z, coefficient);
    } else {
      referee::add_h(d.form, x, z, coefficient);
    }
  }
  // " + 2I(..) - H(..)" becomes "2I(..) - H(..)", " - 2I(..)" "-2I(..)".
  std::string text = d.text[1] == '-' ? "-" : "";
  d.text = text.append(d.text.substr(3));
  return d;
}

TEST(InequalityAgainstExactLp, RandomQuestionsOverThreeToSixVariables) {
  std::mt19937 random(1998);
  int shannon = 0;
  int not_shannon = 0;
  for (int n = 3; n <= 6; ++n) {
    for (int q = 0; q < 100; ++q) {
      Drawn e = random_expression(n, 3, random);
      std::string line = e.text + " >= 0 + 0 H(" + digits((1U << n) - 1) + ")";
      std::vector<referee::Constraint> constraints;
      if (q % 3 == 0) {
        Drawn g = random_expression(n, 1, random);
        line += " given " + g.text + " = 0";
        constraints.push_back({g.form, true});
      }
      SCOPED_TRACE(line);
      language::Inequality inequality;
      Error error;
      ASSERT_TRUE(language::parse_inequality(line, ci::Variables(), inequality, error)) << error.message;
      core::InequalityFindings findings;
      ASSERT_TRUE(core::answer_inequality(inequality, n, std::nullopt, true, findings, error)) << error.message;
      const auto json = nlohmann::json::parse(
          writers::json_inequality("t", 1, inequality, ci::Variables::digits(n), findings, {}).dump());
      const bool exact_shannon = exact_minimum(n, e.form, constraints) > -1e-9;
      ASSERT_EQ(findings.shannon, exact_shannon);
      (exact_shannon ? shannon : not_shannon)++;
      for (const auto& certificate : json.at("certificates")) {
        EXPECT_TRUE(referee::proof_holds(certificate, n, e.form, constraints)) << certificate.dump();
      }
      if (!exact_shannon) {
        EXPECT_TRUE(
            referee::counterexample_holds(json.at("counterexample").at("entropy"), n, e.form, constraints, false));
      }
    }
  }
  // Both answers must have been tried, or the comparison says little.
  EXPECT_GT(shannon, 40);
  EXPECT_GT(not_shannon, 40);
  std::printf("%d Shannon-type, %d not\n", shannon, not_shannon);
}

}  // namespace
