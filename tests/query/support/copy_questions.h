// Questions with copies of variables that the tests share: the known
// inequalities and their forms built here from the definitions, answering
// a line as imset-query does (the steps written, or searched), and
// checking the answer's JSON with the tests' referee (copy_referee.h).
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "copy_referee.h"
#include "core/copy_answer.h"
#include "core/responder.h"
#include "language/inequality.h"
#include "writers/inequality_report.h"

namespace imset::testing::copies {

namespace referee = imset::testing;
using referee::add_i;
using referee::Form;

inline constexpr unsigned A = 1, B = 2, C = 4, D = 8;

inline const std::string zhang_yeung = "I(a;b) <= 2I(a;b|c) + I(a;b|d) + I(c;d) + I(a;c|b) + I(b;c|a)";
inline const std::string dfz = "2I(a;b) <= 4I(a;b|c) + 3I(a;b|d) + 2I(c;d) + 2I(a;c|b) + I(b;c|a) + I(a;d|b)";

inline Form zhang_yeung_form() {
  Form e = referee::zero_form(4);
  add_i(e, A, B, C, 2);
  add_i(e, A, B, D);
  add_i(e, C, D, 0);
  add_i(e, A, C, B);
  add_i(e, B, C, A);
  add_i(e, A, B, 0, -1);
  return e;
}

inline Form dfz_form() {
  Form e = referee::zero_form(4);
  add_i(e, A, B, C, 4);
  add_i(e, A, B, D, 3);
  add_i(e, C, D, 0, 2);
  add_i(e, A, C, B, 2);
  add_i(e, B, C, A);
  add_i(e, A, D, B);
  add_i(e, A, B, 0, -2);
  return e;
}

inline ci::Variables abcd() { return ci::Variables({"a", "b", "c", "d"}); }

struct Answered {
  language::Inequality inequality;
  core::InequalityFindings findings;
  std::string json_text;
  nlohmann::json json() const { return nlohmann::json::parse(json_text); }
};

inline void answer(Answered& out, const std::string& line) {
  Error error;
  ASSERT_TRUE(language::parse_inequality(line, abcd(), out.inequality, error)) << error.message;
  ASSERT_TRUE(core::answer_inequality(out.inequality, 4, std::nullopt, true, out.findings, error)) << error.message;
  out.json_text = writers::json_inequality("t", 1, out.inequality, abcd(), out.findings, {}).dump();
}

// The answer as the referee sees it: proved with every certificate passing,
// or a counterexample over the extended set passing.
inline void expect_referee(const Answered& a, const Form& e, bool proved,
                           const std::vector<referee::Constraint>& constraints = {}) {
  const nlohmann::json json = a.json();
  ASSERT_EQ(json.at("proved").get<bool>(), proved) << json.dump();
  EXPECT_FALSE(json.at("shannon").get<bool>());
  const int m = static_cast<int>(json.at("variables").size());
  const std::vector<referee::RefereeStep> steps = referee::steps_of(json, 4);
  ASSERT_EQ(steps.size(), json.at("copies").size());
  std::vector<referee::Constraint> wide;
  wide.reserve(constraints.size());
  for (const referee::Constraint& c : constraints) wide.push_back({referee::widened(c.form, m), c.equality});
  if (proved) {
    ASSERT_EQ(json.at("certificates").size(), 1U);
    EXPECT_FALSE(json.contains("counterexample"));
    EXPECT_TRUE(referee::copy_proof_holds(json.at("certificates")[0], steps, m, referee::widened(e, m), wide));
  } else {
    EXPECT_TRUE(referee::copy_counterexample_holds(json.at("counterexample").at("entropy"), steps, m,
                                                   referee::widened(e, m), wide));
  }
}

// The question answered as imset-query --copy-search answers it.
inline void searched(Answered& out, const std::string& line, int depth) {
  Error error;
  ASSERT_TRUE(language::parse_inequality(line, abcd(), out.inequality, error)) << error.message;
  core::AnswerSettings settings;
  settings.copy_search = depth;
  core::Responder responder(settings, [](Error&) -> const rays::RayIndex* { return nullptr; });
  ASSERT_TRUE(responder.prove(out.inequality, abcd(), out.findings, error)) << error.message;
  out.json_text = writers::json_inequality("t", 1, out.inequality, abcd(), out.findings, {}).dump();
}

}  // namespace imset::testing::copies
