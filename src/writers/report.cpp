/*
 * Turns a query's findings into report text or JSON. print_text_answer writes the source, the
 * query, and then either the structural or the semigraphoid verdict. Each optional part (implied
 * statements, certificates) follows on its own indented line. print_text_tally ends a run with
 * counts, and json_answer builds one ordered object per query that json_line renders on a single
 * line. Statements are written in the query's own names, except certificates, which use
 * proof_names. Rays are written through a RayIndex and the shared renamings table.
 */
#include "writers/report.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "core/maximal.h"
#include "language/statement.h"
#include "tables/imsets.h"
#include "tables/renamings.h"
#include "trust/check.h"

namespace imset::writers {
namespace {

using Statements = std::vector<ci::Statement>;

// Blanks between compact statements; the long form has blanks inside.
void write_statements(Output& out, const Statements& statements, const ci::Variables& variables) {
  const char* separator = "";
  for (const ci::Statement& s : statements) {
    out.write_text(separator);
    out.write_text(ci::statement_text(s, variables));
    // Set only after writing, so the first statement gets no leading separator. The choice depends
    // only on variables.single_characters(), not on the statement.
    separator = variables.single_characters() ? " " : "; ";
  }
}

// "record 198 renamed 0->1 1->0", or "record 6 as read" for the identity.
void write_ray(Output& out, const rays::RayIndex& index, std::uint32_t r) {
  const rays::Ray& ray = index.ray(r);
  out.write_text("record ");
  out.write_int(index.record_number(r));
  // A renaming index of 0 is taken as the identity, so nothing more is written for it.
  if (ray.renaming == 0) {
    out.write_text(" as read");
    return;
  }
  out.write_text(" renamed");
  const Renaming& p = renamings[ray.renaming];
  // Only elements the renaming moves are printed. For a swap of 0 and 1 on five elements this
  // gives " 0->1 1->0". '0' + c gives a one-digit label, so each index must stay below ten.
  for (std::size_t c = 0; c < ground_size; ++c) {
    if (p[c] == c) continue;
    out.write_char(' ');
    out.write_char(static_cast<char>('0' + c));
    out.write_text("->");
    out.write_char(static_cast<char>('0' + p[c]));
  }
}

}  // namespace

void write_source(Output& out, const language::QueryInputs& inputs, const language::SourcedQuery& query) {
  const language::Source& source = inputs.sources[query.source];
  out.write_text(source.name);
  // Command-line sources carry no line number, so only their name is written.
  if (source.kind != language::SourceKind::command_line) {
    out.write_char(':');
    out.write_int(query.line);
  }
}

namespace {

// "{0,1}=1 {0,2}=0 ...": the values on the subsets of two or more
// variables; the empty set and the singletons are 0.
void write_values(Output& out, const trust::Values& values, const ci::Variables& variables) {
  const char* separator = "";
  // Starting at 2 skips the empty set and the singletons. The order is by size and then
  // lexicographic, the same order shown_subsets gives everywhere.
  for (const ci::Mask mask : shown_subsets(variables.size(), 2)) {
    out.write_text(separator);
    out.write_char('{');
    const char* comma = "";
    // Clearing the lowest set bit each pass while taking countr_zero names the members in
    // ascending index order. Mask 0b101 prints as "{name(0),name(2)}".
    for (ci::Mask rest = mask; rest != 0; rest &= rest - 1) {
      out.write_text(comma);
      out.write_text(variables.name(std::countr_zero(rest)));
      comma = ",";
    }
    out.write_text("}=");
    // values is indexed directly by mask, so it needs an entry for every subset up to the full
    // mask.
    out.write_text(lp::decimal(values[mask]));
    separator = " ";
  }
}

// A list of maximal statements, `none` for an empty one; past
// max_listed_variables they are not looked for.
void write_listed(Output& out, const Statements& statements, const ci::Variables& variables, const char* none) {
  // This test comes before the emptiness test, so above the limit an empty list still gets the
  // "not listed" note rather than `none`.
  if (variables.size() > core::max_listed_variables) {
    out.write_text("not listed over more than " + std::to_string(core::max_listed_variables) + " variables");
  } else if (statements.empty()) {
    out.write_text(none);
  } else {
    write_statements(out, statements, variables);
  }
}

// The witness's maximal statements, listed at every N; those found, and a
// note, when the search for them stopped.
void write_witness_holds(Output& out, const core::Findings& findings, const ci::Variables& variables) {
  // Only a list that is both empty and complete says nothing holds. An empty but incomplete list
  // writes nothing and then only the stopped-search note.
  if (findings.witness_holds.empty() && findings.witness_holds_complete) {
    out.write_text("no statement holds");
    return;
  }
  write_statements(out, findings.witness_holds, variables);
  if (!findings.witness_holds_complete) {
    out.write_text(" (and more, not listed: the search stopped after " +
                   std::to_string(core::most_searched_statements) + " statements that hold)");
  }
}

void write_witness(Output& out, const core::Findings& findings, const ci::Variables& variables, bool with_values) {
  out.write_text("model exists; witness model: ");
  write_witness_holds(out, findings, variables);
  // There are three witness forms. With no ray index and no LP, it came from seed models. With no
  // ray index but LPs run, the LP count is given, in singular or plural. With an index, the rays
  // are listed, joined by " and ".
  if (findings.index == nullptr && findings.lps == 0) {
    // The LP engine's seed models (sums of convex functions of |S ∩ T|)
    // answered before any linear program.
    out.write_text("\n  witness: a sum of seed models, found without a linear program and checked exactly");
  } else if (findings.index == nullptr) {
    out.write_text("\n  witness: found by linear programming (");
    out.write_int(findings.lps);
    out.write_text(findings.lps == 1 ? " LP) and checked exactly" : " LPs) and checked exactly");
  } else {
    out.write_text(findings.witness_rays.size() == 1 ? "\n  witness: " : "\n  witness: the sum of ");
    const char* separator = "";
    for (const std::uint32_t r : findings.witness_rays) {
      out.write_text(separator);
      write_ray(out, *findings.index, r);
      separator = " and ";
    }
  }
  // Values are shown only when they were asked for and a model was kept.
  if (with_values && findings.model) {
    out.write_text("\n  values: ");
    write_values(out, *findings.model, variables);
  }
}

// findings.forced holds indices into query.fails. This maps them back to the statements, in the
// order forced lists them.
Statements forced_statements(const language::Query& query, const core::Findings& findings) {
  Statements forced;
  for (const std::size_t i : findings.forced) forced.push_back(query.fails[i]);
  return forced;
}

nlohmann::ordered_json json_statements(const Statements& statements, const ci::Variables& variables) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const ci::Statement& s : statements) list.push_back(ci::statement_text(s, variables));
  return list;
}

// The renaming is written as the full permutation, and the values as index.values(r) gives them,
// as 32-bit integers.
nlohmann::ordered_json json_ray(const rays::RayIndex& index, std::uint32_t r) {
  const Renaming& p = renamings[index.ray(r).renaming];
  const SetFunction values = index.values(r);
  return {{"record", index.record_number(r)},
          {"renaming", std::vector<int>(p.begin(), p.end())},
          {"values", std::vector<std::int32_t>(values.begin(), values.end())}};
}

}  // namespace

// Walks all 2^n masks, keeps those with at least `smallest` members, and sorts by size, then by
// ascending member lists. For n = 4, mask 9 {0,3} comes before mask 6 {1,2}, though 6 < 9. The
// shift needs n below the bit width of ci::Mask.
std::vector<ci::Mask> shown_subsets(int n, int smallest) {
  std::vector<ci::Mask> masks;
  for (ci::Mask m = 0; m < (ci::Mask{1} << n); ++m) {
    if (std::popcount(m) >= smallest) masks.push_back(m);
  }
  const auto elements = [](ci::Mask m) {
    std::vector<int> list;
    for (; m != 0; m &= m - 1) list.push_back(std::countr_zero(m));
    return list;
  };
  // The member lists are rebuilt on every comparison. Ties in size are broken by comparing those
  // vectors lexicographically.
  std::sort(masks.begin(), masks.end(), [&](ci::Mask x, ci::Mask y) {
    return std::popcount(x) != std::popcount(y) ? std::popcount(x) < std::popcount(y) : elements(x) < elements(y);
  });
  return masks;
}

// A number as JSON has it when it fits 64 bits, its decimal text otherwise.
nlohmann::ordered_json json_integer(const lp::Integer& value) {
  // Readers of the JSON must accept either a number or a decimal string, because values too large
  // for int64 fall back to their text.
  if (lp::fits_int64(value)) return lp::to_int64(value);
  return lp::decimal(value);
}

namespace {

// Each term becomes a two-element array [statement text, coefficient]. The caller passes names
// that are already proof_names.
nlohmann::ordered_json json_certificate(const trust::Certificate& c, const ci::Variables& names) {
  const auto terms = [&](const std::vector<trust::Term>& list) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const trust::Term& t : list) {
      out.push_back(nlohmann::ordered_json::array({ci::statement_text(t.part, names), json_integer(t.coefficient)}));
    }
    return out;
  };
  return {{"statement", ci::statement_text(c.target, names)},
          {"scale", json_integer(c.k)},
          {"premises", terms(c.y)},
          {"elementary", terms(c.z)}};
}

// The verdict by the structural rules, the witness and its ray.
void write_structural(Output& out, const language::Query& query, const core::Findings& findings,
                      const ci::Variables& variables, bool with_values) {
  out.write_text("\n  structural: ");
  if (!findings.structural) {
    out.write_text("no model; the + statements imply ");
    write_statements(out, forced_statements(query, findings), variables);
  } else if (query.fails.empty()) {
    out.write_text("model exists (nothing is asked to fail)");
  } else {
    write_witness(out, findings, variables, with_values);
  }
  // The ray line is written whatever the verdict. A null index means no ray was sought, and the
  // size test picks which of the two reasons is printed.
  out.write_text("\n  ray: ");
  if (findings.index == nullptr) {
    out.write_text(variables.size() > ground_size ? "not sought over more than five variables"
                                                  : "not sought by the linear-programming engine");
  } else if (findings.ray == rays::no_ray) {
    out.write_text("none");
  } else {
    write_ray(out, *findings.index, findings.ray);
  }
}

// The verdict by the semigraphoid rules; the closure is the witness.
void write_semigraphoid(Output& out, const language::Query& query, const core::Findings& findings,
                        const ci::Variables& variables) {
  out.write_text("\n  semigraphoid: ");
  // The semigraphoid section shows no values and no ray. The closure of the premises stands as the
  // witness.
  if (!findings.semigraphoid) {
    out.write_text("none; the + statements imply by the semigraphoid rules ");
    write_statements(out, forced_statements(query, findings), variables);
  } else if (query.fails.empty()) {
    out.write_text("exists (nothing is asked to fail)");
  } else {
    out.write_text("exists; the closure of the + statements: ");
    write_witness_holds(out, findings, variables);
  }
}

// The first term gets a sign only when negative. Later terms get " + " or " - ". A magnitude of 1
// is left out, so -2 after the first term writes " - 2 u(...)".
void write_term(std::string& text, const lp::Integer& coefficient, const ci::Statement& s, const ci::Variables& names,
                bool first) {
  const bool negative = coefficient < 0;
  text += first ? (negative ? "-" : "") : (negative ? " - " : " + ");
  using std::abs;  // GMP's abs is found by its argument
  const lp::Integer magnitude = abs(coefficient);
  if (magnitude != 1) text.append(lp::decimal(magnitude)).append(" ");
  text.append("u(").append(ci::statement_text(s, names)).append(")");
}

}  // namespace

// The left side is k·u(target) followed by the z terms, and the right side is the y terms. With k
// = 1, no z and two y terms of coefficient 1, this gives "u(t) = u(p) + u(q)".
std::string certificate_text(const trust::Certificate& certificate, const ci::Variables& variables) {
  const ci::Variables names = proof_names(variables);
  std::string text;
  write_term(text, certificate.k, certificate.target, names, true);
  for (const trust::Term& t : certificate.z) write_term(text, t.coefficient, t.part, names, false);
  text += " = ";
  bool first = true;
  for (const trust::Term& t : certificate.y) {
    write_term(text, t.coefficient, t.part, names, first);
    first = false;
  }
  // If first is still true, y was empty, so the right side is written as 0.
  if (first) text += "0";
  return text;
}

void print_text_answer(Output& out, const language::QueryInputs& inputs, const language::SourcedQuery& query,
                       const core::Findings& findings, TextDetails details) {
  const ci::Variables& variables = inputs.variables[query.variables];
  write_source(out, inputs, query);
  out.write_text(": ");
  out.write_text(language::query_text(query.query, variables));
  // TextDetails.values reaches only the structural section, since semigraphoid answers carry no
  // values.
  if (findings.rules == core::Rules::semigraphoid) {
    write_semigraphoid(out, query.query, findings, variables);
  } else {
    write_structural(out, query.query, findings, variables, details.values);
  }
  if (details.implied) {
    out.write_text("\n  implied: ");
    write_listed(out, findings.implied_beyond, variables, "nothing beyond the given statements");
  }
  if (details.certify) {
    for (const trust::Certificate& c : findings.certificates) {
      out.write_text("\n  certificate: ");
      out.write_text(certificate_text(c, variables));
    }
  }
  out.write_char('\n');
}

namespace {

// Only a count of exactly 1 takes the singular, so 0 is written as "0 queries".
void write_count(Output& out, std::size_t count, const char* one, const char* many) {
  out.write_int(static_cast<std::int64_t>(count));
  out.write_text(count == 1 ? one : many);
}

}  // namespace

void print_text_tally(Output& out, const core::Tally& tally) {
  // Inequalities have a count of their own; a run of them alone says
  // nothing of models and rays, nor do the semigraphoid rules.
  const std::size_t statements = tally.queries - tally.inequalities;
  // The statement part is written if any statement query ran, or if there were no inequalities at
  // all. So an empty run still prints "0 queries, ...", while a run of three inequalities alone
  // prints only the inequality part.
  if (statements > 0 || tally.inequalities == 0) {
    write_count(out, statements, " query, ", " queries, ");
    if (tally.by_rules) {
      write_count(out, tally.semigraphoids, " semigraphoid found", " semigraphoids found");
    } else {
      write_count(out, tally.models, " structural model found, ", " structural models found, ");
      write_count(out, tally.without_ray, " query with no extreme-ray witness", " queries with no extreme-ray witness");
    }
    // A comma goes here only when the inequality part follows.
    if (tally.inequalities > 0) out.write_text(", ");
  }
  if (tally.inequalities > 0) {
    write_count(out, tally.inequalities, " inequality, ", " inequalities, ");
    write_count(out, tally.shannon, " Shannon-type", " Shannon-type");
    if (tally.with_copies > 0) {
      out.write_text(", ");
      write_count(out, tally.with_copies, " proved with copies", " proved with copies");
    }
  }
  // The LP count is appended to whichever parts came before it.
  if (tally.lps > 0) {
    out.write_text(", ");
    write_count(out, static_cast<std::size_t>(tally.lps), " linear program", " linear programs");
  }
  out.write_char('\n');
}

nlohmann::ordered_json json_answer(const std::string& source, std::uint32_t line, const language::Query& query,
                                   const ci::Variables& variables, const core::Findings& findings,
                                   JsonDetails details) {
  nlohmann::ordered_json witness = nlohmann::ordered_json::array();
  // Each ray dereferences findings.index, so a nonempty witness_rays needs that index set.
  for (const std::uint32_t r : findings.witness_rays) witness.push_back(json_ray(*findings.index, r));
  // ordered_json keeps insertion order, so keys always come out in this order, followed by the
  // verdict fields, forced and implied.
  nlohmann::ordered_json object = {
      {"source", source},
      {"line", line},
      {"query", language::query_text(query, variables)},
      {"variables", variables.names()},
      {"holds", json_statements(query.premises, variables)},
      {"fails", json_statements(query.fails, variables)},
  };
  if (findings.rules == core::Rules::semigraphoid) {
    object["rules"] = "semigraphoid";
    object["semigraphoid"] = findings.semigraphoid;
  } else {
    object["structural"] = findings.structural;
  }
  object["forced"] = json_statements(forced_statements(query, findings), variables);
  object["implied"] = json_statements(findings.implied, variables);
  if (findings.rules == core::Rules::structural) {
    object["witness"] = witness;
    // ray is null when no index exists or no ray was found. Otherwise it has the same shape as
    // each witness entry.
    object["ray"] = findings.index == nullptr || findings.ray == rays::no_ray ? nlohmann::ordered_json(nullptr)
                                                                              : json_ray(*findings.index, findings.ray);
  }
  if (findings.model) {
    nlohmann::ordered_json values = nlohmann::ordered_json::array();
    for (const lp::Integer& v : *findings.model) values.push_back(json_integer(v));
    // Unlike the text form, every value of the model goes out in mask order, the empty set and
    // singletons included.
    object["model"] = {{"values", std::move(values)}};
  }
  if (details.certify) {
    const ci::Variables names = proof_names(variables);
    nlohmann::ordered_json certificates = nlohmann::ordered_json::array();
    for (const trust::Certificate& c : findings.certificates) certificates.push_back(json_certificate(c, names));
    object["certificates"] = std::move(certificates);
  }
  // "beyond" comes from implied_beyond, while "implied" above comes from findings.implied.
  if (details.beyond) object["beyond"] = json_statements(findings.implied_beyond, variables);
  return object;
}

ci::Variables proof_names(const ci::Variables& variables) {
  // Up to ci::max_digits variables the names become digits, so certificates read the same whatever
  // the query called its variables.
  return variables.size() <= ci::max_digits ? ci::Variables::digits(variables.size()) : variables;
}

// Indent -1 writes no newlines. ensure_ascii false leaves UTF-8 text unescaped, and replace
// substitutes invalid bytes instead of throwing.
std::string json_line(const nlohmann::ordered_json& value) {
  // Replace, not throw, should a source name not be UTF-8.
  return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace imset::writers
