// One request's answers: every front end makes an Asker from its Request
// and hands it each query it read. The Asker answers through the core's
// Responder (the engine chosen, the answer checked) and writes the answer
// as the request asks: text into an Output, a JSON object, or both. The
// closing tally is the run's own (count).
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "core/findings.h"
#include "core/inequality_answer.h"
#include "core/responder.h"
#include "language/query_sources.h"
#include "rays/ray_index.h"
#include "request/request.h"
#include "status/error.h"
#include "text/output.h"

namespace imset::request {

// One query's answer: its findings, and its JSON object when asked for.
// (clang-tidy sees nlohmann-json's destructor, which frees a tree with a
// stack of its own, as able to throw from Answer's; it cannot for a tree
// that was built.)
struct Answer {  // NOLINT(bugprone-exception-escape)
  bool inequality = false;
  core::Findings findings;          // a query of statements
  core::InequalityFindings proved;  // an information inequality
  nlohmann::ordered_json json;      // null unless the request asks for JSON
};

class Asker {
 public:
  Asker(const Request& request, core::RaySource rays);

  const Request& request() const { return request_; }
  void set_time_limit(double seconds);
  // Told before each step of the LP engine's questions (empty: none).
  void report_progress(const implication::Progress& progress) { responder_.report_progress(progress); }

  // Answers `query`, read into `inputs`: the findings checked, written as
  // text into `text` (when the request asks for text and `text` is not
  // null) and as JSON into answer.json. False with the reason the query got
  // no answer.
  bool answer(const language::QueryInputs& inputs, const language::SourcedQuery& query, Output* text, Answer& answer,
              Error& refusal);
  // Whether the query's premises imply its one "-" statement: the closure
  // alone, without a witness, where the rays answer.
  bool implies(const language::Query& query, const ci::Variables& variables, bool& implied, Error& refusal);

 private:
  Request request_;
  core::Responder responder_;
};

// Counts one answer in a run's closing tally.
void count(core::Tally& tally, const Answer& answer);

// Askers kept between calls, one per request (the time limit aside) and
// set of rays: each keeps the engines' scratch space and LPs. A front end
// that answers calls one at a time (the web page, each Python thread)
// holds one.
class AskerCache {
 public:
  // The asker for `request`, answering from `rays` (null: none, for
  // questions that need none); new rays drop the askers of the old.
  Asker& asker_for(const Request& request, std::shared_ptr<const rays::RayIndex> rays);

 private:
  struct Held {
    std::shared_ptr<const rays::RayIndex> rays;
    std::unique_ptr<Asker> asker;
  };
  std::vector<Held> held_;
};

}  // namespace imset::request
