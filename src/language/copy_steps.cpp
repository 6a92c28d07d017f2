/*
 * Parses the copy steps written after "with", in one of two spellings: "copy NAMES of GROUPS over
 * SET" joined by the word "and", or the literature's "NAMES=GROUPS:SET" joined by ';'. Parsing
 * takes two passes. The first finds each step's spans, reads its new names and appends them to the
 * reader's names. The second resolves each step's groups and over set against a pool of the
 * declared variables plus the copies made by earlier steps. Each step has one new name per group,
 * its groups are disjoint, and its over set meets none of them. The remaining functions rebuild
 * the extended variables and write the steps back as text.
 */
#include "language/copy_steps.h"

#include <algorithm>
#include <bit>

#include "language/line_cursor.h"
#include "language/statement.h"
#include "text/printable.h"
#include "text/text_reader.h"

namespace imset::language {
namespace {

using ci::Mask;

// Matches only a whole word: the characters just before and after must not be name characters.
// Example: "over" is not found inside "cover" or "overt".
bool is_word_at(std::string_view line, std::size_t i, std::string_view word) {
  if (!line.substr(i).starts_with(word)) return false;
  const std::size_t after = i + word.size();
  return (i == 0 || !is_name_character(line[i - 1])) && (after >= line.size() || !is_name_character(line[after]));
}

// Where `word` first stands outside parentheses in [begin, end); npos if not.
std::size_t word_in(std::string_view line, std::size_t begin, std::size_t end, std::string_view word) {
  // Words inside parentheses are skipped: a '(' raises depth before the match test, so a word
  // right after it is not taken.
  int depth = 0;
  for (std::size_t i = begin; i < end; ++i) {
    if (line[i] == '(') ++depth;
    if (line[i] == ')') --depth;
    if (depth == 0 && is_word_at(line, i, word)) return i;
  }
  return std::string_view::npos;
}

std::vector<std::size_t> words_in(std::string_view line, std::size_t begin, std::size_t end, std::string_view word) {
  std::vector<std::size_t> found;
  for (std::size_t i = word_in(line, begin, end, word); i != std::string_view::npos;
       i = word_in(line, i + word.size(), end, word)) {
    found.push_back(i);
  }
  return found;
}

struct Name {
  std::string text;
  std::size_t at;
};

// One step's parts as written: where each begins and ends in the line.
struct StepSpans {
  // begin is where the step's text starts; [names, of) holds the new names, [groups, over) the
  // groups and [set, end) the over set. of and over point at the keyword or separator, not past
  // it.
  std::size_t begin, names, of, groups, over, set, end;
};

// A LineCursor carrying the line, its error and the names read so far; r.names grows during the
// first pass and is indexed by variable number.
struct Reader : LineCursor {
  bool runs;                       // sets are runs of one-character names
  bool digits;                     // the variables are undeclared digits
  std::vector<std::string> names;  // the extended set's names, as far as read

  // The next name in [i, end), stopping at a comma, a blank or a parenthesis.
  bool read_name(std::size_t& i, std::size_t end, Name& name) const {
    // In runs mode a name is exactly one character, so "ab" reads as two names and no comma is
    // consumed; otherwise the name runs to the last name character, and one comma after it is
    // consumed.
    skip_white(i, end);
    if (i >= end || !starts_name(line[i])) return expected(i, end, "a variable");
    const std::size_t start = i++;
    if (!runs) {
      while (i < end && is_name_character(line[i])) ++i;
    }
    name = {std::string(line.substr(start, i - start)), start};
    skip_white(i, end);
    if (!runs && i < end && line[i] == ',') ++i;
    return true;
  }

  // Every name in [i, end); at least one.
  bool read_names(std::size_t i, std::size_t end, std::vector<Name>& out) const {
    // Fails on a span holding only blanks, so an empty list never passes.
    out.clear();
    skip_white(i, end);
    if (i >= end) return expected(i, end, "a variable");
    while (i < end) {
      Name name;
      if (!read_name(i, end, name)) return false;
      out.push_back(std::move(name));
      skip_white(i, end);
    }
    return true;
  }
};

// The variable `name` is in a pool of `pool` variables; false with the fault.
bool pool_variable(const Reader& r, const Name& name, int pool, int& v) {
  // v is the name's index in r.names. A name found at or past pool is a copy made by this step or
  // a later one, and gets its own message; an unknown name is reported with the pool listed.
  const auto found = std::find(r.names.begin(), r.names.end(), name.text);
  v = static_cast<int>(found - r.names.begin());
  if (found != r.names.end() && v < pool) return true;
  if (found != r.names.end()) {
    return r.fail(name.at,
                  quoted(name.text) + " is not in this step's pool: a step copies only the variables before it");
  }
  std::string pool_names;
  for (int k = 0; k < pool; ++k) pool_names.append(" ").append(r.names[static_cast<std::size_t>(k)]);
  return r.fail(name.at, "unknown variable " + quoted(name.text) + ": the pool of this step is" + pool_names);
}

bool set_of(const Reader& r, const std::vector<Name>& names, int pool, Mask& set) {
  set = 0;
  for (const Name& name : names) {
    int v = 0;
    if (!pool_variable(r, name, pool, v)) return false;
    // A variable named twice in one set is rejected rather than silently merged into the mask.
    if ((set & (Mask{1} << v)) != 0) return r.fail(name.at, name.text + " appears twice in the set");
    set |= Mask{1} << v;
  }
  return true;
}

// The new names of one step, checked new; added to r.names.
bool read_new_names(Reader& r, const StepSpans& s, std::vector<Name>& out) {
  if (!r.read_names(s.names, s.of, out)) return false;
  for (const Name& name : out) {
    // r.names grows inside the loop, so a name repeated within one step is also caught as already
    // a variable.
    if (std::find(r.names.begin(), r.names.end(), name.text) != r.names.end()) {
      return r.fail(name.at, quoted(name.text) + " is already a variable: a copy needs a new name");
    }
    // Without declared names the variables are the digits 0, 1, 2, ..., so a copy must be the next
    // digit. Example: with three variables and no copy yet, the copy must be named 3. Past
    // ci::max_digits names no digit is left.
    if (r.digits) {
      const std::string next(1, static_cast<char>('0' + r.names.size()));
      if (r.names.size() >= static_cast<std::size_t>(ci::max_digits)) {
        return r.fail(name.at, "without declared names there are at most " + std::to_string(ci::max_digits) +
                                   " variables, copies included; declare names first");
      }
      if (name.text != next) {
        return r.fail(name.at, "without declared names the copies are the next digits: expected " + next + ", got " +
                                   quoted(name.text));
      }
    } else if (!ci::is_name(name.text) || (r.runs && name.text.size() != 1)) {
      return r.fail(name.at, "a copy's name is a letter, then letters, digits and '_'" +
                                 std::string(r.runs ? ", one character like the declared names" : ""));
    }
    r.names.push_back(name.text);
  }
  return true;
}

// The groups of a step: names, or sets of names in parentheses.
bool read_groups(const Reader& r, const StepSpans& s, int pool, std::vector<Mask>& groups,
                 std::vector<std::size_t>& places) {
  // places records where each group starts, for the messages of read_step_body. A group in
  // parentheses ends at the first ')' after it; a bare name is a group of one variable.
  std::size_t i = s.groups;
  r.skip_white(i, s.over);
  if (i >= s.over) return r.expected(i, s.over, "a variable to copy");
  while (i < s.over) {
    std::vector<Name> names;
    places.push_back(i);
    if (r.line[i] == '(') {
      const std::size_t close = r.line.find(')', i);
      if (close == std::string_view::npos || close >= s.over) return r.fail(i, "'(' without a ')' after it");
      std::size_t first = i + 1;
      r.skip_white(first, close);
      if (first >= close) return r.fail(i, "an empty group: a group copies at least one variable");
      if (!r.read_names(i + 1, close, names)) return false;
      i = close + 1;
      r.skip_white(i, s.over);
      if (!r.runs && i < s.over && r.line[i] == ',') ++i;
    } else {
      names.emplace_back();
      if (!r.read_name(i, s.over, names.back())) return false;
    }
    Mask group = 0;
    if (!set_of(r, names, pool, group)) return false;
    groups.push_back(group);
    r.skip_white(i, s.over);
  }
  return true;
}

bool read_step_body(const Reader& r, const StepSpans& s, int pool, std::size_t copies, CopyStep& step) {
  std::vector<std::size_t> places;
  if (!read_groups(r, s, pool, step.groups, places)) return false;
  std::size_t names = s.names;
  r.skip_white(names, s.of);
  // One new name per group: the counts of the first pass and this pass must agree.
  if (step.groups.size() != copies) {
    return r.fail(names, std::to_string(copies) + (copies == 1 ? " new name for " : " new names for ") +
                             std::to_string(step.groups.size()) + (step.groups.size() == 1 ? " group" : " groups") +
                             ": one new name per group");
  }
  Mask copied = 0;
  for (std::size_t g = 0; g < step.groups.size(); ++g) {
    // Groups must be disjoint; copied gathers the groups seen so far. The variable named in a
    // fault is the lowest-numbered one in the overlap (countr_zero).
    if (const Mask both = copied & step.groups[g]; both != 0) {
      return r.fail(places[g],
                    r.names[static_cast<std::size_t>(std::countr_zero(both))] + " is copied twice in one step");
    }
    copied |= step.groups[g];
  }
  std::vector<Name> over;
  if (!r.read_names(s.set, s.end, over) || !set_of(r, over, pool, step.over)) return false;
  if (const Mask both = copied & step.over; both != 0) {
    std::size_t set = s.set;
    r.skip_white(set, s.end);
    return r.fail(set, "the over set meets the groups copied: " +
                           r.names[static_cast<std::size_t>(std::countr_zero(both))] + " is in both");
  }
  return true;
}

// The literature's form of a step, "rs=cd:ab": names, '=', groups, ':', Z.
bool literature_spans(const Reader& r, std::size_t begin, std::size_t end, StepSpans& s) {
  s.begin = begin;
  r.skip_white(s.begin, end);
  s.names = s.begin;
  // '=' and ':' are searched only before end, so a separator in a later step is never taken.
  // Example: "r=c:ab" gives of = 1 and over = 3.
  s.of = r.line.substr(0, end).find('=', begin);
  if (s.of == std::string_view::npos) return r.fail(s.names, "missing '=' after the new names");
  s.groups = s.of + 1;
  s.over = r.line.substr(0, end).find(':', s.groups);
  if (s.over == std::string_view::npos) return r.fail(s.groups, "missing ':' after the variables copied");
  s.set = s.over + 1;
  s.end = end;
  return true;
}

bool step_spans(const Reader& r, std::size_t begin, std::size_t end, bool literature, StepSpans& s) {
  if (literature) return literature_spans(r, begin, end, s);
  std::size_t i = begin;
  r.skip_white(i, end);
  if (i >= end || !is_word_at(r.line, i, "copy")) return r.expected(i, end, "'copy' (or a step written r=c:ab)");
  s.begin = i;
  // The new names begin right after "copy". "of" and "over" must be whole words outside
  // parentheses, so a variable named "of1" is not taken for the keyword.
  s.names = i + 4;
  s.of = word_in(r.line, s.names, end, "of");
  if (s.of == std::string_view::npos) return r.fail(s.names, "missing 'of' after the new names");
  s.groups = s.of + 2;
  s.over = word_in(r.line, s.groups, end, "over");
  if (s.over == std::string_view::npos) return r.fail(s.groups, "missing 'over' after the variables copied");
  s.set = s.over + 4;
  s.end = end;
  return true;
}

std::string trimmed(std::string_view line, std::size_t begin, std::size_t end) {
  while (begin < end && is_white(line[begin])) ++begin;
  while (end > begin && is_white(line[end - 1])) --end;
  return std::string(line.substr(begin, end - begin));
}

}  // namespace

// The first "with" outside parentheses, as a whole word; npos when the line has no copy steps.
std::size_t copies_start(std::string_view line) { return word_in(line, 0, line.size(), "with"); }

bool parse_copy_steps(std::string_view line, std::size_t begin, const ci::Variables& variables, int n,
                      std::vector<CopyStep>& steps, Error& error) {
  steps.clear();
  // runs when every declared name is one character; digits when no names were declared. The names
  // start as the n declared variables.
  Reader r{{line, error}, variables.single_characters(), !variables.declared(), {}};
  for (int v = 0; v < n; ++v) r.names.push_back(variables.name(v));
  // "copy r of c over ab and ...", or the literature's "r=c:ab; ...".
  const bool literature = word_in(line, begin, line.size(), "copy") == std::string_view::npos &&
                          line.find('=', begin) != std::string_view::npos;
  std::vector<std::size_t> ands;
  if (literature) {
    // Literature steps are split at every ';', keyword steps at every "and" outside parentheses;
    // line.size() then closes the last step.
    for (std::size_t i = line.find(';', begin); i != std::string_view::npos; i = line.find(';', i + 1)) {
      ands.push_back(i);
    }
  } else {
    ands = words_in(line, begin, line.size(), "and");
  }
  ands.push_back(line.size());
  std::vector<StepSpans> spans;
  std::vector<std::size_t> copies;  // new names per step
  for (std::size_t from = begin; const std::size_t end : ands) {
    StepSpans s{};
    std::vector<Name> names;
    // First pass: all new names of all steps are read before any group, so naming a later step's
    // copy is reported as outside the pool rather than as unknown.
    if (!step_spans(r, from, end, literature, s) || !read_new_names(r, s, names)) return false;
    spans.push_back(s);
    copies.push_back(names.size());
    // Skips the separator: one character for ';', three for "and".
    from = end + (literature ? 1 : 3);
  }
  // Second pass: pool starts at the n declared variables and grows by each step's copies, so step
  // k may copy only the declared variables and the copies of steps before it. Its new names are
  // then r.names[pool, pool + copies[k]).
  int pool = n;
  for (std::size_t k = 0; k < spans.size(); ++k) {
    CopyStep step;
    if (!read_step_body(r, spans[k], pool, copies[k], step)) return false;
    const auto first = r.names.begin() + pool;
    step.names.assign(first, first + static_cast<long>(copies[k]));
    step.text = trimmed(line, spans[k].begin, spans[k].end);
    pool += static_cast<int>(copies[k]);
    steps.push_back(std::move(step));
  }
  return true;
}

int extended_count(int n, const std::vector<CopyStep>& steps) {
  for (const CopyStep& s : steps) n += static_cast<int>(s.names.size());
  return n;
}

// Undeclared variables become the digits for the total count; otherwise the first n declared
// names, then each step's copies in order.
ci::Variables extended_variables(const ci::Variables& variables, int n, const std::vector<CopyStep>& steps) {
  const int all = extended_count(n, steps);
  if (!variables.declared()) return ci::Variables::digits(all);
  std::vector<std::string> names(variables.names().begin(), variables.names().begin() + n);
  for (const CopyStep& s : steps) names.insert(names.end(), s.names.begin(), s.names.end());
  return ci::Variables(std::move(names));
}

std::string copies_text(const std::vector<CopyStep>& steps) {
  std::string text;
  for (const CopyStep& s : steps) {
    // A step's spelling is recognized by an '=' in its text. The first step is preceded by " with
    // ", later ones by "; " or " and ". Example: two keyword steps give " with copy r of c over ab
    // and copy s of d over ab".
    const bool literature = s.text.find('=') != std::string::npos;
    text.append(text.empty() ? " with " : literature ? "; " : " and ").append(s.text);
  }
  return text;
}

}  // namespace imset::language
