// Information inequalities: seeded random Shannon-type and non-Shannon-type
// inequalities at 6, 8, 10 and 12 variables, Han's inequality
// Σ_i H(all but i) >= (n−1)·H(all) at 8, 10 and 12 (14 and 16 with
// --large), Shearer's cyclic family Σ_i H(i, i+1) >= 2·H(all) at 6 to
// 12, Shearer's lemma on random covers at 8, 10 and 12 (16 with --large),
// questions only the whole LP answers at 8, 10 and 12 (Shannon-type or not) and the
// conditional Ingleton inequality over 12 variables, each decided by the LP and read back exactly (its proof
// or counterexample checked), the proof's minimising timed apart, the proof's size as printed (terms, an orbit sum
// counting one; elementary forms expanded; the common scale's digits), and, given GLPK's own program, the same
// unreduced LP solved by it as a process of its own in the same run, interleaved run by run:
//
//   inequality_bench [--runs N] [--skip-12] [--large] [--glpsol PATH [--glpsol-limit S] [--query-program PATH]]
//
// glpsol is stopped after S seconds (default 600, its --tmlim); a time
// at that limit means it had not finished.
//
// Goals: n = 6 whole program (imset-query -q -e) at most 2 times one
// glpsol; n = 8 at most 1 time glpsol; n = 10 at most 0.5 s; Han's
// inequality at most 1 s at n = 12 and 5 s at n = 16, in at most
// n(n−1)/2 terms with a scale of at most 10^6; the conditional Ingleton
// inequality at most 10 s; a twelve-variable question that needs the whole
// LP at most 10 s; peak memory below 2 GB. Markdown tables end the output,
// the last the whole LP started from CLP's basis against GLPK alone.
#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "core/inequality_answer.h"
#include "inequality/elimination.h"
#include "inequality/shannon.h"
#include "language/inequality.h"
#include "measure.h"

namespace {

using namespace imset;
using namespace imset::bench;

// Variables are digits up to ten, letters a, b, ... past that.
char name_of(int v, int n) { return static_cast<char>((n <= 10 ? '0' : 'a') + v); }

ci::Variables variables_for(int n) {
  if (n <= 10) return ci::Variables();
  std::vector<std::string> names;
  for (int v = 0; v < n; ++v) names.emplace_back(1, name_of(v, n));
  return ci::Variables(std::move(names));
}

std::string names_of(int n) {
  std::string text;
  for (int v = 0; v < n; ++v) text.append(v == 0 ? "" : " ").append(1, name_of(v, n));
  return text;
}

std::string digits_of(ci::Mask set, int n) {
  std::string text;
  for (int v = 0; set != 0; ++v, set >>= 1) {
    if ((set & 1) != 0) text += name_of(v, n);
  }
  return text;
}

// A random I(X;Y|Z) over n variables, X and Y nonempty and disjoint.
std::string random_term(int n, std::mt19937& random) {
  ci::Mask x = 0;
  ci::Mask y = 0;
  ci::Mask z = 0;
  while (x == 0 || y == 0) {
    x = y = z = 0;
    for (int v = 0; v < n; ++v) {
      const unsigned place = random() % 4;
      (place == 0 ? x : place == 1 ? y : place == 2 ? z : x) |= place == 3 ? 0 : ci::Mask{1} << v;
    }
  }
  // Appended piece by piece: GCC 12 at -O3 warns falsely about
  // "x" + std::string (-Wrestrict, GCC bug 105329).
  std::string text = "I(";
  text.append(digits_of(x, n)).append(";").append(digits_of(y, n));
  if (z != 0) text.append("|").append(digits_of(z, n));
  return text.append(")");
}

// Σ c·I(...) >= one I(...) times a factor: Shannon-type with factor 0, most
// often not with a factor above the sum's reach. Every variable is named.
std::string random_inequality(int n, int factor, std::mt19937& random) {
  std::string text = std::to_string(1 + random() % 3);
  text.append(" ").append(random_term(n, random));
  for (int k = 0; k < 4; ++k) {
    text.append(" + ").append(std::to_string(1 + random() % 3)).append(" ").append(random_term(n, random));
  }
  text.append(" + 0 H(").append(digits_of((ci::Mask{1} << n) - 1, n)).append(") >= ");
  if (factor == 0) return text.append("0");
  return text.append(std::to_string(factor)).append(" ").append(random_term(n, random));
}

// Han's inequality over n variables.
std::string han(int n) {
  const ci::Mask all = (ci::Mask{1} << n) - 1;
  std::string text;
  for (int i = 0; i < n; ++i) {
    text.append(i == 0 ? "H(" : " + H(").append(digits_of(all & ~(ci::Mask{1} << i), n)).append(")");
  }
  return text.append(" >= ").append(std::to_string(n - 1)).append(" H(").append(digits_of(all, n)).append(")");
}

// Shearer's cyclic family: consecutive pairs cover each variable twice.
std::string shearer(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) {
    const ci::Mask pair = (ci::Mask{1} << i) | (ci::Mask{1} << ((i + 1) % n));
    text.append(i == 0 ? "H(" : " + H(").append(digits_of(pair, n)).append(")");
  }
  return text.append(" >= 2 H(").append(digits_of((ci::Mask{1} << n) - 1, n)).append(")");
}

// Shearer's lemma on a random cover: six or more sets, each variable in at
// least two, Σ H(A_i) >= k·H(all) with k the least cover: Shannon-type, in
// entropies, and seldom symmetric.
std::string random_cover(int n, std::mt19937& random) {
  std::vector<ci::Mask> sets;
  std::vector<int> cover(static_cast<std::size_t>(n), 0);
  while (sets.size() < 6 || *std::min_element(cover.begin(), cover.end()) < 2) {
    ci::Mask a = 0;
    while (std::popcount(a) < 2) a = static_cast<ci::Mask>(random()) & ((ci::Mask{1} << n) - 1);
    sets.push_back(a);
    for (int v = 0; v < n; ++v) cover[static_cast<std::size_t>(v)] += static_cast<int>(a >> v & 1U);
  }
  std::string text;
  for (const ci::Mask a : sets) text.append(text.empty() ? "H(" : " + H(").append(digits_of(a, n)).append(")");
  const int k = *std::min_element(cover.begin(), cover.end());
  return text.append(" >= ")
      .append(std::to_string(k))
      .append(" H(")
      .append(digits_of((ci::Mask{1} << n) - 1, n))
      .append(")");
}

// A question only the whole LP answers: 25·n random forms I(i;j|K) with
// multipliers 1 to 3, written out in entropies, so that neither the chain
// rule's splits nor rows near the question's own prove it (Shannon-type).
// With `ingleton`, Ingleton's expression over the first four variables
// among them and every form keeping a variable outside those four: false
// (a polymatroid on the four, the rest carrying nothing, breaks it), and no
// uniform matroid refutes it.
std::string whole_lp_question(int n, bool ingleton, std::mt19937& random) {
  std::vector<long> coefficient(std::size_t{1} << n, 0);
  const auto add_i = [&](ci::Mask i, ci::Mask j, ci::Mask k, long c) {
    coefficient[i | k] += c;
    coefficient[j | k] += c;
    coefficient[i | j | k] -= c;
    coefficient[k] -= c;
  };
  if (ingleton) {
    add_i(1, 2, 4, 1);
    add_i(1, 2, 8, 1);
    add_i(4, 8, 0, 1);
    add_i(1, 2, 0, -1);
  }
  for (int t = 0; t < 25 * n; ++t) {
    unsigned i = 0;
    unsigned j = 0;
    while (i == j || (ingleton && i < 4 && j < 4)) {
      i = random() % static_cast<unsigned>(n);
      j = random() % static_cast<unsigned>(n);
    }
    ci::Mask k = 0;
    for (int v = 0; v < n; ++v) {
      if (v != static_cast<int>(i) && v != static_cast<int>(j) && random() % 2 == 0) k |= ci::Mask{1} << v;
    }
    add_i(ci::Mask{1} << i, ci::Mask{1} << j, k, 1 + static_cast<long>(random() % 3));
  }
  std::string text;
  for (std::size_t s = 1; s < coefficient.size(); ++s) {
    const long c = coefficient[s];
    if (c == 0) continue;
    text.append(text.empty() ? (c < 0 ? "-" : "") : (c < 0 ? " - " : " + "));
    text.append(std::to_string(std::labs(c))).append(" H(");
    text.append(digits_of(static_cast<ci::Mask>(s), n)).append(")");
  }
  return text.append(" + 0 H(").append(digits_of((ci::Mask{1} << n) - 1, n)).append(") >= 0");
}

// The conditional Ingleton inequality over 12 variables, K the other
// eight: not Shannon-type.
std::string conditional_ingleton() {
  return "I(a;b|efghijkl) <= I(a;b|cefghijkl) + I(a;b|defghijkl) + I(c;d|efghijkl)";
}

struct Row {
  std::string name;
  int n = 0;
  bool shannon = false;
  double solve = 0;
  double minimise = 0;
  double program = -1;
  double glpsol = -1;
  std::size_t forms_before = 0;
  std::size_t forms_after = 0;
  std::size_t terms = 0;         // as printed: an orbit sum is one term
  std::size_t scale_digits = 0;  // the common scale's decimal digits
  long lps = 0;
};

bool answer(const std::string& text, int n, bool minimise, core::InequalityFindings& findings) {
  language::Inequality inequality;
  Error error;
  if (!language::parse_inequality(text, variables_for(n), inequality, error)) {
    std::fprintf(stderr, "%s: %s\n", text.c_str(), error.message.c_str());
    return false;
  }
  if (!core::answer_inequality(inequality, n, std::nullopt, minimise, findings, error)) {
    std::fprintf(stderr, "%s: %s\n", text.c_str(), error.message.c_str());
    return false;
  }
  return true;
}

struct Settings {
  int runs = 3;
  bool skip_12 = false;
  bool large = false;
  std::string glpsol;
  std::string program;
  int glpsol_limit = 600;  // seconds, glpsol's --tmlim
};

Row measure(const std::string& name, const std::string& text, int n, const Settings& settings) {
  Row row{name, n};
  std::vector<double> solve;
  std::vector<double> minimise;
  std::vector<double> program;
  std::vector<double> glpsol;
  const std::string lp_file = (std::filesystem::temp_directory_path() /
                               ("imset-inequality-" + std::to_string(n) + "-" + std::to_string(text.size()) + ".lp"))
                                  .string();
  for (int r = 0; r < settings.runs; ++r) {
    core::InequalityFindings findings;
    if (!answer(text, n, true, findings)) std::exit(1);
    row.shannon = findings.shannon;
    row.lps = findings.lps;
    solve.push_back(findings.solve_seconds);
    minimise.push_back(findings.minimise_seconds);
    if (findings.shannon) {
      row.forms_before = findings.certificates.front().forms_before_minimising;
      row.forms_after = findings.certificates.front().proof.elementary.size();
      row.terms = core::printed_terms(findings.certificates.front());
      row.scale_digits = lp::decimal(findings.certificates.front().proof.scale).size();
    }
    if (!settings.glpsol.empty() && n <= 12) {
      inequality::write_shannon_lp(n, findings.asked, findings.given, lp_file.c_str());
      glpsol.push_back(
          time_process({settings.glpsol, "--tmlim", std::to_string(settings.glpsol_limit), "--lp", lp_file}));
    }
    if (!settings.program.empty()) {
      program.push_back(n <= 10 ? time_process({settings.program, "-q", "-e", text})
                                : time_process({settings.program, "-q", "--variables", names_of(n), "-e", text}));
    }
  }
  row.solve = median(solve);
  row.minimise = median(minimise);
  if (!glpsol.empty()) row.glpsol = median(glpsol);
  if (!program.empty()) row.program = median(program);
  return row;
}

void print_row(const Row& r) {
  std::printf("| %s | %d | %s | %.4f | %.4f | %s | %s | %zu -> %zu | %zu | %zu | %ld |\n", r.name.c_str(), r.n,
              r.shannon ? "yes" : "no", r.solve, r.minimise, r.program < 0 ? "-" : std::to_string(r.program).c_str(),
              r.glpsol < 0 ? "-" : std::to_string(r.glpsol).c_str(), r.forms_before, r.forms_after, r.terms,
              r.scale_digits, r.lps);
}

// A chain 0 -> 1 -> ... -> n−1 and the data-processing inequality along
// it, answered by the engine with the equalities eliminated and without
// (the symmetry left out of both), and by the eliminated LP alone, the
// median of `runs` each; a line of a second table.
void measure_elimination(int n, int runs) {
  std::string chain = "0";
  for (int v = 1; v < n; ++v) chain.append(" -> ").append(1, name_of(v, n));
  const std::string text = "I(0;" + std::string(1, name_of(n - 1, n)) + ") <= I(0;1) given " + chain;
  language::Inequality inequality;
  Error error;
  if (!language::parse_inequality(text, variables_for(n), inequality, error)) std::exit(1);
  const trust::Form form = core::form_of(inequality.asked.form, n);
  std::vector<trust::Given> given;
  for (const language::OrientedForm& g : inequality.given) given.push_back({core::form_of(g.form, n), g.equality});
  std::vector<double> seconds[2];
  std::vector<double> alone;
  std::size_t forms[2] = {0, 0};
  const inequality::Elimination elimination = inequality::eliminate(n, given);
  for (int r = 0; r < runs; ++r) {
    const BenchClock::time_point lp_start = BenchClock::now();
    const inequality::ShannonOutcome lp = inequality::decide_eliminated(n, form, given, elimination, std::nullopt);
    alone.push_back(since(lp_start));
    if (lp.verdict != inequality::ShannonOutcome::Verdict::proved) std::exit(1);
    for (const int with : {1, 0}) {
      inequality::ShannonSettings settings;
      settings.symmetry = false;
      settings.eliminate = with == 1;
      const BenchClock::time_point start = BenchClock::now();
      const inequality::ShannonOutcome out = inequality::decide_shannon(n, form, given, std::nullopt, settings);
      seconds[with].push_back(since(start));
      forms[with] = out.proof.elementary.size();
    }
  }
  std::printf("| %s | %d | %zu | %.4f (%zu forms) | %.4f (%zu forms) | %.4f |\n", text.c_str(), n,
              elimination.pivots.size(), median(seconds[1]), forms[1], median(seconds[0]), forms[0], median(alone));
}

// The whole LP alone (no split, orbit or elimination first), started from
// CLP's optimal basis and by GLPK's column generation alone, the proof not
// minimised; GLPK alone once only at twelve variables (tens of seconds),
// and only with --large.
void measure_whole_lp(const std::string& name, const std::string& text, int n, const Settings& settings) {
  language::Inequality inequality;
  Error error;
  if (!language::parse_inequality(text, variables_for(n), inequality, error)) std::exit(1);
  const trust::Form form = core::form_of(inequality.asked.form, n);
  std::vector<double> seconds[2];
  bool shannon = false;
  for (const int start : {1, 0}) {
    const int runs = start == 0 && n >= 12 ? (settings.large ? 1 : 0) : settings.runs;
    for (int r = 0; r < runs; ++r) {
      const BenchClock::time_point begin = BenchClock::now();
      const inequality::ShannonOutcome out =
          inequality::decide_by_whole_lp(n, form, {}, std::nullopt, {false, start == 1, 0});
      seconds[start].push_back(since(begin));
      if (out.verdict == inequality::ShannonOutcome::Verdict::undecided) std::exit(1);
      shannon = out.verdict == inequality::ShannonOutcome::Verdict::proved;
    }
  }
  std::printf("| %s | %d | %s | %.3f | %s |\n", name.c_str(), n, shannon ? "yes" : "no", median(seconds[1]),
              seconds[0].empty() ? "-" : std::to_string(median(seconds[0])).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--runs" && i + 1 < argc) {
      settings.runs = std::atoi(argv[++i]);
    } else if (a == "--skip-12") {
      settings.skip_12 = true;
    } else if (a == "--large") {
      settings.large = true;
    } else if (a == "--glpsol" && i + 1 < argc) {
      settings.glpsol = argv[++i];
    } else if (a == "--glpsol-limit" && i + 1 < argc) {
      settings.glpsol_limit = std::atoi(argv[++i]);
    } else if (a == "--query-program" && i + 1 < argc) {
      settings.program = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: inequality_bench [--runs N] [--skip-12] [--large] [--glpsol PATH [--glpsol-limit S] "
                   "[--query-program PATH]]\n");
      return 2;
    }
  }
  std::mt19937 random(2718);
  std::vector<Row> rows;
  for (const int n : {6, 8, 10, 12}) {
    if (n == 12 && settings.skip_12) continue;
    for (const int factor : {0, 4}) {
      const std::string text = random_inequality(n, factor, random);
      std::fprintf(stderr, "n = %d: %s\n", n, text.c_str());
      rows.push_back(measure(factor == 0 ? "random" : "random, x4", text, n, settings));
    }
  }
  std::mt19937 covers(1913);  // apart, so that the rows above keep their draws
  for (const int n : {8, 10, 12, 16}) {
    if ((n == 12 && settings.skip_12) || (n > 12 && !settings.large)) continue;
    const std::string text = random_cover(n, covers);
    std::fprintf(stderr, "n = %d: %s\n", n, text.c_str());
    rows.push_back(measure("random cover", text, n, settings));
  }
  for (const int n : {8, 10, 12, 14, 16}) {
    if ((n == 12 && settings.skip_12) || (n > 12 && !settings.large)) continue;
    std::fprintf(stderr, "Han, n = %d\n", n);
    rows.push_back(measure("Han", han(n), n, settings));
  }
  for (const int n : {6, 8, 10, 12}) {
    if (n == 12 && settings.skip_12) continue;
    std::fprintf(stderr, "Shearer, n = %d\n", n);
    rows.push_back(measure("Shearer cyclic", shearer(n), n, settings));
  }
  std::mt19937 whole(2026);  // apart again
  std::vector<std::tuple<std::string, std::string, int>> whole_questions;
  for (const int n : {8, 10, 12}) {
    if (n == 12 && settings.skip_12) continue;
    for (const bool ingleton : {false, true}) {
      const std::string text = whole_lp_question(n, ingleton, whole);
      std::fprintf(stderr, "n = %d: %s\n", n, text.c_str());
      const std::string name = ingleton ? "Ingleton among forms" : "random, whole LP";
      rows.push_back(measure(name, text, n, settings));
      whole_questions.emplace_back(name, text, n);
    }
  }
  if (!settings.skip_12) {
    std::fprintf(stderr, "conditional Ingleton, n = 12\n");
    rows.push_back(measure("conditional Ingleton", conditional_ingleton(), 12, settings));
  }
  std::printf(
      "| question | n | Shannon-type | LP and exact check (s) | minimising (s) | imset-query (s) | glpsol (s) | "
      "forms before -> after | terms printed | scale digits | LPs |\n|---|---|---|---|---|---|---|---|---|---|---|\n");
  for (const Row& r : rows) print_row(r);
  std::printf(
      "\n| question with equalities | n | rows eliminated | engine (s) | engine, no elimination (s) | eliminated LP "
      "alone (s) |\n|---|---|---|---|---|---|\n");
  for (const int n : {6, 8, 9}) measure_elimination(n, settings.runs);
  std::printf("\n| whole LP | n | Shannon-type | from CLP's basis (s) | GLPK alone (s) |\n|---|---|---|---|---|\n");
  for (const auto& [name, text, n] : whole_questions) measure_whole_lp(name, text, n, settings);
  std::printf("peak memory: %ld MB\n", peak_rss_kb() / 1024);
  return 0;
}
