/*
 * Turns an inequality's findings into a few text lines or one JSON object, handing both over to
 * the copy writer whenever copies were written or searched. Each certificate direction becomes the
 * identity k·[asked] = Σ coefficient·term. proof_text builds it for text and proof_latex for
 * LaTeX. Both list a direction's orbit sums in place of its elementary forms when it has any, then
 * its weighted given constraints. The JSON side reuses json_certificate and json_counterexample,
 * names forms with proof_names of the variables while the LaTeX keeps the query's own names, and
 * adds the symmetry only when symmetry_shown allows it.
 */
#include "writers/inequality_report.h"

#include <algorithm>

#include "writers/copy_report.h"
#include "writers/report.h"

namespace imset::writers {
namespace {

using language::InformationTerm;

// Lifts an elementary form into a measure term with coefficient 1/1 so the measure printers can
// write it; i, j and k fill the term's fields after the coefficient, in order.
InformationTerm as_term(const trust::ElementaryForm& f) { return {{1, 1}, f.i, f.j, f.k}; }

// " + 2 " before a term, "-" or "" first; a coefficient of 1 unwritten.
void write_coefficient(std::string& text, const lp::Integer& c, bool first) {
  const bool negative = c < 0;
  // For c = -2 as the first term this writes "-2 ", for c = 3 later " + 3 ", and for c = 1 first
  // nothing at all, so the term follows directly.
  text += first ? (negative ? "-" : "") : (negative ? " - " : " + ");
  using std::abs;  // GMP's abs is found by its argument
  if (abs(c) != 1) text.append(lp::decimal(abs(c))).append(" ");
}

// Puts a backslash before each underscore so LaTeX does not read it as a subscript: "x_1" becomes
// "x\_1"; other characters pass unchanged.
std::string latex_name(const std::string& name) {
  std::string out;
  for (const char c : name) {
    if (c == '_') out += '\\';
    out += c;
  }
  return out;
}

std::string latex_set(ci::Mask set, const ci::Variables& variables) {
  std::string text;
  // Walks the mask from bit 0 upward, shifting right until no bit is left, so members come in
  // index order and an empty set gives "". One-character names run together ({0,2} over a, b, c
  // gives "ac"); longer names are comma-separated.
  for (int v = 0; set != 0; ++v, set >>= 1) {
    if ((set & 1) == 0) continue;
    if (!text.empty() && !variables.single_characters()) text += ",";
    text += latex_name(variables.name(v));
  }
  return text;
}

std::string latex_measure(const InformationTerm& t, const ci::Variables& variables) {
  // A term with a second set is a mutual information I(x;y|z), otherwise an entropy H(x|z); the
  // condition is written only for a non-empty z.
  std::string text = t.mutual() ? "I(" : "H(";
  text += latex_set(t.x, variables);
  if (t.mutual()) text.append(";").append(latex_set(t.y, variables));
  if (t.z != 0) text.append(" \\mid ").append(latex_set(t.z, variables));
  return text + ")";
}

// The sign is placed as in write_coefficient. A non-integer is shown as \tfrac of its absolute
// value, and a whole 1 is left unwritten: -1/2 after another term gives " - \tfrac{1}{2}", and 3
// first gives "3".
std::string latex_fraction(const language::Fraction& f, bool first) {
  std::string text = f.numerator < 0 ? (first ? "-" : " - ") : (first ? "" : " + ");
  const std::int64_t numerator = f.numerator < 0 ? -f.numerator : f.numerator;
  if (f.denominator != 1)
    return text + "\\tfrac{" + std::to_string(numerator) + "}{" + std::to_string(f.denominator) + "}";
  return numerator == 1 ? text : text + std::to_string(numerator);
}

std::string latex_expression(const language::Expression& e, const ci::Variables& variables) {
  // An empty expression prints as 0 so a bracketed side is never blank; otherwise the first term
  // is recognised by the text still being empty.
  if (e.empty()) return "0";
  std::string text;
  for (const InformationTerm& t : e) text += latex_fraction(t.coefficient, text.empty()) + latex_measure(t, variables);
  return text;
}

std::string value_text(const mpq_class& v) { return v.get_str(); }

void write_counterexample(Output& out, const language::Inequality& inequality, const core::InequalityFindings& findings,
                          const ci::Variables& variables) {
  const trust::Values& h = *findings.counterexample;
  mpq_class value = 0;
  // The asked expression's value at the counterexample is the dot product of its coefficients with
  // h over every position of h, kept as an exact rational.
  for (std::size_t s = 0; s < h.size(); ++s) value += findings.asked[s] * h[s];
  out.write_text("\n  counterexample: a polymatroid meeting every constraint, where [");
  out.write_text(inequality.asked.text);
  out.write_text("] = ");
  out.write_text(value_text(value));
  const std::vector<ci::Mask> subsets = shown_subsets(variables.size(), 1);
  for (std::size_t k = 0; k < subsets.size(); ++k) {
    // Six subset values go on each indented line; every sixth entry, from the first, opens a new
    // line.
    out.write_text(k % 6 == 0 ? "\n    " : ", ");
    out.write_text("h(" + ci::set_text(subsets[k], variables) + ") = ");
    out.write_text(lp::decimal(h[subsets[k]]));
  }
}

std::string forms_count(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " elementary form" : " elementary forms");
}

// "{sum of the 66 images of I(0;1|2)}", or the form alone for an orbit of one.
std::string orbit_text(const inequality::OrbitSum& sum, const ci::Variables& variables) {
  std::string form = language::measure_text(as_term(sum.representative), variables);
  if (sum.size == 1) return form;
  return "{sum of the " + std::to_string(sum.size) + " images of " + form + "}";
}

std::string orbit_latex(const inequality::OrbitSum& sum, const ci::Variables& variables) {
  std::string form = latex_measure(as_term(sum.representative), variables);
  if (sum.size == 1) return form;
  // In LaTeX an orbit becomes \sum with the orbit's size as subscript, followed by its
  // representative form.
  return "\\sum_{" + std::to_string(sum.size) + "} " + form;
}

// Whether a proof sums an orbit of more than one form.
bool has_orbit_sums(const core::InequalityFindings& findings) {
  // Orbits of size one do not count, since those are written as plain forms.
  return std::any_of(findings.certificates.begin(), findings.certificates.end(),
                     [](const core::InequalityFindings::Direction& d) {
                       return std::any_of(d.orbit_sums.begin(), d.orbit_sums.end(),
                                          [](const inequality::OrbitSum& sum) { return sum.size > 1; });
                     });
}

// The symmetry a proof or counterexample was found under, in JSON (the
// text says it beside a proof written in orbit sums).
bool symmetry_shown(const core::InequalityFindings& findings) {
  // JSON names the symmetry only when it is non-empty and either some orbit above one was used or
  // a counterexample exists; the text writer checks only the orbit sums.
  return !findings.symmetry.empty() && (has_orbit_sums(findings) || findings.counterexample);
}

std::string symmetry_text(const core::InequalityFindings& findings, const ci::Variables& variables) {
  std::string text;
  for (const inequality::Renaming& r : findings.symmetry) {
    text.append(text.empty() ? "" : ", ").append(inequality::cycles_text(r, variables));
  }
  return text;
}

}  // namespace

std::string proof_text(const language::Inequality& inequality, const core::InequalityFindings::Direction& direction,
                       const ci::Variables& variables) {
  std::string text;
  // The scale times the direction's sign is the left side's multiplier k, written as a first
  // coefficient: -1 gives "-[...]", 2 gives "2 [...]".
  write_coefficient(text, direction.proof.scale * direction.sign, true);
  text.append("[").append(inequality.asked.text).append("] = ");
  bool first = true;
  for (const inequality::OrbitSum& sum : direction.orbit_sums) {
    write_coefficient(text, sum.multiplier, first);
    text += orbit_text(sum, variables);
    first = false;
  }
  for (const auto& [form, z] : direction.proof.elementary) {
    // When the direction has orbit sums this loop stops at once, so the orbits stand in for the
    // elementary forms instead of being added to them.
    if (!direction.orbit_sums.empty()) break;
    write_coefficient(text, z, first);
    text += language::measure_text(as_term(form), variables);
    first = false;
  }
  // Each given constraint is cited by its index into the inequality's given list and shown as its
  // own source text in brackets.
  for (const auto& [index, mu] : direction.proof.given) {
    write_coefficient(text, mu, first);
    text.append("[").append(inequality.given[index].text).append("]");
    first = false;
  }
  // With no orbit, form or constraint at all, the right side is written as 0.
  if (first) text += "0";
  return text;
}

std::string proof_latex(const language::Inequality& inequality, const core::InequalityFindings::Direction& direction,
                        const ci::Variables& variables) {
  std::string text = "\\begin{align*}\n  ";
  const lp::Integer k = direction.proof.scale * direction.sign;
  // Here k has no trailing space, so a scale of 2 gives "2\bigl(...\bigr)", and ±1 gives only its
  // sign.
  text += k == 1 ? "" : k == -1 ? "-" : lp::decimal(k);
  text += "\\bigl(" + latex_expression(inequality.asked.form, variables) + "\\bigr) &= ";
  std::size_t terms = 0;
  const auto next_term = [&](const lp::Integer& c) {
    // Every fourth term starts a new align row: terms 0 to 3 fill the first row, then a line break
    // and \quad come before terms 4, 8 and so on. Only term 0 uses the leading-term sign form.
    if (terms > 0 && terms % 4 == 0) text += " \\\\\n  &\\quad";
    std::string coefficient;
    write_coefficient(coefficient, c, terms == 0);
    text += coefficient;
    ++terms;
  };
  for (const inequality::OrbitSum& sum : direction.orbit_sums) {
    next_term(sum.multiplier);
    text += orbit_latex(sum, variables);
  }
  for (const auto& [form, z] : direction.proof.elementary) {
    if (!direction.orbit_sums.empty()) break;
    next_term(z);
    text += latex_measure(as_term(form), variables);
  }
  for (const auto& [index, mu] : direction.proof.given) {
    next_term(mu);
    text += "\\bigl(" + latex_expression(inequality.given[index].form, variables) + "\\bigr)";
  }
  if (terms == 0) text += "0";
  return text + "\n\\end{align*}";
}

nlohmann::ordered_json json_counterexample(const trust::Values& entropy) {
  nlohmann::ordered_json values = nlohmann::ordered_json::array();
  for (const lp::Integer& v : entropy) values.push_back(json_integer(v));
  return {{"entropy", std::move(values)}};
}

nlohmann::ordered_json json_certificate(const core::InequalityFindings::Direction& d, const ci::Variables& names) {
  nlohmann::ordered_json elementary = nlohmann::ordered_json::array();
  // Elementary forms are always listed as [form text, coefficient] pairs, even when orbits are
  // added below; constraints are [index, coefficient] pairs.
  for (const auto& [form, z] : d.proof.elementary) {
    elementary.push_back({language::measure_text(as_term(form), names), json_integer(z)});
  }
  nlohmann::ordered_json given = nlohmann::ordered_json::array();
  for (const auto& [index, mu] : d.proof.given) given.push_back({index, json_integer(mu)});
  nlohmann::ordered_json certificate = {{"sign", d.sign},
                                        {"scale", json_integer(d.proof.scale)},
                                        {"elementary", std::move(elementary)},
                                        {"constraints", std::move(given)}};
  // The orbits key appears only for a direction written in orbit sums, each as [representative,
  // orbit size, multiplier].
  if (!d.orbit_sums.empty()) {
    nlohmann::ordered_json orbits = nlohmann::ordered_json::array();
    for (const inequality::OrbitSum& sum : d.orbit_sums) {
      orbits.push_back(
          {language::measure_text(as_term(sum.representative), names), sum.size, json_integer(sum.multiplier)});
    }
    certificate["orbits"] = std::move(orbits);
  }
  return certificate;
}

void print_text_inequality(Output& out, const language::QueryInputs& inputs, const language::SourcedQuery& query,
                           const core::InequalityFindings& findings, ProofDetails details) {
  // Answers with copies have their own layout over the extended variables, so they are handed off
  // whole.
  if (with_copies(findings)) return print_text_with_copies(out, inputs, query, findings, details);
  const ci::Variables& variables = inputs.variables[query.variables];
  const language::Inequality& inequality = *query.inequality;
  write_source(out, inputs, query);
  out.write_text(": ");
  out.write_text(language::inequality_text(inequality));
  out.write_text(findings.shannon ? "\n  Shannon-type: yes"
                                  : "\n  Shannon-type: no; not provable by Shannon-type inequalities "
                                    "(some true inequalities are not Shannon-type)");
  // The symmetry line is printed only when some proof uses an orbit of more than one form, since
  // those sums cannot be read without it.
  if (has_orbit_sums(findings)) {
    out.write_text("\n  symmetry: the renamings generated by " + symmetry_text(findings, variables));
  }
  for (const core::InequalityFindings::Direction& d : findings.certificates) {
    out.write_text("\n  proof (");
    out.write_text(forms_count(d.proof.elementary.size()));
    // The orbit count appears only for a direction with orbit sums, and only when some direction
    // has an orbit larger than one.
    if (has_orbit_sums(findings) && !d.orbit_sums.empty()) {
      out.write_text(" in " + std::to_string(d.orbit_sums.size()) + (d.orbit_sums.size() == 1 ? " orbit" : " orbits"));
    }
    // The count before minimising is shown only when minimising removed forms.
    if (d.forms_before_minimising > d.proof.elementary.size()) {
      out.write_text(", " + std::to_string(d.forms_before_minimising) + " before minimising");
    }
    out.write_text("): ");
    out.write_text(proof_text(inequality, d, variables));
    if (details.latex) {
      out.write_text("\n");
      out.write_text(proof_latex(inequality, d, variables));
    }
  }
  if (findings.counterexample) write_counterexample(out, inequality, findings, variables);
  out.write_char('\n');
}

nlohmann::ordered_json json_inequality(const std::string& source, std::uint32_t line,
                                       const language::Inequality& inequality, const ci::Variables& variables,
                                       const core::InequalityFindings& findings, ProofDetails details) {
  if (with_copies(findings)) return json_with_copies(source, line, inequality, variables, findings, details);
  // Certificates and symmetry cycles use proof_names of the variables, while the LaTeX and the
  // "variables" key keep the query's names.
  const ci::Variables names = proof_names(variables);
  nlohmann::ordered_json certificates = nlohmann::ordered_json::array();
  // The LaTeX is built for every certificate but attached to the object only when details.latex
  // asks for it.
  nlohmann::ordered_json latex = nlohmann::ordered_json::array();
  for (const core::InequalityFindings::Direction& d : findings.certificates) {
    certificates.push_back(json_certificate(d, names));
    latex.push_back(proof_latex(inequality, d, variables));
  }
  nlohmann::ordered_json object = {{"source", source},
                                   {"line", line},
                                   {"query", language::inequality_text(inequality)},
                                   {"variables", variables.names()},
                                   {"shannon", findings.shannon},
                                   {"certificates", std::move(certificates)}};
  if (symmetry_shown(findings)) {
    nlohmann::ordered_json generators = nlohmann::ordered_json::array();
    for (const inequality::Renaming& r : findings.symmetry) generators.push_back(inequality::cycles_text(r, names));
    object["symmetry"] = std::move(generators);
  }
  if (findings.counterexample) object["counterexample"] = json_counterexample(*findings.counterexample);
  if (details.latex) object["latex"] = std::move(latex);
  return object;
}

}  // namespace imset::writers
