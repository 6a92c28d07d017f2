/*
 * Turns query text into conditional-independence statements and variable declarations, and maps
 * elementary statements to rows of the tables. parse_statement picks the long form when "_||_" or
 * "⊥" appears anywhere in the text, and the compact form otherwise. Both fill a scratch statement
 * through add_variable, whose checks rely on the sets being read in the order first, second,
 * condition. The statement is committed through ci::make_statement only once the whole text is
 * accepted. Every fault goes through fail as a 1-based column within the text parsed, and a
 * compile-time table gives, for each subset of the ground elements, the rows inside it.
 */
#include "language/statement.h"

#include <array>

#include "tables/imsets.h"
#include "text/printable.h"
#include "text/text_reader.h"

namespace imset::language {
namespace {

using ci::Mask;

// is_long_form searches for both separators. The second is the three UTF-8 bytes of ⊥, so it is
// matched as a byte string, not as one character.
constexpr std::string_view long_separator = "_||_";
constexpr std::string_view perpendicular = "\xE2\x8A\xA5";  // ⊥

enum class Place { first, second, condition };

// The fault at byte `offset` of the text parsed.
bool fail(Error& error, std::size_t offset, std::string message) {
  // Offsets are 0-based and columns 1-based, so a fault at the first byte is column 1, and an
  // offset equal to the text's size points just past its end.
  error = input_error(std::move(message), offset + 1);
  return false;
}

const char* place_name(Place place) {
  switch (place) {
    case Place::first:
      return "the first set";
    case Place::second:
      return "the second set";
    case Place::condition:
      return "the condition";
  }
  return "";
}

// Puts variable v, named at `offset`, into its place; a variable may stand
// in one place only, once.
bool add_variable(ci::Statement& s, Place place, int v, std::size_t offset, const ci::Variables& variables,
                  Error& error) {
  // The checks lean on reading order. The first set is filled while b and c are still empty, so it
  // needs only the duplicate check; the second is checked against a, and the condition against
  // both sides. Example: "0,0" fails on its second 0 as on both sides, and "00,1" fails because 0
  // appears twice in the first set.
  const Mask bit = Mask{1} << v;
  const std::string& name = variables.name(v);
  if (place == Place::second && (s.a & bit) != 0) return fail(error, offset, name + " is on both sides");
  if (place == Place::condition && ((s.a | s.b) & bit) != 0) {
    return fail(error, offset, name + " is on a side and in the condition");
  }
  Mask& set = place == Place::first ? s.a : place == Place::second ? s.b : s.c;
  if ((set & bit) != 0) return fail(error, offset, name + " appears twice in " + place_name(place));
  set |= bit;
  return true;
}

bool expected(Error& error, std::string_view text, std::size_t i, const std::string& what) {
  // At the end of the text there is no character to show, so the message says what is missing
  // instead.
  if (i >= text.size()) return fail(error, i, "missing " + what);
  return fail(error, i, "expected " + what + ", got " + shown_character(text, i));
}

// A run of one-character names from text[i] on, into `place`.
bool read_run(std::string_view text, std::size_t& i, Place place, const ci::Variables& variables, ci::Statement& s,
              Error& error) {
  // Each byte is one name. The run ends quietly at the first byte that cannot start a name, such
  // as ',', '|' or a blank, leaving i on it for the caller. A byte that could start a name but
  // names no variable is a fault. Example: without declared names, "12|" reads 1 and 2 and stops
  // at '|'.
  for (; i < text.size(); ++i) {
    const int v = find_variable(text.substr(i, 1), variables);
    if (v < 0) {
      if (starts_name(text[i])) return fail(error, i, unknown_name(text.substr(i, 1), variables));
      return true;
    }
    if (!add_variable(s, place, v, i, variables, error)) return false;
  }
  return true;
}

bool parse_compact(std::string_view text, const ci::Variables& variables, ci::Statement& statement, Error& error) {
  // One-byte runs cannot split longer names, so declared multi-character names are refused here,
  // with a hint in the long form built from the first two names.
  if (!variables.single_characters()) {
    return fail(error, 0,
                "with these names write the long form, as in " + variables.name(0) + " _||_ " + variables.name(1));
  }
  ci::Statement s;
  std::size_t i = 0;
  if (!read_run(text, i, Place::first, variables, s, error)) return false;
  // Both sides must be non-empty. The condition may be empty, whether the '|' is left out or ends
  // the text.
  if (s.a == 0) return expected(error, text, i, "an element");
  if (i >= text.size() || text[i] != ',') return expected(error, text, i, "',' after the first set");
  ++i;
  if (!read_run(text, i, Place::second, variables, s, error)) return false;
  if (s.b == 0) return expected(error, text, i, "an element of the second set");
  if (i < text.size()) {
    if (text[i] != '|') return expected(error, text, i, "'|' after the second set");
    const std::size_t bar = i++;
    if (!read_run(text, i, Place::condition, variables, s, error)) return false;
    // Anything left after the condition is a fault. For a ',' the message rebuilds the text with
    // the commas after the bar dropped: "0,1|2,3" is shown as "0,1|23", with the fault at column
    // 6.
    if (i < text.size()) {
      if (text[i] != ',') return expected(error, text, i, "an element of the condition");
      std::string run(text.substr(0, bar + 1));
      for (const char c : text.substr(bar + 1)) {
        if (c != ',') run += c;
      }
      return fail(error, i,
                  "expected an element of the condition, got ','; write its elements run together: " + printable(run));
    }
  }
  // Reached only on success, so a failed parse leaves the caller's statement as it was.
  statement = ci::make_statement(s.a, s.b, s.c);
  return true;
}

void skip_white(std::string_view text, std::size_t& i) {
  while (i < text.size() && is_white(text[i])) ++i;
}

// A set of the long form: names separated by commas, perhaps in braces. The
// condition may be empty.
bool read_set(std::string_view text, std::size_t& i, Place place, const ci::Variables& variables, ci::Statement& s,
              Error& error) {
  // A brace counts only as the set's first character, and then a closing one is required after the
  // last name.
  const bool braced = i < text.size() && text[i] == '{';
  if (braced) {
    ++i;
    skip_white(text, i);
  }
  bool first = true;
  while (true) {
    const std::size_t start = i;
    // '_' is a name character, so a name stops where "_||_" begins; this lets "smoke_||_tar" split
    // into smoke and tar.
    if (i < text.size() && starts_name(text[i])) {
      while (i < text.size() && is_name_character(text[i]) && !text.substr(i).starts_with(long_separator)) ++i;
    }
    // Only the condition may be empty, and only before any name. So "a _||_ b |" and "a _||_ b |
    // {}" are accepted, while an empty side or a trailing comma is a fault.
    if (i == start) {
      if (first && place == Place::condition) break;
      return expected(error, text, i, "a name");
    }
    const std::string_view name = text.substr(start, i - start);
    const int v = find_variable(name, variables);
    if (v < 0) return fail(error, start, unknown_name(name, variables));
    if (!add_variable(s, place, v, start, variables, error)) return false;
    first = false;
    skip_white(text, i);
    // Commas, with any blanks around them, chain the names. Anything else ends the set and is left
    // for the caller to judge.
    if (i >= text.size() || text[i] != ',') break;
    ++i;
    skip_white(text, i);
  }
  if (braced) {
    if (i >= text.size() || text[i] != '}') return expected(error, text, i, "'}' after the set");
    ++i;
  }
  return true;
}

bool parse_long(std::string_view text, const ci::Variables& variables, ci::Statement& statement, Error& error) {
  ci::Statement s;
  std::size_t i = 0;
  // Blanks are allowed around every part of the long form; the compact form has no such skipping.
  skip_white(text, i);
  if (!read_set(text, i, Place::first, variables, s, error)) return false;
  skip_white(text, i);
  // The separator is matched at the position reached, not wherever is_long_form found it, so text
  // before it that is not a set fails here.
  if (text.substr(i).starts_with(long_separator)) {
    i += long_separator.size();
  } else if (text.substr(i).starts_with(perpendicular)) {
    i += perpendicular.size();
  } else {
    return expected(error, text, i, "'_||_' after the first set");
  }
  skip_white(text, i);
  if (!read_set(text, i, Place::second, variables, s, error)) return false;
  skip_white(text, i);
  if (i < text.size()) {
    if (text[i] != '|') return expected(error, text, i, "'|' after the second set");
    ++i;
    skip_white(text, i);
    if (!read_set(text, i, Place::condition, variables, s, error)) return false;
    skip_white(text, i);
    // Nothing may follow the condition; a second '|' or stray text is reported at its column.
    if (i < text.size()) return expected(error, text, i, "the end of the statement");
  }
  statement = ci::make_statement(s.a, s.b, s.c);
  return true;
}

// For each subset of the ground elements, taken as a bit mask, this collects the rows whose pair
// and conditioning set lie inside it. A row belongs when its mask minus the ground is empty.
constexpr std::array<RowSet, 1U << ground_size> make_rows_within() {
  std::array<RowSet, 1U << ground_size> within{};
  for (unsigned ground = 0; ground < within.size(); ++ground) {
    for (int p = 0; p < elementary_count; ++p) {
      const ElementaryTriple& t = elementary_triples[static_cast<std::size_t>(p)];
      if (((t.pair_mask() | t.k_mask) & ~ground) == 0) within[ground].insert(p);
    }
  }
  return within;
}

constexpr auto rows_within_ground = make_rows_within();
static_assert(rows_within_ground[full_mask] == RowSet::all());
static_assert(rows_within_ground[0b00111].size() == 6);  // three pairs, each alone and given the third

}  // namespace

// These are plain ASCII comparisons, so bytes of UTF-8 text are never name characters, whatever
// the locale.
bool is_name_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Digits may start a name, which is what lets undeclared variables be written as bare digits; only
// '_' is refused at the start.
bool starts_name(char c) { return is_name_character(c) && c != '_'; }

// The message follows how the names came: undeclared means digits, single-character names are
// listed in full, and longer names get the nearest one suggested.
std::string unknown_name(std::string_view name, const ci::Variables& variables) {
  const std::string shown = quoted(name);
  if (!variables.declared()) {
    return "unknown variable " + shown + ": without declared names the elements are 0 to " +
           std::to_string(ci::max_digits - 1) + "; declare names first, as in 'variables: smoke tar cancer'";
  }
  if (variables.single_characters()) {
    std::string names;
    for (const std::string& n : variables.names()) names.append(" ").append(n);
    return "unknown variable " + shown + ": the variables are" + names;
  }
  return "unknown variable " + shown + "; did you mean '" + variables.nearest(name) + "'?";
}

int find_variable(std::string_view name, const ci::Variables& variables) {
  // Without a declaration a single digit stands for itself, so "3" is variable 3; anything else is
  // left to variables.find.
  if (!variables.declared() && name.size() == 1 && name[0] >= '0' && name[0] <= '9') return name[0] - '0';
  return variables.find(name);
}

bool is_long_form(std::string_view text) {
  // The search covers the whole text, so a separator anywhere selects the long form even when the
  // rest is written compactly.
  return text.find(long_separator) != std::string_view::npos || text.find(perpendicular) != std::string_view::npos;
}

bool parse_statement(std::string_view text, const ci::Variables& variables, ci::Statement& statement, Error& error) {
  return is_long_form(text) ? parse_long(text, variables, statement, error)
                            : parse_compact(text, variables, statement, error);
}

bool parse_variables(std::string_view text, ci::Variables& variables, Error& error) {
  std::vector<std::string> names;
  std::size_t i = 0;
  // Blanks and commas both separate, and runs of them count as one, so "a, b c" declares three
  // names.
  const auto separator = [&](std::size_t k) { return is_white(text[k]) || text[k] == ','; };
  while (true) {
    while (i < text.size() && separator(i)) ++i;
    if (i >= text.size()) break;
    const std::size_t start = i;
    while (i < text.size() && !separator(i)) ++i;
    const std::string_view name = text.substr(start, i - start);
    if (!ci::is_name(name)) {
      return fail(error, start, quoted(name) + " is not a name: a name is a letter, then letters, digits and '_'");
    }
    for (const std::string& earlier : names) {
      if (earlier == name) return fail(error, start, quoted(earlier) + " is declared twice");
    }
    // The limit is checked before adding, so the first name past max_variables is the one
    // reported.
    if (names.size() == static_cast<std::size_t>(ci::max_variables)) {
      return fail(error, start, "at most " + std::to_string(ci::max_variables) + " variables can be declared");
    }
    names.emplace_back(name);
  }
  // Too few names is reported at the end of the text. `variables` is replaced only when the whole
  // declaration is accepted.
  if (names.size() < 2) return fail(error, text.size(), "declare at least two variables");
  variables = ci::Variables(std::move(names));
  return true;
}

ci::Statement row_statement(int row) {
  const ElementaryTriple& t = elementary_triples[static_cast<std::size_t>(row)];
  // A row's triple gives two single elements and a conditioning mask, which are exactly the
  // statement's three sets.
  return {Mask{1} << t.a, Mask{1} << t.b, t.k_mask};
}

// Named in the default variables, so row names come out in digits.
std::string row_name(int row) { return ci::statement_text(row_statement(row), ci::Variables()); }

// Bits beyond the ground elements are masked away, which keeps the index inside the table and
// leaves those variables out of the answer.
RowSet rows_within(ci::Mask variables) { return rows_within_ground[variables & full_mask]; }

}  // namespace imset::language
