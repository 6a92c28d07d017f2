// Witnesses race proofs: the one loop that answers closures, structural
// questions and single implications. Each step asks an oracle to maximise
// the open rows under the premises; a model refutes the rows it is
// positive on, a certificate proves the rows it names, and when neither
// comes the question narrows to one row at a time, then gives that row up.
#pragma once

#include <functional>
#include <vector>

#include "implication/question.h"

namespace imset::implication {

// The bookkeeping of one kind of question.
class Search {
 public:
  Search() = default;
  Search(const Search&) = delete;
  Search& operator=(const Search&) = delete;
  Search(Search&&) = delete;
  Search& operator=(Search&&) = delete;
  virtual ~Search() = default;

  // Whether any row is still to be asked about; then which ones.
  virtual bool open() = 0;
  virtual std::vector<int> asked() = 0;
  virtual void refuted(Refutation& refutation) = 0;
  virtual void proved(trust::JointCertificate& certificate) = 0;
  // Nothing checked came for this row, asked alone or first.
  virtual void undecided(int row) = 0;
  virtual void out_of_time() = 0;
};

// The next answer for question.asked (convex seeds first, then an LP).
using Oracle = std::function<Step(Question&)>;

void race(Search& search, Question& question, const Oracle& oracle);

}  // namespace imset::implication
