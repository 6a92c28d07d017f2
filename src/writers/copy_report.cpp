/*
 * Writes the answer to an inequality query whose proof may use copies of variables, as text and as
 * JSON. copy_variables first names the variables and their copies: copy names written in the
 * inequality, digits, or names made up for copies a search found. Every writer then uses those
 * names. The text writer gives the verdict, each direction's proof as an identity of forms, given
 * constraints and copy constraints (with an optional LaTeX block), and a counterexample when one
 * is held; the JSON writer gives the same figures as members.
 */
#include "writers/copy_report.h"

#include <algorithm>
#include <bit>

#include "writers/report.h"

namespace imset::writers {
namespace {

using language::InformationTerm;

// Names for copies the search found, none of them taken: the first free
// letter from r on with one-character names, else the group's names and
// "_copy" (a number after it when taken).
std::vector<std::string> found_names(const ci::Variables& variables, const trust::CopyQuestion& question) {
  // The first question.n names are the query's own. Each found copy's name is appended in step and
  // group order, so later names are checked against earlier copies too.
  std::vector<std::string> names(variables.names().begin(), variables.names().begin() + question.n);
  const auto taken = [&](const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  // Letters are tried in this order, and only when every name is one character. A letter already
  // in use, including one given to an earlier copy, is skipped.
  const std::string letters = "rstuvwxyzpqmnoklhijgfedcba";
  for (const trust::CopyStepSets& step : question.steps) {
    for (const ci::Mask group : step.groups) {
      std::string name;
      for (const char c : letters) {
        if (variables.single_characters() && !taken(std::string(1, c))) {
          name = std::string(1, c);
          break;
        }
      }
      // With no free letter, or with longer names, the group's member names are joined by '_'
      // before "copy": group {a, b} gives "a_b_copy", then "a_b_copy2", "a_b_copy3" while those
      // are taken.
      if (name.empty()) {
        for (int v = 0; v < static_cast<int>(names.size()); ++v) {
          if ((group >> v & 1) != 0) name += names[static_cast<std::size_t>(v)] + "_";
        }
        name += "copy";
        const std::string base = name;
        for (int k = 2; taken(name); ++k) name = base + std::to_string(k);
      }
      names.push_back(name);
    }
  }
  return names;
}

// Gives the sign and magnitude that lead a term. The first term gets only "-" when negative; later
// ones get " + " or " - ". A magnitude of 1 is left out: -3 after another term gives " - 3 ", and
// 1 as the first term gives "".
std::string coefficient_text(const lp::Integer& c, bool first) {
  std::string text = first ? (c < 0 ? "-" : "") : (c < 0 ? " - " : " + ");
  using std::abs;
  if (abs(c) != 1) text.append(lp::decimal(abs(c))).append(" ");
  return text;
}

std::string steps_text(const trust::CopyQuestion& question, const ci::Variables& names) {
  std::string text;
  for (std::size_t s = 0; s < question.steps.size(); ++s) {
    text.append(s == 0 ? "" : " and ").append(copy_step_text(question, s, names));
  }
  return text;
}

std::string steps_count(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " copy step" : " copy steps");
}

// A Shannon-type verdict comes first and ends there. A proof with copies reports its step count,
// plus the copies and search figures when a search found them. Otherwise the verdict says how far
// the search went and which copy string was last refuted.
std::string verdict_text(const core::InequalityFindings& findings, const ci::Variables& names) {
  const inequality::CopySearchFigures& f = findings.search;
  const std::string tried = std::to_string(f.strings) + (f.strings == 1 ? " copy string" : " copy strings") +
                            " decided by " + std::to_string(f.lps) +
                            (f.lps == 1 ? " linear program" : " linear programs") +
                            "; passed over: " + std::to_string(f.by_symmetry) + " by the question's symmetries, " +
                            std::to_string(f.by_closure) + " by closure, " + std::to_string(f.by_counterexample) +
                            " refuted by a counterexample in hand";
  if (findings.shannon) return "Shannon-type: yes";
  if (findings.proved) {
    std::string text = "holds for every distribution: proved with " + steps_count(findings.copies.steps.size()) +
                       " (not Shannon-type)";
    if (findings.copy_search)
      text += "\n  copies found by the search: " + steps_text(findings.copies, names) + " (" + tried + ")";
    return text;
  }
  if (!findings.copy_search) return "Shannon-type: no; not proved with these copies (which does not make it false)";
  return "Shannon-type: no; not proved with the copies searched up to " + std::to_string(f.depth) +
         (f.depth == 1 ? " step (" : " steps (") + tried +
         "), which does not make it false\n  the last copy string refuted: " + steps_text(findings.copies, names);
}

// Writes the identity in this order: scale times sign on the asked form, then elementary forms,
// given constraints by index, and copy constraints. `first` stays true only when all three lists
// are empty, and the right side is then written as 0.
std::string proof_with_copies(const language::Inequality& inequality, const core::InequalityFindings::Direction& d,
                              const ci::Variables& names) {
  std::string text = coefficient_text(d.proof.scale * d.sign, true) + "[" + inequality.asked.text + "] = ";
  bool first = true;
  for (const auto& [form, z] : d.proof.elementary) {
    text += coefficient_text(z, first) + language::measure_text({{1, 1}, form.i, form.j, form.k}, names);
    first = false;
  }
  for (const auto& [index, mu] : d.proof.given) {
    text += coefficient_text(mu, first) + "[" + inequality.given[index].text + "]";
    first = false;
  }
  for (const auto& [term, nu] : d.copy) {
    text += coefficient_text(nu, first) + "[" + copy_term_text(term, names) + "]";
    first = false;
  }
  return first ? text + "0" : text;
}

std::string count_text(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + (count == 1 ? one : many);
}

void write_extended_counterexample(Output& out, const language::Inequality& inequality,
                                   const core::InequalityFindings& findings, const ci::Variables& names) {
  // h has 2^m entries, so the zero count of its size is its number of variables. For example, 32
  // entries give m = 5; with copies.n = 3, the counterexample spans three variables and two
  // copies.
  const trust::Values& h = *findings.counterexample;
  const int m = std::countr_zero(h.size());
  mpq_class value = 0;
  // The asked form's value at h, summed exactly as a rational over the form's coefficients.
  for (std::size_t s = 0; s < findings.asked.size(); ++s) value += findings.asked[s] * h[s];
  out.write_text(m > findings.copies.n ? "\n  counterexample: a polymatroid over the variables and their copies, "
                                         "meeting every constraint and every copy constraint, where ["
                                       : "\n  counterexample: a polymatroid meeting every constraint, where [");
  out.write_text(inequality.asked.text + "] = " + value.get_str());
  const std::vector<ci::Mask> subsets = shown_subsets(m, 1);
  // Puts six values on each indented line.
  for (std::size_t k = 0; k < subsets.size(); ++k) {
    out.write_text(k % 6 == 0 ? "\n    " : ", ");
    out.write_text("h(" + ci::set_text(subsets[k], names) + ") = " + lp::decimal(h[subsets[k]]));
  }
}

// The LaTeX block with the copy terms after the others.
std::string latex_with_copies(const language::Inequality& inequality, const core::InequalityFindings::Direction& d,
                              const ci::Variables& names) {
  // The copy terms go just before the block's closing line, found as the last "\n\end{align*}" in
  // proof_latex's text. Each term gets its own aligned row, with '_' escaped and '|' written as
  // \mid.
  std::string text = proof_latex(inequality, d, names);
  std::string terms;
  for (const auto& [term, nu] : d.copy) {
    terms += " \\\\\n  &\\quad" + coefficient_text(nu, false) + "\\bigl[";
    for (const char c : copy_term_text(term, names)) {
      terms += c == '_' ? std::string("\\_") : c == '|' ? std::string(" \\mid ") : std::string(1, c);
    }
    terms += "\\bigr]";
  }
  return text.insert(text.rfind("\n\\end{align*}"), terms);
}

// The steps as JSON: per step its new names, each group's names, Z's names.
nlohmann::ordered_json json_steps(const trust::CopyQuestion& question, const ci::Variables& names) {
  // A set's names in variable order, as a JSON array.
  const auto names_of = [&](ci::Mask set) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (int v = 0; v < names.size(); ++v) {
      if ((set >> v & 1) != 0) out.push_back(names.name(v));
    }
    return out;
  };
  nlohmann::ordered_json steps = nlohmann::ordered_json::array();
  for (std::size_t s = 0; s < question.steps.size(); ++s) {
    const trust::CopyStepSets& step = question.steps[s];
    nlohmann::ordered_json made = nlohmann::ordered_json::array();
    nlohmann::ordered_json of = nlohmann::ordered_json::array();
    for (std::size_t j = 0; j < step.groups.size(); ++j) {
      // A step's copies take consecutive indices from the lowest bit of question.copies(s), one
      // per group: with copies(s) = 0b11000 and two groups, they are variables 3 and 4.
      made.push_back(names.name(std::countr_zero(question.copies(s)) + static_cast<int>(j)));
      of.push_back(names_of(step.groups[j]));
    }
    steps.push_back({{"new", std::move(made)}, {"of", std::move(of)}, {"over", names_of(step.over)}});
  }
  return steps;
}

}  // namespace

ci::Variables copy_variables(const language::Inequality& inequality, const ci::Variables& variables,
                             const core::InequalityFindings& findings) {
  // Copies written in the inequality name themselves. Otherwise, undeclared variables become
  // digits when all variables and copies fit, and the rest get found_names.
  const int n = findings.copies.n;
  if (!inequality.copies.empty()) return language::extended_variables(variables, n, inequality.copies);
  // The count with the copies, never below n.
  const int m = std::max(n, findings.copies.extended());
  if (!variables.declared() && m <= ci::max_digits) return ci::Variables::digits(m);
  return ci::Variables(found_names(variables.declared() ? variables : ci::Variables::digits(n), findings.copies));
}

std::string copy_step_text(const trust::CopyQuestion& question, std::size_t s, const ci::Variables& names) {
  const trust::CopyStepSets& step = question.steps[s];
  // Groups are joined by a comma only for names longer than one character, and a group of several
  // variables is put in parentheses.
  const std::string comma = names.single_characters() ? "" : ", ";
  std::string text = "copy " + ci::set_text(question.copies(s), names) + " of ";
  for (std::size_t j = 0; j < step.groups.size(); ++j) {
    if (j > 0) text += comma;
    // Appended piece by piece: GCC 12 at -O3 warns falsely about "(" +
    // std::string (-Wrestrict, GCC bug 105329).
    const bool several = !std::has_single_bit(step.groups[j]);
    if (several) text += '(';
    text += ci::set_text(step.groups[j], names);
    if (several) text += ')';
  }
  return text + " over " + ci::set_text(step.over, names);
}

std::string copy_term_text(const trust::CopyTerm& term, const ci::Variables& names) {
  // An independence term reads as its measure; any other kind reads as the difference H(a) − H(b).
  if (term.kind == trust::CopyTerm::Kind::independence) {
    return language::measure_text({{1, 1}, term.a, term.b, term.c}, names);
  }
  return "H(" + ci::set_text(term.a, names) + ") - H(" + ci::set_text(term.b, names) + ")";
}

void print_text_with_copies(Output& out, const language::QueryInputs& inputs, const language::SourcedQuery& query,
                            const core::InequalityFindings& findings, ProofDetails details) {
  // The verdict, proofs and h(...) values all use the names with copies, so each copy shows by one
  // name throughout.
  const language::Inequality& inequality = *query.inequality;
  const ci::Variables names = copy_variables(inequality, inputs.variables[query.variables], findings);
  write_source(out, inputs, query);
  out.write_text(": " + language::inequality_text(inequality) + "\n  " + verdict_text(findings, names));
  // Written piece by piece: GCC 12 at -O3 warns falsely about "\n" +
  // std::string (-Wrestrict, GCC bug 105329).
  for (const core::InequalityFindings::Direction& d : findings.certificates) {
    // Counts the elementary forms, and the copy constraints only when there are any.
    out.write_text("\n  proof (");
    out.write_text(count_text(d.proof.elementary.size(), " elementary form", " elementary forms"));
    if (!d.copy.empty()) {
      out.write_text(", ");
      out.write_text(count_text(d.copy.size(), " copy constraint", " copy constraints"));
    }
    out.write_text("): ");
    out.write_text(proof_with_copies(inequality, d, names));
    if (details.latex) {
      out.write_char('\n');
      out.write_text(latex_with_copies(inequality, d, names));
    }
  }
  if (findings.counterexample) write_extended_counterexample(out, inequality, findings, names);
  out.write_char('\n');
}

nlohmann::ordered_json json_with_copies(const std::string& source, std::uint32_t line,
                                        const language::Inequality& inequality, const ci::Variables& variables,
                                        const core::InequalityFindings& findings, ProofDetails details) {
  // names gives the listed variables and the LaTeX; compact, from proof_names, gives every
  // certificate term, copy terms included.
  const ci::Variables names = copy_variables(inequality, variables, findings);
  const ci::Variables compact = proof_names(names);
  nlohmann::ordered_json certificates = nlohmann::ordered_json::array();
  nlohmann::ordered_json latex = nlohmann::ordered_json::array();
  for (const core::InequalityFindings::Direction& d : findings.certificates) {
    nlohmann::ordered_json certificate = json_certificate(d, compact);
    nlohmann::ordered_json copy = nlohmann::ordered_json::array();
    for (const auto& [term, nu] : d.copy) copy.push_back({copy_term_text(term, compact), json_integer(nu)});
    certificate["copy"] = std::move(copy);
    certificates.push_back(std::move(certificate));
    latex.push_back(latex_with_copies(inequality, d, names));
  }
  nlohmann::ordered_json object = {{"source", source},
                                   {"line", line},
                                   {"query", language::inequality_text(inequality)},
                                   {"variables", names.names()},
                                   {"shannon", findings.shannon},
                                   {"proved", findings.proved},
                                   {"copies", json_steps(findings.copies, names)},
                                   {"certificates", std::move(certificates)}};
  // Search figures appear only when a search ran, as in the text verdict.
  if (findings.copy_search) {
    const inequality::CopySearchFigures& f = findings.search;
    object["search"] = {{"depth", f.depth},
                        {"strings", f.strings},
                        {"lps", f.lps},
                        {"by_symmetry", f.by_symmetry},
                        {"by_closure", f.by_closure},
                        {"by_counterexample", f.by_counterexample}};
  }
  if (findings.counterexample) object["counterexample"] = json_counterexample(*findings.counterexample);
  if (details.latex) object["latex"] = std::move(latex);
  return object;
}

}  // namespace imset::writers
