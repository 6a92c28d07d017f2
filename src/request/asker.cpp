/*
 * Answers each query of a request through one Responder and writes the result as the Request asks;
 * AskerCache keeps Askers across calls, matched by ray index and every setting but the time limit,
 * so their scratch space is reused. An Asker built without an index gets a ray source that refuses
 * with missing_rays_error.
 */
#include "request/asker.h"

#include "request/ray_types.h"
#include "writers/inequality_report.h"
#include "writers/report.h"

namespace imset::request {
namespace {

// Whether two requests are answered by the same engines and settings: the
// same in all but the time limit, which is set on each call.
bool same_settings(Request a, const Request& b) {
  // a is a copy, so overwriting its limit leaves the held request untouched.
  a.time_limit = b.time_limit;
  return a == b;
}

}  // namespace

Asker::Asker(const Request& request, core::RaySource rays)
    : request_(request), responder_(answer_settings(request), std::move(rays)) {}

void Asker::set_time_limit(double seconds) {
  // Kept in request_ as well, so same_settings and request() see the current limit.
  request_.time_limit = seconds;
  responder_.set_time_limit(seconds);
}

bool Asker::answer(const language::QueryInputs& inputs, const language::SourcedQuery& query, Output* text,
                   Answer& answer, Error& refusal) {
  const ci::Variables& variables = inputs.variables[query.variables];
  const std::string& source = inputs.sources[query.source].name;
  answer.inequality = query.inequality != nullptr;
  if (answer.inequality) {
    // A refusal returns before anything is written.
    if (!responder_.prove(*query.inequality, variables, answer.proved, refusal)) return false;
    const writers::ProofDetails details{request_.latex};
    if (request_.text && text != nullptr) writers::print_text_inequality(*text, inputs, query, answer.proved, details);
    if (request_.json) {
      answer.json = writers::json_inequality(source, query.line, *query.inequality, variables, answer.proved, details);
    }
    return true;
  }
  if (!responder_.answer(query.query, variables, answer.findings, refusal)) return false;
  if (request_.text && text != nullptr) {
    writers::print_text_answer(*text, inputs, query, answer.findings,
                               {request_.beyond, request_.values, request_.certify});
  }
  if (request_.json) {
    answer.json = writers::json_answer(source, query.line, query.query, variables, answer.findings,
                                       {request_.certify, request_.beyond});
  }
  return true;
}

bool Asker::implies(const language::Query& query, const ci::Variables& variables, bool& implied, Error& refusal) {
  return responder_.implies(query, variables, implied, refusal);
}

void count(core::Tally& tally, const Answer& answer) {
  if (answer.inequality) {
    core::count_inequality(tally, answer.proved);
  } else {
    core::count_answer(tally, answer.findings);
  }
}

Asker& AskerCache::asker_for(const Request& request, std::shared_ptr<const rays::RayIndex> rays) {
  // Loaded rays drop every Asker holding other rays; Askers built without rays are kept, and a
  // null `rays` drops none.
  if (rays) std::erase_if(held_, [&](const Held& h) { return h.rays && h.rays != rays; });
  for (Held& h : held_) {
    if (h.rays == rays && same_settings(h.asker->request(), request)) {
      h.asker->set_time_limit(request.time_limit);
      return *h.asker;
    }
  }
  const rays::RayIndex* index = rays.get();
  // The lambda holds a raw pointer; the shared_ptr stored beside the Asker keeps the index alive
  // as long as the Asker.
  auto asker = std::make_unique<Asker>(request, [index](Error& error) -> const rays::RayIndex* {
    if (index == nullptr) error = missing_rays_error();
    return index;
  });
  held_.push_back({std::move(rays), std::move(asker)});
  return *held_.back().asker;
}

}  // namespace imset::request
