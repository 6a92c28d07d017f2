// Inequalities with copies of variables (the copy lemma): with the steps
// written, each question answered in process as imset-query answers it
// (the Shannon-type LP over the original variables first, then the LP over
// the extended set, its proof or counterexample checked by the trust base),
// by the whole program as a process, and the same extended LP written in
// CPLEX LP format and solved by one glpsol process in the same run,
// interleaved run by run; then the search (--copy-search) at depth 1 and 2
// over four variables, with the LPs it solved and what each pruning saved:
//
//   copy_bench [--runs N] [--depth-3] [--glpsol PATH] [--query-program PATH]
//
// Goals: with the steps given, over 8 variables in the extended set at most
// 50 ms and at most 1 time glpsol; the search at depth 1 at most 1 s; at
// depth 2 at most 60 s (goal 10 s) per inequality; stretch: depth 3 within
// 60 s. A Markdown table ends the output.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/copy_answer.h"
#include "core/responder.h"
#include "inequality/copy_lemma.h"
#include "language/inequality.h"
#include "measure.h"

namespace {

using namespace imset;
using namespace imset::bench;

const char* const zhang_yeung = "I(a;b) <= 2I(a;b|c) + I(a;b|d) + I(c;d) + I(a;c|b) + I(b;c|a)";
const char* const dfz = "2I(a;b) <= 4I(a;b|c) + 3I(a;b|d) + 2I(c;d) + 2I(a;c|b) + I(b;c|a) + I(a;d|b)";
const char* const ingleton = "I(a;b) <= I(a;b|c) + I(a;b|d) + I(c;d)";
// Three steps, four new variables: eight in the extended set.
const char* const eight = " with copy rs of cd over ab and copy t of (cr) over ab and copy u of d over abt";

ci::Variables abcd() { return ci::Variables({"a", "b", "c", "d"}); }

struct Settings {
  int runs = 3;
  bool depth_3 = false;
  std::string glpsol;
  std::string program;
};

// The answer as imset-query gives it, with `depth` steps searched (0: the
// steps written); its wall time in seconds.
double answer(const std::string& text, int depth, core::InequalityFindings& findings) {
  language::Inequality inequality;
  Error error;
  if (!language::parse_inequality(text, abcd(), inequality, error)) {
    std::fprintf(stderr, "%s: %s\n", text.c_str(), error.message.c_str());
    std::exit(1);
  }
  core::AnswerSettings settings;
  settings.copy_search = depth;
  core::Responder responder(settings, [](Error&) -> const rays::RayIndex* { return nullptr; });
  const auto start = BenchClock::now();
  if (!responder.prove(inequality, abcd(), findings, error)) {
    std::fprintf(stderr, "%s: %s\n", text.c_str(), error.message.c_str());
    std::exit(1);
  }
  return since(start);
}

struct Row {
  std::string name;
  int depth = 0;
  int extended = 0;
  bool proved = false;
  double seconds = 0;
  double program = -1;
  double glpsol = -1;
  long lps = 0;
  inequality::CopySearchFigures search;
};

Row measure(const std::string& name, const std::string& text, int depth, const Settings& settings) {
  Row row;
  row.name = name;
  row.depth = depth;
  std::vector<double> ours;
  std::vector<double> program;
  std::vector<double> glpsol;
  const std::string lp_file = (std::filesystem::temp_directory_path() / ("imset-copies-" + name + ".lp")).string();
  const int runs = depth >= 2 ? 1 : settings.runs;
  for (int r = 0; r < runs; ++r) {
    core::InequalityFindings findings;
    ours.push_back(answer(text, depth, findings));
    row.proved = findings.proved;
    row.extended = findings.copies.extended();
    row.lps = findings.lps;
    row.search = findings.search;
    if (depth == 0 && !settings.glpsol.empty()) {
      inequality::write_copy_lp(findings.copies, findings.asked, findings.given, lp_file.c_str());
      glpsol.push_back(time_process({settings.glpsol, "--lp", lp_file}));
    }
    if (!settings.program.empty()) {
      std::vector<std::string> arguments{settings.program, "-q", "--variables", "a b c d", "-e", text};
      if (depth > 0) arguments.insert(arguments.end(), {"--copy-search", std::to_string(depth)});
      program.push_back(time_process(arguments));
    }
  }
  row.seconds = median(ours);
  if (!glpsol.empty()) row.glpsol = median(glpsol);
  if (!program.empty()) row.program = median(program);
  return row;
}

std::string seconds_text(double s) { return s < 0 ? "-" : std::to_string(s); }

void print_row(const Row& r) {
  const inequality::CopySearchFigures& f = r.search;
  std::printf("| %s | %s | %d | %s | %.4f | %s | %s | %ld | %s |\n", r.name.c_str(),
              r.depth == 0 ? "written" : std::to_string(r.depth).c_str(), r.extended, r.proved ? "yes" : "no",
              r.seconds, seconds_text(r.program).c_str(), seconds_text(r.glpsol).c_str(), r.lps,
              r.depth == 0 ? "-"
                           : (std::to_string(f.strings) + " / " + std::to_string(f.by_symmetry) + " / " +
                              std::to_string(f.by_closure) + " / " + std::to_string(f.by_counterexample))
                                 .c_str());
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--runs" && i + 1 < argc) {
      settings.runs = std::atoi(argv[++i]);
    } else if (a == "--depth-3") {
      settings.depth_3 = true;
    } else if (a == "--glpsol" && i + 1 < argc) {
      settings.glpsol = argv[++i];
    } else if (a == "--query-program" && i + 1 < argc) {
      settings.program = argv[++i];
    } else {
      std::fprintf(stderr, "usage: copy_bench [--runs N] [--depth-3] [--glpsol PATH] [--query-program PATH]\n");
      return 2;
    }
  }
  std::vector<Row> rows;
  rows.push_back(measure("Zhang-Yeung", std::string(zhang_yeung) + " with copy r of c over ab", 0, settings));
  rows.push_back(measure("DFZ", std::string(dfz) + " with copy r of c over ab and copy s of r over ad", 0, settings));
  rows.push_back(measure("Zhang-Yeung", std::string(zhang_yeung) + eight, 0, settings));
  rows.push_back(measure("DFZ", std::string(dfz) + eight, 0, settings));
  rows.push_back(measure("Ingleton", std::string(ingleton) + eight, 0, settings));
  rows.push_back(measure("Zhang-Yeung", zhang_yeung, 1, settings));
  rows.push_back(measure("Ingleton", ingleton, 1, settings));
  rows.push_back(measure("DFZ", dfz, 2, settings));
  rows.push_back(measure("Ingleton", ingleton, 2, settings));
  if (settings.depth_3) rows.push_back(measure("Ingleton", ingleton, 3, settings));
  std::printf(
      "| inequality | steps | variables | proved | in process (s) | imset-query (s) | glpsol (s) | LPs | "
      "search: by LP / symmetry / closure / counterexample |\n|---|---|---|---|---|---|---|---|---|\n");
  for (const Row& r : rows) print_row(r);
  std::printf("peak memory: %ld MB\n", peak_rss_kb() / 1024);
  return 0;
}
