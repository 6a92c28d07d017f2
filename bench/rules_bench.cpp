// The semigraphoid rules first, then the seed models, then the LP: how
// long the questions of issue 23 take, side by side in one run with
// today's engine (the program built from an earlier commit, named with
// --baseline) and with GLPK's own program on one LP of the same size.
//
//   rules_bench --query-program PATH [--baseline PATH] [--glpsol PATH] [--time-limit S]
//
// The cases: the Markov chain's closure at N = 12; a random directed
// acyclic graph's input list (each variable with up to 3 parents) closed
// at N = 12 and 16; the chain with one "-" statement at N = 12 (-a,l);
// 20 random queries of 12 elementary premises and one "-" statement at
// each N = 6..10. For each: the programs' wall time and peak memory (as
// new processes), and in this process how many statements each way
// decided (rules, seed models, linear equations, marginals, LP), the LPs
// and the most rows one had. --only CASE runs one case.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "ci/ground_set.h"
#include "implication/engine.h"
#include "measure.h"
#include "rules/semigraphoid.h"

namespace {

using imset::ci::Mask;
using imset::ci::Statement;
using Clock = std::chrono::steady_clock;

Mask bit(int i) { return Mask{1} << i; }

struct Case {
  std::string name;
  int n;
  std::vector<std::vector<Statement>> premises;  // one list per query
  std::vector<Statement> failing;                // one per query, or none: closures
};

std::vector<Statement> chain(int n) {
  std::vector<Statement> list;
  for (int i = 2; i < n; ++i) list.push_back({bit(i - 1) - 1, bit(i), bit(i - 1)});
  return list;
}

std::vector<Statement> dag_input_list(int n, std::mt19937& random) {
  std::vector<Statement> list;
  for (int i = 1; i < n; ++i) {
    Mask parents = 0;
    const int count = static_cast<int>(random() % 4);
    for (int j = 0; j < count; ++j) parents |= bit(static_cast<int>(random() % static_cast<unsigned>(i)));
    const Mask others = (bit(i) - 1) & ~parents;
    if (others != 0) list.push_back(imset::ci::make_statement(bit(i), others, parents));
  }
  return list;
}

std::string names(int n) {
  std::string text = "variables:";
  for (int i = 0; i < n; ++i) text += std::string(" ") + static_cast<char>('a' + i);
  return text;
}

std::string side(Mask m) {
  std::string text;
  for (int i = 0; m != 0; ++i, m >>= 1) {
    if ((m & 1U) != 0) text += static_cast<char>('a' + i);
  }
  return text;
}

// Appended piece by piece: GCC 12 at -O3 warns falsely about
// "x" + std::string (-Wrestrict, GCC bug 105329).
std::string text(const Statement& s) {
  std::string out = side(s.a);
  out.append(",").append(side(s.b));
  if (s.c != 0) out.append("|").append(side(s.c));
  return out;
}

std::string write_queries(const Case& c) {
  const std::string path = (std::filesystem::temp_directory_path() / ("rules-bench-" + c.name + ".txt")).string();
  std::ofstream out(path);
  out << names(c.n) << '\n';
  for (std::size_t q = 0; q < c.premises.size(); ++q) {
    for (const Statement& s : c.premises[q]) out << '+' << text(s) << ' ';
    if (!c.failing.empty()) out << '-' << text(c.failing[q]);
    out << '\n';
  }
  return path;
}

using Run = imset::bench::ProcessRun;
using imset::bench::run_process;

// How the statements were decided, in this process: by the rules, by the
// convex seeds, by the linear equations along the premises' graph, by
// models lifted from marginals, by the LP over all N (models and proofs).
struct DecidedBy {
  long rules = 0, seeds = 0, linear = 0, marginal = 0, lp = 0, undecided = 0, lps = 0, rows = 0;
  double seconds = 0;
};

void count_refuted(DecidedBy& decided, imset::implication::ModelSource source) {
  using imset::implication::ModelSource;
  ++(source == ModelSource::seeds      ? decided.seeds
     : source == ModelSource::linear   ? decided.linear
     : source == ModelSource::marginal ? decided.marginal
                                       : decided.lp);
}

DecidedBy decide(const Case& c, double limit) {
  const auto start = Clock::now();
  const imset::lp::Deadline deadline =
      start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limit));
  DecidedBy decided;
  imset::implication::Engine engine(c.n);
  imset::rules::SemigraphoidClosure rules(c.n);
  for (std::size_t q = 0; q < c.premises.size(); ++q) {
    rules.close(c.premises[q]);
    if (c.failing.empty()) {
      std::vector<char> derived(rules.elementary_count());
      for (std::size_t e = 0; e < derived.size(); ++e) derived[e] = rules.derived(e) && !rules.given(e) ? 1 : 0;
      const imset::implication::Closure closure = engine.closure(c.premises[q], deadline, derived);
      for (std::size_t e = 0; e < derived.size(); ++e) {
        if (derived[e] != 0) {
          ++decided.rules;
        } else if (closure.fate[e] == imset::implication::Closure::Fate::refuted) {
          count_refuted(decided, closure.model_sources[static_cast<std::size_t>(closure.source[e])]);
        } else if (closure.fate[e] == imset::implication::Closure::Fate::implied) {
          ++decided.lp;
        } else if (closure.fate[e] == imset::implication::Closure::Fate::undecided) {
          ++decided.undecided;
        }
      }
      decided.lps += closure.lps;
    } else {
      const std::size_t target = rules.index(c.failing[q]);
      if (rules.derived(target)) {
        ++decided.rules;
        continue;
      }
      const imset::implication::Stats before = engine.stats();
      const imset::implication::Structural s = engine.implies(c.premises[q], c.failing[q], deadline);
      const imset::implication::Stats& after = engine.stats();
      using imset::implication::ModelSource;
      if (s.verdict == imset::implication::Verdict::undecided) {
        ++decided.undecided;
      } else if (s.verdict == imset::implication::Verdict::implied) {
        ++decided.lp;
      } else {
        count_refuted(decided, after.models_seeded > before.models_seeded       ? ModelSource::seeds
                               : after.models_linear > before.models_linear     ? ModelSource::linear
                               : after.models_marginal > before.models_marginal ? ModelSource::marginal
                                                                                : ModelSource::lp);
      }
      decided.lps += s.lps;
    }
  }
  decided.rows = engine.stats().most_rows;
  decided.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return decided;
}

std::string seconds_text(const Run& run) {
  if (run.seconds < 0) return "no answer";
  char text[64];
  std::snprintf(text, sizeof text, "%.2f s, %ld MB", run.seconds, run.peak_kb / 1024);
  return text;
}

std::vector<Case> cases() {
  std::mt19937 random(23);
  std::vector<Case> list;
  list.push_back({"chain-12-closure", 12, {chain(12)}, {}});
  list.push_back({"dag-12-closure", 12, {dag_input_list(12, random)}, {}});
  list.push_back({"dag-16-closure", 16, {dag_input_list(16, random)}, {}});
  list.push_back({"chain-12-minus-a-l", 12, {chain(12)}, {{bit(0), bit(11), 0}}});
  for (int n = 6; n <= 10; ++n) {
    Case c{"random-" + std::to_string(n), n, {}, {}};
    const imset::ci::GroundSet ground(n);
    const auto pick = [&] { return ground.elementary(static_cast<int>(random() % ground.elementary_count())); };
    for (int q = 0; q < 20; ++q) {
      std::vector<Statement> premises;
      for (int p = 0; p < 12; ++p) premises.push_back(pick());
      Statement failing = pick();
      while (std::find(premises.begin(), premises.end(), failing) != premises.end()) failing = pick();
      c.premises.push_back(premises);
      c.failing.push_back(failing);
    }
    list.push_back(c);
  }
  return list;
}

}  // namespace

int main(int argc, char** argv) {
  std::string program, baseline, glpsol, only, limit = "600";
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    (option == "--query-program" ? program
     : option == "--baseline"    ? baseline
     : option == "--glpsol"      ? glpsol
     : option == "--only"        ? only
                                 : limit) = argv[i + 1];
  }
  if (program.empty()) {
    std::fprintf(
        stderr,
        "usage: rules_bench --query-program PATH [--baseline PATH] [--glpsol PATH] [--time-limit S] [--only CASE]\n");
    return 2;
  }
  std::printf(
      "| case | queries | now | baseline | in process | rules | seeds | linear | marginals | LP | undecided | LPs | "
      "most LP rows |\n"
      "|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  for (const Case& c : cases()) {
    if (!only.empty() && c.name != only) continue;
    const std::string path = write_queries(c);
    const std::string asked = c.failing.empty() ? "--implied" : "--quiet";
    const Run now = run_process({program, "-q", asked, "--time-limit", limit, path});
    const Run before =
        baseline.empty() || c.n > 12 ? Run{} : run_process({baseline, "-q", asked, "--time-limit", limit, path});
    const DecidedBy r = decide(c, std::stod(limit));
    std::printf("| %s | %zu | %s | %s | %.2f s | %ld | %ld | %ld | %ld | %ld | %ld | %ld | %ld |\n", c.name.c_str(),
                c.premises.size(), seconds_text(now).c_str(),
                c.n > 12 ? "refused (N > 12)" : seconds_text(before).c_str(), r.seconds, r.rules, r.seeds, r.linear,
                r.marginal, r.lp, r.undecided, r.lps, r.rows);
    std::fflush(stdout);
  }
  if (!glpsol.empty()) {
    // One LP of the N = 12 size: the chain's, maximising a,l's product.
    imset::implication::Engine engine(12);
    const std::vector<Statement> premises = chain(12);
    const std::string lp = (std::filesystem::temp_directory_path() / "rules-bench-chain-12.lp").string();
    engine.write_lp(premises, {bit(0), bit(11), 0}, lp.c_str());
    const Run solved = run_process({glpsol, "--lp", lp, "--tmlim", limit});
    std::printf("\nglpsol on one N = 12 LP (%d rows): %s\n", engine.ground().elementary_count(),
                seconds_text(solved).c_str());
  }
  return 0;
}
