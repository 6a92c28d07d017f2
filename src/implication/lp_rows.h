// Which imsets the CI engine's LP has as rows, and where.
//
// With every row, LP row e + 1 is the product with elementary imset e: at
// N = 12 that is 67,584 rows over 4,083 columns, most of which no optimum
// needs. With generated rows the LP starts from one row per premise, the
// product with the premise's own imset u(A,B|C) (fixed to 0: with every
// elementary product >= 0 that makes each of its parts 0), and the rows
// asked about; it takes an elementary row only when a floating optimum
// breaks it, and stops when none is broken, so that its optimum is the
// whole LP's. Answers are checked on the whole cone all the same.
#pragma once

#include <vector>

#include "ci/ground_set.h"

namespace imset::implication {

class LpRows {
 public:
  // What one row is the product with.
  struct Row {
    ci::Statement statement;  // an elementary one, or a premise as given
    // Elementary parts summing to the statement's imset, by index (the
    // statement itself when elementary): a row's dual is theirs.
    std::vector<int> parts;
  };

  explicit LpRows(const ci::GroundSet& ground)
      : ground_(ground), row_of_(static_cast<std::size_t>(ground.elementary_count()), 0) {}

  int count() const { return static_cast<int>(rows_.size()); }
  // LP row of elementary imset e; 0 when it is not one (as such).
  int row_of(int e) const { return row_of_[static_cast<std::size_t>(e)]; }
  // Row r, numbered from 1 as in GLPK.
  const Row& row(int r) const { return rows_[static_cast<std::size_t>(r) - 1]; }

  // The number of the new row (of the old one, for an elementary imset
  // that is a row already).
  int add_elementary(int e);
  int add_statement(const ci::Statement& s);
  void clear();

  // Elementary imsets u(a_i,b_j | C a_1..a_(i-1) b_1..b_(j-1)), one per
  // pair of an element of A and one of B, that sum to u(A,B|C): the chain
  // rule, applied to A and then to B.
  static std::vector<int> chain_parts(const ci::GroundSet& ground, const ci::Statement& s);

 private:
  const ci::GroundSet& ground_;
  std::vector<Row> rows_;
  std::vector<int> row_of_;
};

}  // namespace imset::implication
