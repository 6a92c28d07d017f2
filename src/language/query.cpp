/*
 * Reads one query line of signed statements, or a "variables:" declaration, into a Query;
 * parse_line first sends lines that look like information inequalities to parse_inequality. For
 * each sign, the statement's extent is found: a long-form statement runs to the next
 * blank-then-sign, and a compact one is a single token. That text goes to parse_statement, and its
 * fault columns are shifted into line columns. A statement signed both ways is rejected, repeats
 * are dropped, and canonicalise sorts both lists. The rest derives the variable count, the row
 * sets and the canonical text from a finished Query.
 */
#include "language/query.h"

#include <algorithm>
#include <bit>

#include "language/statement.h"
#include "text/printable.h"
#include "text/text_reader.h"

namespace imset::language {
namespace {

constexpr std::string_view declaration_keyword = "variables:";

// Where the statement whose sign is at `sign` ends: before the blanks
// ahead of the next sign, or at the end of the line.
std::size_t statement_end(std::string_view line, std::size_t sign) {
  std::size_t end = line.size();
  for (std::size_t i = sign + 1; i < line.size(); ++i) {
    if (is_white(line[i - 1]) && !is_white(line[i]) && (line[i] == '+' || line[i] == '-')) {
      end = i;
      break;
    }
  }
  while (end > sign + 1 && is_white(line[end - 1])) --end;
  return end;
}

bool parse_declaration(std::string_view line, std::size_t start, ci::Variables& variables, Error& error) {
  const std::size_t names = start + declaration_keyword.size();
  if (!parse_variables(line.substr(names), variables, error)) {
    error.column += names;
    return false;
  }
  return true;
}

// The fault of a token that should start a statement with its sign.
Error unsigned_token(std::string_view line, std::size_t i) {
  std::size_t end = i;
  while (end < line.size() && !is_white(line[end])) ++end;
  const std::string shown =
      static_cast<unsigned char>(line[i]) < 0x80 ? quoted(line.substr(i, end - i)) : shown_character(line, i);
  return input_error("expected '+' or '-' before a statement, got " + shown, i + 1);
}

// Where the statement whose sign is at `sign` ends: a long-form statement
// runs to the next sign, a compact one is one token.
std::size_t statement_extent(std::string_view line, std::size_t sign) {
  const std::size_t end = statement_end(line, sign);
  // "+smoke _||_ tar | genes" spans blanks and so needs statement_end; "+0,12|3" ends at its first
  // blank.
  if (is_long_form(line.substr(sign + 1, end - sign - 1))) return end;
  std::size_t token_end = sign + 1;
  while (token_end < line.size() && !is_white(line[token_end])) ++token_end;
  return token_end;
}

}  // namespace

bool parse_query_line(std::string_view line, ci::Variables& variables, Query& query, LineKind& kind, Error& error) {
  query = {};
  kind = LineKind::blank;
  const std::size_t comment = line.find('#');
  if (comment != std::string_view::npos) line = line.substr(0, comment);
  std::size_t i = 0;
  while (i < line.size() && is_white(line[i])) ++i;
  // A declaration is recognised only as the line's first text after blanks, and it replaces
  // `variables` for the lines after it.
  if (line.substr(i).starts_with(declaration_keyword)) {
    kind = LineKind::declaration;
    return parse_declaration(line, i, variables, error);
  }
  bool any = false;
  while (true) {
    while (i < line.size() && is_white(line[i])) ++i;
    if (i == line.size()) break;
    const char sign = line[i];
    if (sign != '+' && sign != '-') {
      error = unsigned_token(line, i);
      return false;
    }
    const std::size_t end = statement_extent(line, i);
    ci::Statement statement;
    if (!parse_statement(line.substr(i + 1, end - i - 1), variables, statement, error)) {
      // parse_statement counts columns from the byte after the sign.
      error.column += i + 1;
      return false;
    }
    std::vector<ci::Statement>& same = sign == '+' ? query.premises : query.fails;
    const std::vector<ci::Statement>& other = sign == '+' ? query.fails : query.premises;
    if (std::find(other.begin(), other.end(), statement) != other.end()) {
      error = input_error(ci::statement_text(statement, variables) + " is asked to hold and to fail", i + 1);
      return false;
    }
    // A repeat of the same sign is dropped silently; only a conflict between signs is a fault.
    if (std::find(same.begin(), same.end(), statement) == same.end()) same.push_back(statement);
    any = true;
    i = end;
  }
  // A line with nothing but blanks or a comment stays blank and leaves the query empty.
  if (!any) return true;
  canonicalise(query);
  kind = LineKind::query;
  return true;
}

bool parse_line(std::string_view line, ci::Variables& variables, Query& query,
                std::shared_ptr<const Inequality>& inequality, LineKind& kind, Error& error) {
  inequality.reset();
  const std::string_view text = line.substr(0, line.find('#'));
  std::size_t i = 0;
  while (i < text.size() && is_white(text[i])) ++i;
  // The declaration test comes first, so a "variables:" line is never taken as an inequality
  // whatever its names contain.
  if (text.substr(i).starts_with(declaration_keyword) || !is_inequality_line(text)) {
    return parse_query_line(text, variables, query, kind, error);
  }
  query = {};
  kind = LineKind::inequality;
  auto read = std::make_shared<Inequality>();
  if (!parse_inequality(text, variables, *read, error)) return false;
  inequality = std::move(read);
  return true;
}

void canonicalise(Query& query) {
  std::sort(query.premises.begin(), query.premises.end(), written_before);
  std::sort(query.fails.begin(), query.fails.end(), written_before);
}

int variable_count(const Query& query, const ci::Variables& variables) {
  if (variables.declared()) return variables.size();
  ci::Mask named = 0;
  for (const auto* list : {&query.premises, &query.fails}) {
    for (const ci::Statement& s : *list) named |= s.elements();
  }
  // The highest digit named plus one, raised to ci::least_digits when lower.
  return std::max(ci::least_digits, static_cast<int>(std::bit_width(named)));
}

QueryRows query_rows(const Query& query) {
  QueryRows rows;
  // Premise parts are merged into one set, while each failing statement keeps its own set, because
  // any one of its parts being nonzero is enough.
  for (const ci::Statement& s : query.premises) rows.premises = rows.premises | part_rows(s);
  rows.failing.reserve(query.fails.size());
  for (const ci::Statement& s : query.fails) rows.failing.push_back(part_rows(s));
  return rows;
}

std::string query_text(const Query& query, const ci::Variables& variables) {
  std::string text;
  const auto add = [&](const std::vector<ci::Statement>& statements, char sign) {
    for (const ci::Statement& s : statements) {
      if (!text.empty()) text += ' ';
      text += sign;
      text += ci::statement_text(s, variables);
    }
  };
  add(query.premises, '+');
  add(query.fails, '-');
  return text;
}

}  // namespace imset::language
