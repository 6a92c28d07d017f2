/*
 * Reads one line that writes an information inequality into an Inequality: the asked relation, the
 * constraints after "given", the copy steps after "with" and a trailing "symmetric:" clause.
 * parse_inequality first cuts off and reads the symmetric clause, checks that parentheses balance,
 * and then finds "with", "given" and "and" as words at parenthesis depth 0. Each relation is split
 * at its one sign into two expressions, which read_term, read_coefficient, read_measure and
 * read_set read left to right. All of these share one Reader, whose offsets are offsets into the
 * line, so every fault carries the line's own column. The union of every variable named then sets
 * the original variable count that the copy steps are read over.
 */
#include "language/inequality.h"

#include <algorithm>
#include <bit>

#include "language/copy_steps.h"
#include "language/line_cursor.h"
#include "language/statement.h"
#include "language/symmetry_clause.h"
#include "text/printable.h"
#include "text/text_reader.h"

namespace imset::language {
namespace {

using ci::Mask;

// Each sign is three bytes in UTF-8, which is why relation_at gives these signs a length of 3.
constexpr std::string_view at_least_sign = "\xE2\x89\xA5";  // ≥
constexpr std::string_view at_most_sign = "\xE2\x89\xA4";   // ≤

// A stretch [begin, end) of the line being read; offsets are the line's,
// so every fault has the line's column.
struct Span {
  std::size_t begin;
  std::size_t end;
};

// Adds the names to the shared line and error, so every reader below takes one argument and writes
// its first fault into the same Error.
struct Reader : LineCursor {
  const ci::Variables& variables;
};

// none means that no relation starts at the position asked about.
enum class RelationSign { none, at_least, at_most, equal };

// The relation starting at line[i], and its length.
RelationSign relation_at(std::string_view line, std::size_t i, std::size_t& length) {
  const std::string_view rest = line.substr(i);
  // length is set before each group of tests to the byte count that group matches, so the caller
  // can step past the sign; when nothing matches it is left at 1.
  length = 2;
  if (rest.starts_with(">=")) return RelationSign::at_least;
  if (rest.starts_with("<=")) return RelationSign::at_most;
  length = 3;
  if (rest.starts_with(at_least_sign)) return RelationSign::at_least;
  if (rest.starts_with(at_most_sign)) return RelationSign::at_most;
  length = 1;
  if (rest.starts_with("=")) return RelationSign::equal;
  return RelationSign::none;
}

// Accepts a match only when the bytes on both sides are not name characters, so "given" inside
// "forgiven" or "andy" is not taken as a keyword.
bool is_word_at(std::string_view line, std::size_t i, std::string_view word) {
  if (!line.substr(i).starts_with(word)) return false;
  const std::size_t after = i + word.size();
  return (i == 0 || !is_name_character(line[i - 1])) && (after >= line.size() || !is_name_character(line[after]));
}

// Where `word` stands as a word outside parentheses within the span.
std::vector<std::size_t> words_at(std::string_view line, Span span, std::string_view word) {
  std::vector<std::size_t> found;
  int depth = 0;
  for (std::size_t i = span.begin; i < span.end; ++i) {
    if (line[i] == '(') ++depth;
    if (line[i] == ')') --depth;
    // Only depth 0 counts, so a variable spelled like a keyword inside H( ) or I( ) is not read as
    // that keyword.
    if (depth == 0 && is_word_at(line, i, word)) found.push_back(i);
  }
  return found;
}

// Pairs each ')' with the latest open '('. It reports the first unmatched ')' or, at the end, the
// innermost '(' still open. The depth counting in words_at and relations_in relies on this check
// having passed.
bool balanced(const Reader& r) {
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < r.line.size(); ++i) {
    if (r.line[i] == '(') open.push_back(i);
    if (r.line[i] != ')') continue;
    if (open.empty()) return r.fail(i, "')' without a '(' before it");
    open.pop_back();
  }
  if (!open.empty()) return r.fail(open.back(), "'(' without a ')' after it");
  return true;
}

// Fails as soon as the value passes max_coefficient, so value * 10 + 9 never overflows an int64.
// When no digit stands at i it returns 0 and true, so callers check for a digit first.
bool read_integer(const Reader& r, std::size_t& i, std::size_t end, std::int64_t& value) {
  const std::size_t start = i;
  value = 0;
  while (i < end && r.line[i] >= '0' && r.line[i] <= '9') {
    value = value * 10 + (r.line[i] - '0');
    if (value > max_coefficient) {
      return r.fail(
          start, "coefficient too large: numerators and denominators are at most " + std::to_string(max_coefficient));
    }
    ++i;
  }
  return true;
}

// An optional coefficient: an integer, perhaps "/ integer", perhaps "*".
bool read_coefficient(const Reader& r, std::size_t& i, std::size_t end, Fraction& coefficient, bool& written) {
  // Without a leading digit the coefficient is 1/1. "1/2 H(0)" gives 1 and 2, and "2*I(0;1)" gives
  // 2/1. The fraction is stored as written, not reduced.
  written = i < end && r.line[i] >= '0' && r.line[i] <= '9';
  coefficient = {1, 1};
  if (!written) return true;
  if (!read_integer(r, i, end, coefficient.numerator)) return false;
  r.skip_white(i, end);
  if (i < end && r.line[i] == '/') {
    ++i;
    r.skip_white(i, end);
    const std::size_t at = i;
    if (i >= end || r.line[i] < '0' || r.line[i] > '9') return r.expected(i, end, "a denominator");
    if (!read_integer(r, i, end, coefficient.denominator)) return false;
    // The column points at the denominator, not at the numerator.
    if (coefficient.denominator == 0) return r.fail(at, "a denominator of 0");
    r.skip_white(i, end);
  }
  if (i < end && r.line[i] == '*') {
    ++i;
    r.skip_white(i, end);
  }
  return true;
}

// The elements of one set, up to the first of `stops` outside a name.
bool read_set(const Reader& r, std::size_t& i, std::size_t end, std::string_view stops, Mask& set) {
  set = 0;
  const bool runs = r.variables.single_characters();
  while (true) {
    r.skip_white(i, end);
    if (i >= end || stops.find(r.line[i]) != std::string_view::npos) return true;
    if (r.line[i] == ',') {
      ++i;
      continue;
    }
    if (!starts_name(r.line[i])) return r.expected(i, end, "a variable");
    const std::size_t start = i;
    ++i;
    if (!runs) {
      while (i < end && is_name_character(r.line[i])) ++i;
    }
    const std::string_view name = r.line.substr(start, i - start);
    const int v = find_variable(name, r.variables);
    if (v < 0) return r.fail(start, unknown_name(name, r.variables));
    const Mask bit = Mask{1} << v;
    if ((set & bit) != 0) return r.fail(start, r.variables.name(v) + " appears twice in the set");
    set |= bit;
  }
}

bool read_nonempty_set(const Reader& r, std::size_t& i, std::size_t end, std::string_view stops, Mask& set) {
  const std::size_t start = i;
  if (!read_set(r, i, end, stops, set)) return false;
  // An empty set is reported where reading stopped, for example at the ')' of "H()".
  if (set == 0) return r.expected(std::max(start, i), end, "a variable");
  return true;
}

bool expect_character(const Reader& r, std::size_t& i, std::size_t end, char c, const std::string& what) {
  r.skip_white(i, end);
  if (i >= end || r.line[i] != c) return r.expected(i, end, what);
  ++i;
  return true;
}

// H( X [| Y] ) or I( X ; Y [| Z] ), from the letter on.
bool read_measure(const Reader& r, std::size_t& i, std::size_t end, InformationTerm& term) {
  const bool mutual = r.line[i] == 'I';
  ++i;
  if (!expect_character(r, i, end, '(', "'(' after " + std::string(mutual ? "I" : "H"))) return false;
  if (!read_nonempty_set(r, i, end, mutual ? ";|)" : "|)", term.x)) return false;
  if (mutual) {
    if (!expect_character(r, i, end, ';', "';' between the two sets of I( )")) return false;
    const std::size_t second = i;
    if (!read_nonempty_set(r, i, end, "|)", term.y)) return false;
    if (const Mask both = term.x & term.y; both != 0) {
      return r.fail(second, r.variables.name(std::countr_zero(both)) + " is in both sets of I( )");
    }
  }
  r.skip_white(i, end);
  if (i < end && r.line[i] == '|') {
    ++i;
    if (!read_nonempty_set(r, i, end, ")", term.z)) return false;
  }
  return expect_character(r, i, end, ')', "')'");
}

// The letter H or I, then any blanks, then '('. is_inequality_line uses the same test to spot a
// term anywhere in a line.
bool starts_measure(std::string_view line, std::size_t i, std::size_t end) {
  if (i >= end || (line[i] != 'H' && line[i] != 'I')) return false;
  ++i;
  while (i < end && is_white(line[i])) ++i;
  return i < end && line[i] == '(';
}

// One signed term, or a 0 that adds nothing.
bool read_term(const Reader& r, std::size_t& i, std::size_t end, bool first, Expression& expression) {
  // Only the first term may go without a sign. The sign is applied to the numerator only after the
  // measure has been read, so "- 2 I(0;1)" gives -2/1.
  int sign = 1;
  if (i < end && (r.line[i] == '+' || r.line[i] == '-')) {
    sign = r.line[i] == '-' ? -1 : 1;
    ++i;
    r.skip_white(i, end);
  } else if (!first) {
    return r.expected(i, end, "'+' or '-' between terms");
  }
  const std::size_t at = i;
  InformationTerm term;
  bool written = false;
  if (!read_coefficient(r, i, end, term.coefficient, written)) return false;
  if (!starts_measure(r.line, i, end)) {
    // A bare 0 (exactly 0/1) pushes nothing, so the right side of "I(0;1) >= 0" is an empty
    // expression.
    if (written && term.coefficient.numerator == 0 && term.coefficient.denominator == 1) return true;
    if (written) return r.fail(at, "a constant term other than 0: a term is H( ) or I( ) with its coefficient");
    return r.expected(i, end, "a term: H( ), I( ) or 0");
  }
  if (!read_measure(r, i, end, term)) return false;
  term.coefficient.numerator *= sign;
  expression.push_back(term);
  return true;
}

bool read_expression(const Reader& r, Span span, Expression& expression) {
  std::size_t i = span.begin;
  r.skip_white(i, span.end);
  // An empty side, as in ">= H(0)", fails here at the end of the span.
  if (i >= span.end) return r.expected(i, span.end, "a term: H( ), I( ) or 0");
  for (bool first = true; i < span.end; first = false) {
    if (!read_term(r, i, span.end, first, expression)) return false;
    r.skip_white(i, span.end);
  }
  return true;
}

// Where the relations outside parentheses stand in the span.
std::vector<std::pair<std::size_t, std::size_t>> relations_in(std::string_view line, Span span) {
  std::vector<std::pair<std::size_t, std::size_t>> found;
  int depth = 0;
  for (std::size_t i = span.begin; i < span.end; ++i) {
    if (line[i] == '(') ++depth;
    if (line[i] == ')') --depth;
    std::size_t length = 0;
    if (depth == 0 && relation_at(line, i, length) != RelationSign::none) {
      found.emplace_back(i, length);
      // Steps past the whole sign, so the '=' of ">=" or "<=" is not found again as a second
      // relation.
      i += length - 1;
    }
  }
  return found;
}

std::string trimmed(std::string_view line, Span span) {
  while (span.begin < span.end && is_white(line[span.begin])) ++span.begin;
  while (span.end > span.begin && is_white(line[span.end - 1])) --span.end;
  return std::string(line.substr(span.begin, span.end - span.begin));
}

Expression negated(Expression e) {
  for (InformationTerm& t : e) t.coefficient.numerator = -t.coefficient.numerator;
  return e;
}

// Exactly one relation must stand outside parentheses, and a second is reported at its own column.
// For <= the sides swap: "I(0;1) <= H(0)" becomes H(0) - I(0;1) >= 0. For >= and = the form is
// left minus right.
bool read_relation(const Reader& r, Span span, OrientedForm& oriented) {
  const auto relations = relations_in(r.line, span);
  if (relations.empty()) return r.fail(span.begin, "missing a relation: >=, <= or =");
  if (relations.size() > 1) return r.fail(relations[1].first, "a second relation: write one of >=, <= or =");
  const auto [at, length] = relations.front();
  std::size_t ignored = 0;
  const RelationSign sign = relation_at(r.line, at, ignored);
  Expression left;
  Expression right;
  if (!read_expression(r, {span.begin, at}, left) || !read_expression(r, {at + length, span.end}, right)) return false;
  Expression& first = sign == RelationSign::at_most ? right : left;
  Expression& second = sign == RelationSign::at_most ? left : right;
  oriented.form = std::move(first);
  const Expression subtracted = negated(std::move(second));
  oriented.form.insert(oriented.form.end(), subtracted.begin(), subtracted.end());
  oriented.equality = sign == RelationSign::equal;
  oriented.text = trimmed(r.line, span);
  return true;
}

// X -> Y -> Z ...: each set independent of those before it given the one
// just before, I(X;Z|Y) = 0, summed over the chain (a sum of such terms is
// 0 exactly when each is).
bool read_markov_chain(const Reader& r, Span span, const std::vector<std::size_t>& arrows, OrientedForm& oriented) {
  std::vector<Mask> sets;
  std::size_t begin = span.begin;
  for (std::size_t k = 0; k <= arrows.size(); ++k) {
    const std::size_t end = k < arrows.size() ? arrows[k] : span.end;
    Mask set = 0;
    std::size_t i = begin;
    if (!read_nonempty_set(r, i, end, "", set)) return false;
    for (const Mask earlier : sets) {
      if ((earlier & set) != 0) return r.fail(begin, "the sets of a Markov chain share a variable");
    }
    sets.push_back(set);
    // Skips the two bytes of "->".
    begin = end + 2;
  }
  if (sets.size() < 3) return r.fail(span.begin, "a Markov chain links at least three sets: X -> Y -> Z");
  Mask before = sets[0];
  for (std::size_t k = 1; k + 1 < sets.size(); ++k) {
    Mask after = 0;
    for (std::size_t m = k + 1; m < sets.size(); ++m) after |= sets[m];
    oriented.form.push_back({{1, 1}, before, after, sets[k]});
    before |= sets[k];
  }
  oriented.equality = true;
  oriented.text = trimmed(r.line, span);
  return true;
}

std::vector<std::size_t> arrows_in(std::string_view line, Span span) {
  std::vector<std::size_t> found;
  for (std::size_t i = span.begin; i + 1 < span.end; ++i) {
    if (line[i] == '-' && line[i + 1] == '>') found.push_back(i);
  }
  return found;
}

// A constraint after "given": a relation, a Markov chain or a statement.
bool read_constraint(const Reader& r, Span span, OrientedForm& oriented) {
  // Moves the span's own start past blanks, so the text kept and the columns of later faults begin
  // at the constraint's first character.
  r.skip_white(span.begin, span.end);
  if (!relations_in(r.line, span).empty()) return read_relation(r, span, oriented);
  if (const auto arrows = arrows_in(r.line, span); !arrows.empty()) {
    return read_markov_chain(r, span, arrows, oriented);
  }
  std::size_t i = span.begin;
  r.skip_white(i, span.end);
  // A leading '+' is allowed, as in a query line's statements.
  if (i < span.end && r.line[i] == '+') ++i;
  // Once a relation and an arrow have been ruled out, a remaining '(' means a measure with no
  // relation.
  if (r.line.substr(i, span.end - i).find('(') != std::string_view::npos) {
    return r.fail(span.begin, "missing a relation: >=, <= or =");
  }
  ci::Statement s;
  // parse_statement counts columns within the trimmed text, so the offset of that text's first
  // non-blank byte is added to turn them into line columns.
  if (!parse_statement(trimmed(r.line, {i, span.end}), r.variables, s, r.error)) {
    std::size_t first = i;
    r.skip_white(first, span.end);
    r.error.column += first;
    return false;
  }
  // A statement becomes the equality I(a;b|c) = 0, built from the statement's three sets.
  oriented.form.push_back({{1, 1}, s.a, s.b, s.c});
  oriented.equality = true;
  oriented.text = trimmed(r.line, span);
  return true;
}

// The union of every set of every term, whether the term is conditional or mutual.
Mask named_by(const Expression& e) {
  Mask named = 0;
  for (const InformationTerm& t : e) named |= t.x | t.y | t.z;
  return named;
}

}  // namespace

// Looks at every byte, even inside the symmetric clause. Any relation sign or H( / I( anywhere
// makes the line an inequality, and plain signed statements contain neither.
bool is_inequality_line(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    std::size_t length = 0;
    if (relation_at(line, i, length) != RelationSign::none || starts_measure(line, i, line.size())) return true;
  }
  return false;
}

bool parse_inequality(std::string_view whole, const ci::Variables& variables, Inequality& inequality, Error& error) {
  // Resets the output first, so a failure never leaves parts of an earlier line behind.
  inequality = {};
  const std::size_t clause = symmetric_clause_at(whole);
  // Without a clause, clause is npos and substr keeps the whole line.
  const std::string_view line = whole.substr(0, clause);
  if (clause != std::string_view::npos) {
    const std::size_t begin = clause + std::string_view("symmetric:").size();
    // The clause is read from the whole line with whole-line offsets, so its columns are correct.
    // symmetric_column is 1-based at the clause.
    if (!read_symmetric_groups(whole, begin, whole.size(), variables, inequality.symmetric, error)) return false;
    inequality.symmetric_column = clause + 1;
    inequality.symmetric_text = trimmed(whole, {begin, whole.size()});
  }
  // From here the Reader sees only the text before the clause, so "given", "with" and relations
  // are never searched for inside it.
  const Reader r{{line, error}, variables};
  if (!balanced(r)) return false;
  const std::size_t with = copies_start(line);
  const std::size_t end = with == std::string_view::npos ? line.size() : with;
  const std::vector<std::size_t> givens = words_at(line, {0, end}, "given");
  if (givens.size() > 1) return r.fail(givens[1], "a second 'given': join the constraints with 'and'");
  const std::size_t asked_end = givens.empty() ? end : givens.front();
  if (!read_relation(r, {0, asked_end}, inequality.asked)) return false;
  if (!givens.empty()) {
    // Skips the five bytes of "given".
    const Span rest{givens.front() + 5, end};
    std::vector<std::size_t> ands = words_at(line, rest, "and");
    // end is added as a final boundary, so the last constraint runs up to "with" or to the end of
    // the line.
    ands.push_back(end);
    std::size_t begin = rest.begin;
    for (const std::size_t end : ands) {
      OrientedForm constraint;
      if (!read_constraint(r, {begin, end}, constraint)) return false;
      inequality.given.push_back(std::move(constraint));
      // Skips the three bytes of "and" to start the next constraint.
      begin = end + 3;
    }
  }
  inequality.named = named_by(inequality.asked.form);
  for (const OrientedForm& g : inequality.given) inequality.named |= named_by(g.form);
  for (const Mask g : inequality.symmetric) inequality.named |= g;
  if (with == std::string_view::npos) return true;
  // The copy steps are read over the original count. Without declared names that count comes from
  // the variables named above, so the first copy is the next digit after the highest one named.
  return parse_copy_steps(line, with + 4, variables, variable_count(inequality, variables), inequality.copies, error);
}

int variable_count(const Inequality& inequality, const ci::Variables& variables) {
  if (variables.declared()) return variables.size();
  // Names {0, 2} give bit_width 3, so three variables; a line naming nothing still counts 1.
  return std::max(1, static_cast<int>(std::bit_width(inequality.named)));
}

// Rebuilt from the trimmed texts as they were written, not from the parsed forms. copies_text
// supplies its own leading blank.
std::string inequality_text(const Inequality& inequality) {
  std::string text = inequality.asked.text;
  const char* joint = " given ";
  for (const OrientedForm& g : inequality.given) {
    text.append(joint).append(g.text);
    joint = " and ";
  }
  text += copies_text(inequality.copies);
  if (!inequality.symmetric.empty()) text.append(" symmetric: ").append(inequality.symmetric_text);
  return text;
}

std::string measure_text(const InformationTerm& term, const ci::Variables& variables) {
  // Blanks go around ';' and '|' only for multi-character names: "I(0;12|3)" but "I(smoke; tar |
  // genes)".
  const std::string between = variables.single_characters() ? "" : " ";
  std::string text = term.mutual() ? "I(" : "H(";
  text += ci::set_text(term.x, variables);
  if (term.mutual()) text.append(";").append(between).append(ci::set_text(term.y, variables));
  if (term.z != 0) text.append(between).append("|").append(between).append(ci::set_text(term.z, variables));
  return text + ")";
}

}  // namespace imset::language
