/*
 * Reads the clause that declares groups of variables symmetric. symmetric_clause_at finds where
 * the keyword starts in a line; read_symmetric_groups then splits a range at ';' and has
 * read_group turn each piece into a mask. A mask of the variables already placed is carried from
 * group to group, so no variable may stand in two groups. groups_text writes groups back, joined
 * by "; ", in the form set_text gives.
 */
#include "language/symmetry_clause.h"

#include "language/statement.h"

namespace imset::language {
namespace {

constexpr std::string_view keyword = "symmetric:";

bool white(char c) { return c == ' ' || c == '\t'; }

// One group in line[i, end): its variables, at least two, none twice or
// in an earlier group.
bool read_group(std::string_view line, std::size_t i, std::size_t end, const ci::Variables& variables, ci::Mask taken,
                ci::Mask& group, Error& error) {
  const std::size_t start = i;
  group = 0;
  while (true) {
    while (i < end && (white(line[i]) || line[i] == ',')) ++i;
    if (i >= end) break;
    if (!starts_name(line[i])) {
      error = input_error("expected a variable in the symmetric group", i + 1);
      return false;
    }
    const std::size_t name_start = i++;
    // With one-character names each character is its own name, so "ab" is two variables; otherwise
    // the whole run of name characters is one name.
    if (!variables.single_characters()) {
      while (i < end && is_name_character(line[i])) ++i;
    }
    const std::string_view name = line.substr(name_start, i - name_start);
    const int v = find_variable(name, variables);
    if (v < 0) {
      error = input_error(unknown_name(name, variables), name_start + 1);
      return false;
    }
    const ci::Mask bit = ci::Mask{1} << v;
    if (((group | taken) & bit) != 0) {
      error = input_error(variables.name(v) + " is in a symmetric group twice", name_start + 1);
      return false;
    }
    group |= bit;
  }
  // An empty group, or a single bit (which group & (group - 1) clears to zero), is too small; the
  // fault is placed at the group's start.
  if (group == 0 || (group & (group - 1)) == 0) {
    error = input_error("a symmetric group needs two variables or more", start + 1);
    return false;
  }
  return true;
}

}  // namespace

std::size_t symmetric_clause_at(std::string_view line) {
  int depth = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '(') ++depth;
    if (line[i] == ')') --depth;
    // Depth counts parentheses, so a keyword inside them is passed over. The preceding byte must
    // not be a name character, so a longer word ending in the keyword does not match.
    if (depth == 0 && line.substr(i).starts_with(keyword) && (i == 0 || !is_name_character(line[i - 1]))) return i;
  }
  return std::string_view::npos;
}

bool read_symmetric_groups(std::string_view line, std::size_t begin, std::size_t end, const ci::Variables& variables,
                           std::vector<ci::Mask>& groups, Error& error) {
  groups.clear();
  ci::Mask taken = 0;
  // The <= lets the last piece run to `end`, so a trailing ';' or an empty range yields an empty
  // group, which read_group rejects. On failure `groups` keeps those read so far.
  while (begin <= end) {
    std::size_t stop = line.find(';', begin);
    if (stop == std::string_view::npos || stop > end) stop = end;
    ci::Mask group = 0;
    if (!read_group(line, begin, stop, variables, taken, group, error)) return false;
    groups.push_back(group);
    taken |= group;
    begin = stop + 1;
  }
  return true;
}

std::string groups_text(const std::vector<ci::Mask>& groups, const ci::Variables& variables) {
  std::string text;
  for (const ci::Mask g : groups) text.append(text.empty() ? "" : "; ").append(ci::set_text(g, variables));
  return text;
}

}  // namespace imset::language
