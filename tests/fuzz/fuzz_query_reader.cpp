// imset-query's reader of query files on arbitrary bytes: no crash, and
// every query it accepts, written canonically in the names it was asked
// in, reads back as the same query; every information inequality it
// accepts names only its variables and reads back from its own text as
// the same terms.
#include <algorithm>
#include <string>

#include "fuzz_support.h"
#include "language/inequality.h"
#include "language/query.h"
#include "language/query_sources.h"

namespace {
// The path is set once in LLVMFuzzerInitialize and overwritten with each input before it is read.
std::string path;

// A named set outside variables.all() fails at once. The inequality is then printed and parsed
// again, and its asked term and each given term must match in form and equality flag, in the same
// order.
void check_inequality(const imset::language::Inequality& inequality, const imset::ci::Variables& variables) {
  fuzz::require((inequality.named & ~variables.all()) == 0);
  imset::language::Inequality again;
  imset::Error error;
  fuzz::require(
      imset::language::parse_inequality(imset::language::inequality_text(inequality), variables, again, error));
  fuzz::require(again.asked.form == inequality.asked.form && again.asked.equality == inequality.asked.equality);
  fuzz::require(again.given.size() == inequality.given.size());
  for (std::size_t i = 0; i < again.given.size(); ++i) {
    fuzz::require(again.given[i].form == inequality.given[i].form &&
                  again.given[i].equality == inequality.given[i].equality);
  }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  path = fuzz::scratch_path("queries");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::write_file(path, data, size);
  imset::language::QueryInputs inputs;
  // The reader records problems in inputs.errors rather than stopping. Their number must stay
  // within errors_per_source plus one.
  imset::language::add_query_file(path, inputs);
  fuzz::require(inputs.errors.size() <= imset::language::errors_per_source + 1);
  for (const imset::language::SourcedQuery& sourced : inputs.queries) {
    if (sourced.inequality) {
      check_inequality(*sourced.inequality, inputs.variables[sourced.variables]);
      continue;
    }
    const imset::language::Query& query = sourced.query;
    // Every accepted query has at least one statement, and no premise also appears among the
    // failing statements.
    fuzz::require(!query.premises.empty() || !query.fails.empty());
    fuzz::require(std::ranges::none_of(query.premises, [&](const imset::ci::Statement& s) {
      return std::ranges::find(query.fails, s) != query.fails.end();
    }));
    imset::ci::Variables variables = inputs.variables[sourced.variables];
    for (const auto* list : {&query.premises, &query.fails}) {
      for (const imset::ci::Statement& s : *list) {
        // Each statement needs nonempty, disjoint a and b, a c disjoint from both, and only
        // variables that were declared.
        fuzz::require(s.a != 0 && s.b != 0 && (s.a & s.b) == 0 && (s.c & (s.a | s.b)) == 0);
        fuzz::require((s.elements() & ~variables.all()) == 0);
      }
    }
    imset::language::Query again;
    imset::language::LineKind kind = imset::language::LineKind::blank;
    imset::Error error;
    // The canonical text must parse back as a query line, not as a blank or some other kind, and
    // equal the original query.
    fuzz::require(imset::language::parse_query_line(imset::language::query_text(query, variables), variables, again,
                                                    kind, error) &&
                  kind == imset::language::LineKind::query);
    fuzz::require(again == query);
  }
  return 0;
}
