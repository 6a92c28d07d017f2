// The web page's module: imset-query's answers to the text of a query box.
// The box is read by the same query reader as a file, every query is
// answered by the same Responder and written by the same writers as
// imset-query's --implied text and --json lines, so the page shows the
// program's own words. Nothing here ends the module: every failure comes
// back as a message.
#include <emscripten/bind.h>

#include <memory>
#include <new>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/findings.h"
#include "core/picture.h"
#include "core/report.h"
#ifndef IMSET_WITHOUT_LP_ENGINE
#include "core/inequality_answer.h"
#include "core/inequality_report.h"
#endif
#include "core/responder.h"
#include "language/query_sources.h"
#include "rays/ray_index.h"
#include "status/error.h"
#include "text/output.h"

namespace {

using namespace imset;
using namespace imset::language;
using namespace imset::rays;
using namespace imset::core;
using Json = nlohmann::ordered_json;

// The ray types the page loaded, and the responder that answers from them
// (it keeps scratch space between asks).
std::unique_ptr<RayIndex> rays;
std::unique_ptr<Responder> responder;

AnswerSettings page_settings() {
  AnswerSettings settings;
  settings.closure = true;         // the JSON's "implied"
  settings.implied_beyond = true;  // the text's "implied:" line
  settings.witness_holds = true;
  settings.model = true;  // the picture and the JSON's "model"
  return settings;
}

// "" when the types at `path` are loaded, else why not.
std::string load(const std::string& path) {
  try {
    auto index = std::make_unique<RayIndex>();
    Error error;
    if (!load_rays(path, *index, error)) return error_text(error);
    rays = std::move(index);
    responder = std::make_unique<Responder>(page_settings(), [](Error& error) -> const RayIndex* {
      error = input_error("the ray types are not loaded");
      return rays.get();
    });
    return "";
  } catch (const std::bad_alloc&) {
    return "out of memory while loading the ray types";
  }
}

// A source name is one file name: it names the box in messages.
bool valid_source_name(const std::string& name) {
  return !name.empty() && name.size() < 256 && name != "." && name != ".." && name != "-" &&
         name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

// What one ask returns, as the page reads it: status (0 answered, 2 bad
// or unanswerable queries, 1 internal error), errors, warnings, answers
// and the tally line.
Json new_reply() {
  return Json{
      {"status", 0}, {"errors", Json::array()}, {"warnings", Json::array()}, {"answers", Json::array()}, {"tally", ""}};
}

void refuse(Json& reply, int status, const std::string& message) {
  reply["status"] = status;
  reply["errors"].push_back(message);
}

// Statements as [A, B, C] bitmasks (bit i is variable i), in the order
// the JSON lists them: what the page's picture marks.
Json masks(const std::vector<ci::Statement>& statements) {
  Json out = Json::array();
  for (const ci::Statement& s : statements) out.push_back(Json::array({s.a, s.b, s.c}));
  return out;
}

// An information inequality's answer into the reply, as imset-query's;
// false after a refusal.
bool answer_inequality(const QueryInputs& inputs, const SourcedQuery& query, const std::string& source,
                       std::size_t texts, Tally& tally, Json& reply) {
#ifdef IMSET_WITHOUT_LP_ENGINE
  (void)inputs;
  (void)texts;
  (void)tally;
  refuse(reply, exit_status::bad_input,
         refusal_text(input_error("information inequalities need the linear-programming engine, which this build "
                                  "has not; imset-query and the Python module imset answer them"),
                      source, query.line));
  return false;
#else
  InequalityFindings findings;
  Error refusal;
  const ci::Variables& variables = inputs.variables[query.variables];
  if (!responder->prove(*query.inequality, variables, findings, refusal)) {
    refuse(reply, refusal.status(), refusal_text(refusal, source, query.line));
    return false;
  }
  count_inequality(tally, findings);
  std::string words;
  Output out(words);
  if (tally.queries <= texts) {
    print_text_inequality(out, inputs, query, findings, {});
    out.flush();
  }
  reply["answers"].push_back(
      Json{{"json", json_inequality(source, query.line, *query.inequality, variables, findings, {})},
           {"text", words},
           {"sets", Json{{"holds", Json::array()}, {"fails", Json::array()}}}});
  return true;
#endif
}

void answer_all(const std::string& text, const std::string& source, std::size_t texts, Json& reply) {
  QueryInputs inputs;
  add_query_text(source, text, inputs);
  reply["warnings"] = inputs.warnings;
  if (!inputs.errors.empty()) {
    for (const Error& error : inputs.errors) refuse(reply, error.status(), error_text(error));
    return;
  }
  if (inputs.queries.empty()) return refuse(reply, exit_status::bad_input, no_queries);
  if (!responder) return refuse(reply, exit_status::failure, "internal error: the ray types are not loaded");

  Tally tally;
  std::string words;
  Output out(words);
  Json& answers = reply["answers"];
  for (const SourcedQuery& query : inputs.queries) {
    if (query.inequality) {
      if (!answer_inequality(inputs, query, source, texts, tally, reply)) return;
      continue;
    }
    Findings findings;
    Error refusal;
    if (!responder->answer(query.query, inputs.variables[query.variables], findings, refusal)) {
      refuse(reply, refusal.status(), refusal_text(refusal, source, query.line));
      return;  // as imset-query, which stops there without its count
    }
    count_answer(tally, findings);
    words.clear();
    if (tally.queries <= texts) {
      print_text_answer(out, inputs, query, findings, {.implied = true, .values = false, .certify = false});
      out.flush();
    }
    answers.push_back(
        Json{{"json", json_answer(source, query.line, query.query, inputs.variables[query.variables], findings, false)},
             {"text", words},
             {"sets", Json{{"holds", masks(query.query.holds)}, {"fails", masks(query.query.fails)}}}});
  }
  words.clear();
  print_text_tally(out, tally);
  out.flush();
  reply["tally"] = words.substr(0, words.size() - 1);  // without its line end
}

std::string reply_text(const Json& reply) { return reply.dump(-1, ' ', false, Json::error_handler_t::replace); }

// The answers to `text`, a query file's content, as a JSON object:
// status, errors, warnings, answers ({json, text, sets} per query:
// imset-query's --json object, its --implied text, and the statements of
// "holds" and "fails" as bitmasks) and the tally line. `options` is a
// JSON object; "source" names the box (default "query"), "texts" how many
// answers get their text (default all; the others have "").
std::string ask(const std::string& text, const std::string& options) {
  try {
    Json reply = new_reply();
    std::string source = "query";
    const Json settings = Json::parse(options.empty() ? "{}" : options, nullptr, false);
    if (settings.is_discarded() || !settings.is_object()) {
      refuse(reply, exit_status::bad_input, "the options are not a JSON object");
    } else {
      if (settings.contains("source")) source = settings["source"].is_string() ? settings["source"] : "";
      // How many answers get their text: a page that lays out the first
      // few of a large batch need not have the rest written.
      std::size_t texts = static_cast<std::size_t>(-1);
      if (settings.contains("texts") && settings["texts"].is_number_unsigned()) texts = settings["texts"];
      if (!valid_source_name(source)) {
        refuse(reply, exit_status::bad_input, "the source must be a file name, without '/'");
      } else {
        answer_all(text, source, texts, reply);
      }
    }
    return reply_text(reply);
  } catch (const std::bad_alloc&) {
    return R"({"status":2,"errors":["out of memory: ask fewer queries at once"],"warnings":[],"answers":[],"tally":""})";
  } catch (const std::exception& e) {
    Json reply = new_reply();
    refuse(reply, exit_status::failure, std::string("internal error: ") + e.what() + "; please report it");
    return reply_text(reply);
  }
}

// A model as the page hands it over: names, values (numbers, or decimal
// strings past 64 bits), marks ({statement, holds, sets: [A, B, C]}) and a
// title; thrown json errors for a malformed one.
LatticePicture picture_of(const Json& given) {
  LatticePicture picture;
  picture.names = given.at("names").get<std::vector<std::string>>();
  for (const Json& value : given.at("values")) {
    picture.values.push_back(value.is_string() ? std::stoll(value.get<std::string>()) : value.get<std::int64_t>());
  }
  for (const Json& mark : given.at("marks")) {
    const Json& sets = mark.at("sets");
    picture.marks.push_back(
        {mark.at("statement").get<std::string>(), mark.at("holds").get<bool>(),
         ci::Statement{sets.at(0).get<ci::Mask>(), sets.at(1).get<ci::Mask>(), sets.at(2).get<ci::Mask>()}});
  }
  picture.title = given.value("title", std::string("witness model on the lattice of subsets"));
  return picture;
}

// The page's picture of a model, drawn by the same writer as imset-query
// --svg and imset.show: {"svg": text}, or {"error": message}.
std::string picture(const std::string& model) {
  try {
    const Json given = Json::parse(model);
    return reply_text(Json{{"svg", lattice_svg(picture_of(given))}});
  } catch (const std::exception& e) {
    return reply_text(Json{{"error", std::string("cannot draw the model: ") + e.what()}});
  }
}

}  // namespace

EMSCRIPTEN_BINDINGS(imset_web) {
  emscripten::function("load", &load);
  emscripten::function("ask", &ask);
  emscripten::function("picture", &picture);
}
