/*
 * Runs one question to its end. Each pass refreshes the asked rows from the search, reports
 * progress, checks the deadline, asks the oracle once and hands its step to the search.
 */
#include "implication/race.h"

#include <algorithm>

namespace imset::implication {

void race(Search& search, Question& question, const Oracle& oracle) {
  const bool told = question.progress != nullptr && *question.progress;
  std::size_t first_asked = 0;
  while (search.open()) {
    question.asked = search.asked();
    if (told) {
      // The largest count seen is the baseline: 10 asked and then 7 open reports (3, 10).
      first_asked = std::max(first_asked, question.asked.size());
      (*question.progress)(first_asked - question.asked.size(), first_asked);
    }
    if (lp::past(question.deadline)) {
      search.out_of_time();
      return;
    }
    Step step = oracle(question);
    if (auto* refutation = std::get_if<Refutation>(&step)) {
      search.refuted(*refutation);
    } else if (auto* certificate = std::get_if<trust::JointCertificate>(&step)) {
      search.proved(*certificate);
    } else if (lp::past(question.deadline)) {
      search.out_of_time();
      return;
    } else if (!question.single && question.asked.size() > 1) {
      question.single = true;
    } else {
      search.undecided(question.asked.front());
    }
  }
}

}  // namespace imset::implication
