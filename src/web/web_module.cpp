// The web page's module: imset-query's answers to the text of a query box.
// The box is read by the same query reader as a file, every query is
// answered by the same Responder and written by the same writers as
// imset-query's --implied text and --json lines, so the page shows the
// program's own words. Nothing here ends the module: every failure comes
// back as a message.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <new>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/findings.h"
#include "core/responder.h"
#include "language/query_sources.h"
#include "rays/ray_index.h"
#include "request/asker.h"
#include "request/ray_types.h"
#include "request/request.h"
#include "status/error.h"
#include "text/output.h"
#include "writers/picture.h"
#include "writers/report.h"

namespace {

using namespace imset;
using namespace imset::language;
using namespace imset::rays;
using namespace imset::core;
using namespace imset::request;
using namespace imset::writers;
using Json = nlohmann::ordered_json;

// What one ask asks for, from its options: the box's name, how many
// answers get their text, and the request (imset-query's --implied text
// and --json lines at once; certify, implied, the time limit and the rules
// as the page sets them).
struct AskOptions {
  std::string source = "query";
  std::size_t texts = static_cast<std::size_t>(-1);
  Request request = page_request();

  static Request page_request() {
    Request request;
    request.implied = true;
    request.beyond = true;
    request.model = true;  // the picture and the JSON's "model"
    request.text = true;
    request.json = true;
    return request;
  }
};

// The ray types the page loaded, and the askers answering from them (each
// keeps scratch space and its LP engines between asks).
std::shared_ptr<const RayIndex> rays;
AskerCache askers;

// The types at `path` loaded: {"loaded": records}, or {"error": message}.
std::string load(const std::string& path) {
  Error error;
  std::shared_ptr<const RayIndex> loaded = load_ray_types(path, error);
  if (!loaded) return Json{{"error", error_text(error)}}.dump();
  rays = std::move(loaded);
  return Json{{"loaded", rays->record_count()}}.dump();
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

// By certificate, its terms' sets [A, B, C] in the order its text writes
// them (the target, the z terms, then the y terms after "="), for the page
// to draw a term when the reader points at it.
Json certificate_masks(const std::vector<trust::Certificate>& certificates) {
  Json out = Json::array();
  for (const trust::Certificate& c : certificates) {
    std::vector<ci::Statement> terms{c.target};
    for (const trust::Term& t : c.z) terms.push_back(t.part);
    for (const trust::Term& t : c.y) terms.push_back(t.part);
    out.push_back(masks(terms));
  }
  return out;
}

// Where each answer goes as it is done, as the text of its JSON object
// (written once: a batch of thousands spends more time building, copying
// and freeing JSON trees than answering): into the reply, or to the page;
// and what hears of the LP engine's progress on a query (may be empty).
using AnswerSink = std::function<void(std::string answer)>;
struct Listeners {
  AnswerSink answer;
  implication::Progress progress;
};

std::string reply_text(const Json& reply) { return reply.dump(-1, ' ', false, Json::error_handler_t::replace); }

// One answer's object, {"json", "text", "sets"}, as text.
std::string answer_text(const Json& json, const std::string& words, const Json& sets) {
  std::string text = "{\"json\":";
  text.append(reply_text(json)).append(",\"text\":").append(reply_text(Json(words)));
  text.append(",\"sets\":").append(reply_text(sets)).append("}");
  return text;
}

// One answer's text added to those joined by commas in `answers`.
void append_answer(std::string& answers, const std::string& answer) {
  if (!answers.empty()) answers += ',';
  answers += answer;
}

// The reply's members in order, "answers" written as the array of the
// answers' texts (joined by commas in `answers`).
std::string reply_with_answers(const Json& reply, const std::string& answers) {
  std::string text = "{";
  for (const auto& [key, value] : reply.items()) {
    if (text.size() > 1) text += ',';
    text.append(reply_text(Json(key))).append(":");
    text.append(key == "answers" ? "[" + answers + "]" : reply_text(value));
  }
  return text + "}";
}

// The sets the page draws for an answer: its statements and its
// certificates' terms (none for an inequality).
Json answer_sets(const SourcedQuery& query, const request::Answer& answer) {
  if (answer.inequality)
    return Json{{"holds", Json::array()}, {"fails", Json::array()}, {"certificates", Json::array()}};
  return Json{{"holds", masks(query.query.premises)},
              {"fails", masks(query.query.fails)},
              {"certificates", certificate_masks(answer.findings.certificates)}};
}

void answer_all(const std::string& text, const AskOptions& options, Json& reply, const Listeners& listeners) {
  QueryInputs inputs;
  add_query_text(options.source, text, inputs);
  reply["warnings"] = inputs.warnings;
  if (!inputs.errors.empty()) {
    for (const Error& error : inputs.errors) refuse(reply, error.status(), error_text(error));
    return;
  }
  if (inputs.queries.empty()) return refuse(reply, exit_status::bad_input, no_queries);
  if (!rays) return refuse(reply, exit_status::bad_input, error_text(missing_rays_error()));
  reply["asked"] = inputs.queries.size();

  Asker& asker = askers.asker_for(options.request, rays);
  asker.report_progress(listeners.progress);
  Tally tally;
  std::string words;
  Output out(words);
  for (const SourcedQuery& query : inputs.queries) {
    request::Answer answer;
    Error refusal;
    words.clear();
    const bool with_text = tally.queries < options.texts;
    if (!asker.answer(inputs, query, with_text ? &out : nullptr, answer, refusal)) {
      refuse(reply, refusal.status(), refusal_text(refusal, options.source, query.line));
      return;  // as imset-query, which stops there without its count
    }
    out.flush();
    count(tally, answer);
    listeners.answer(answer_text(answer.json, words, answer_sets(query, answer)));
  }
  words.clear();
  print_text_tally(out, tally);
  out.flush();
  reply["tally"] = words.substr(0, words.size() - 1);  // without its line end
}

// A flag of the options object into `flag`; false with the reason if it
// is not true or false.
bool read_flag(const Json& settings, const char* name, bool& flag, Error& error) {
  if (!settings.contains(name)) return true;
  if (!settings[name].is_boolean()) {
    error = input_error(std::string("\"") + name + "\" must be true or false");
    return false;
  }
  flag = settings[name];
  return true;
}

// The options object read into `options`; false with the reason if it is
// not one the page could have sent. (Json's own checks, not its
// exceptions: the page's input never throws.)
bool read_options(const std::string& text, AskOptions& options, Error& error) {
  const Json settings = Json::parse(text.empty() ? "{}" : text, nullptr, false);
  if (settings.is_discarded() || !settings.is_object()) {
    error = input_error("the options are not a JSON object");
    return false;
  }
  if (settings.contains("source")) options.source = settings["source"].is_string() ? settings["source"] : "";
  if (!valid_source_name(options.source)) {
    error = input_error("the source must be a file name, without '/'");
    return false;
  }
  // How many answers get their text: a page that lays out the first few
  // of a large batch need not have the rest written.
  if (settings.contains("texts") && settings["texts"].is_number_unsigned()) options.texts = settings["texts"];
  Request& request = options.request;
  if (!read_flag(settings, "certify", request.certify, error) ||
      !read_flag(settings, "implied", request.implied, error)) {
    return false;
  }
  request.beyond = request.implied;
  if (settings.contains("rules")) {
    const Json& rules = settings["rules"];
    if (!read_rules(rules.is_string() ? rules.get<std::string>() : rules.dump(), request.rules, error)) return false;
  }
  if (settings.contains("copy_search")) {
    const Json& steps = settings["copy_search"];
    if (!steps.is_number_integer() || !read_copy_search(steps.get<int>(), error)) {
      error = input_error("\"copy_search\": give a number of copy steps from 0 (none) to " +
                          std::to_string(most_copy_search_steps));
      return false;
    }
    request.copy_search = steps;
  }
  // No time limit is asked by giving none (or null).
  if (settings.contains("time_limit") && !settings["time_limit"].is_null()) {
    const Json& limit = settings["time_limit"];
    if (!limit.is_number() || !read_time_limit(limit.get<double>(), error)) {
      error = input_error("\"time_limit\": give a positive number of seconds, or null for none");
      return false;
    }
    request.time_limit = limit;
  }
  return true;
}

// One ask, each answer handed to `sink`; the reply without the answers.
Json ask_into(const std::string& text, const std::string& options_text, const Listeners& listeners) {
  try {
    Json reply = new_reply();
    AskOptions options;
    if (Error fault; !read_options(options_text, options, fault)) {
      refuse(reply, fault.status(), fault.message);
    } else {
      answer_all(text, options, reply, listeners);
    }
    return reply;
  } catch (const std::bad_alloc&) {
    Json reply = new_reply();
    refuse(reply, exit_status::bad_input, "out of memory: ask fewer queries at once");
    return reply;
  } catch (const std::exception& e) {
    Json reply = new_reply();
    refuse(reply, exit_status::failure, std::string("internal error: ") + e.what() + "; please report it");
    return reply;
  }
}

// The answers to `text`, a query file's content, as a JSON object:
// status, errors, warnings, answers ({json, text, sets} per query:
// imset-query's --json object, its --implied text, and the statements of
// "holds" and "fails" as bitmasks), "asked" (the queries read) and the
// tally line. `options` is a JSON object: "source" names the box (default
// "query"), "texts" how many answers get their text (default all; the
// others have ""), "certify" (default false) adds the certificates as
// imset-query's --certify does, "implied" (default true) asks for the
// implied statements (imset-query's --implied), "time_limit" gives each
// query that many seconds (none, the default, or null for no limit),
// "rules" ("structural", the default, or "semigraphoid") answers as
// imset-query's --rules does, "copy_search" (0 to 3, default 0) searches
// copy steps for an inequality as imset-query's --copy-search does.
std::string ask(const std::string& text, const std::string& options) {
  std::string answers;
  const Json reply = ask_into(text, options, {[&](const std::string& answer) { append_answer(answers, answer); }, {}});
  return reply_with_answers(reply, answers);
}

// The same, the answers handed to `listener` (a JavaScript function) while
// the ask goes on: every tenth of a second, the text of a JSON object
// {"answers": those done since the last part, "decided", "asked": how far
// the LP engine is with the query under way, as the statements it has
// decided of those it asks about}, and at once when the engine begins a
// question; the reply holds the answers left. A call into JavaScript costs
// more than an answer from the rays, so a batch of those done within the
// first tenth makes none.
std::string ask_in_parts(const std::string& text, const std::string& options, emscripten::val listener) {
  using Clock = std::chrono::steady_clock;
  constexpr auto part_time = std::chrono::milliseconds(100);
  std::string answers;  // the texts of those done since the last part, joined by commas
  Clock::time_point handed = Clock::now();
  std::size_t decided = 0;
  std::size_t asked = 0;
  const auto hand_out_if_due = [&](bool now) {
    if (!now && Clock::now() - handed < part_time) return;
    listener(reply_with_answers(Json{{"answers", Json::array()}, {"decided", decided}, {"asked", asked}}, answers));
    answers.clear();
    handed = Clock::now();
  };
  const Listeners listeners{[&](const std::string& answer) {
                              append_answer(answers, answer);
                              decided = asked = 0;
                              hand_out_if_due(false);
                            },
                            [&](std::size_t now_decided, std::size_t now_asked) {
                              // A question's first step may take seconds: say at once that it began.
                              const bool began = now_decided == 0 && now_asked != asked;
                              decided = now_decided;
                              asked = now_asked;
                              hand_out_if_due(began);
                            }};
  const Json reply = ask_into(text, options, listeners);
  return reply_with_answers(reply, answers);
}

// A model as the page hands it over: names, values (numbers, or decimal
// strings past 64 bits), marks ({statement, holds, sets: [A, B, C]}) and a
// title; thrown json errors for a malformed one.
LatticePicture picture_of(const Json& given) {
  LatticePicture picture;
  picture.names = given.at("names").get<std::vector<std::string>>();
  for (const Json& value : given.at("values")) {
    // A decimal string is read whole by GMP (it throws on one that is not).
    picture.values.push_back(value.is_string() ? lp::Integer(value.get<std::string>())
                                               : lp::from_int64(value.get<std::int64_t>()));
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
  emscripten::function("ask_in_parts", &ask_in_parts);
  emscripten::function("picture", &picture);
}
