/*
 * Writes sets and statements in the variables' names, run together when every name is one
 * character.
 */
#include "ci/statement.h"

namespace imset::ci {

std::string set_text(Mask set, const Variables& variables) {
  const char* separator = variables.single_characters() ? "" : ", ";
  std::string text;
  const char* between = "";
  // Visits the set's bits lowest first: mask 0b101 writes name 0, then name 2.
  for (Mask rest = set; rest != 0; rest &= rest - 1) {
    text.append(between).append(variables.name(std::countr_zero(rest)));
    between = separator;
  }
  return text;
}

std::string statement_text(const Statement& s, const Variables& variables) {
  const bool compact = variables.single_characters();
  std::string text = set_text(s.a, variables);
  text.append(compact ? "," : " _||_ ").append(set_text(s.b, variables));
  if (s.c != 0) text.append(compact ? "|" : " | ").append(set_text(s.c, variables));
  return text;
}

}  // namespace imset::ci
