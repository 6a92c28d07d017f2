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
#include "core/inequality_answer.h"
#include "core/responder.h"
#include "language/query_sources.h"
#include "rays/ray_index.h"
#include "status/error.h"
#include "text/output.h"
#include "writers/inequality_report.h"
#include "writers/picture.h"
#include "writers/report.h"

namespace {

using namespace imset;
using namespace imset::language;
using namespace imset::rays;
using namespace imset::core;
using namespace imset::writers;
using Json = nlohmann::ordered_json;

// What one ask asks for, from its options: the box's name, how many
// answers get their text, certificates, the implied statements, the
// seconds a query may take (0 for no limit), and the rules answering
// (imset-query's --rules).
struct AskOptions {
  std::string source = "query";
  std::size_t texts = static_cast<std::size_t>(-1);
  bool certify = false;
  bool implied = true;
  double time_limit = 0;
  Rules rules = Rules::structural;
};

AnswerSettings page_settings(const AskOptions& options) {
  AnswerSettings settings;
  settings.closure = options.implied;         // the JSON's "implied"
  settings.implied_beyond = options.implied;  // the text's "implied:" line
  settings.witness_holds = true;
  settings.model = true;  // the picture and the JSON's "model"
  settings.certify = options.certify;
  settings.time_limit = options.time_limit;
  settings.rules = options.rules;
  return settings;
}

// The ray types the page loaded, and a responder for each choice of rules,
// certify and implied (each keeps scratch space and its LP engines between
// asks).
std::unique_ptr<RayIndex> rays;
std::array<std::unique_ptr<Responder>, 8> responders;

Responder& responder_for(const AskOptions& options) {
  std::unique_ptr<Responder>& responder = responders[(options.rules == Rules::semigraphoid ? 4U : 0U) +
                                                     (options.certify ? 2U : 0U) + (options.implied ? 1U : 0U)];
  if (!responder) {
    responder = std::make_unique<Responder>(page_settings(options), [](Error& error) -> const RayIndex* {
      error = input_error("the ray types are not loaded");
      return rays.get();
    });
  }
  responder->set_time_limit(options.time_limit);
  return *responder;
}

// "" when the types at `path` are loaded, else why not.
std::string load(const std::string& path) {
  try {
    auto index = std::make_unique<RayIndex>();
    Error error;
    if (!load_rays(path, *index, error)) return error_text(error);
    rays = std::move(index);
    for (std::unique_ptr<Responder>& responder : responders) responder.reset();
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

// An information inequality's answer, as imset-query's; false after a
// refusal.
bool answer_inequality(const QueryInputs& inputs, const SourcedQuery& query, const AskOptions& options,
                       Responder& responder, Tally& tally, Json& reply, const AnswerSink& sink) {
  InequalityFindings findings;
  Error refusal;
  const ci::Variables& variables = inputs.variables[query.variables];
  if (!responder.prove(*query.inequality, variables, findings, refusal)) {
    refuse(reply, refusal.status(), refusal_text(refusal, options.source, query.line));
    return false;
  }
  count_inequality(tally, findings);
  std::string words;
  Output out(words);
  if (tally.queries <= options.texts) {
    print_text_inequality(out, inputs, query, findings, {});
    out.flush();
  }
  const Json sets{{"holds", Json::array()}, {"fails", Json::array()}, {"certificates", Json::array()}};
  sink(answer_text(json_inequality(options.source, query.line, *query.inequality, variables, findings, {}), words,
                   sets));
  return true;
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
  if (!rays) return refuse(reply, exit_status::failure, "internal error: the ray types are not loaded");
  reply["asked"] = inputs.queries.size();

  Responder& responder = responder_for(options);
  responder.report_progress(listeners.progress);
  const TextDetails details{.implied = options.implied, .values = false, .certify = options.certify};
  Tally tally;
  std::string words;
  Output out(words);
  for (const SourcedQuery& query : inputs.queries) {
    if (query.inequality) {
      if (!answer_inequality(inputs, query, options, responder, tally, reply, listeners.answer)) return;
      continue;
    }
    Findings findings;
    Error refusal;
    if (!responder.answer(query.query, inputs.variables[query.variables], findings, refusal)) {
      refuse(reply, refusal.status(), refusal_text(refusal, options.source, query.line));
      return;  // as imset-query, which stops there without its count
    }
    count_answer(tally, findings);
    words.clear();
    if (tally.queries <= options.texts) {
      print_text_answer(out, inputs, query, findings, details);
      out.flush();
    }
    const ci::Variables& variables = inputs.variables[query.variables];
    const Json sets{{"holds", masks(query.query.holds)},
                    {"fails", masks(query.query.fails)},
                    {"certificates", certificate_masks(findings.certificates)}};
    listeners.answer(answer_text(
        json_answer(options.source, query.line, query.query, variables, findings, options.certify), words, sets));
  }
  words.clear();
  print_text_tally(out, tally);
  out.flush();
  reply["tally"] = words.substr(0, words.size() - 1);  // without its line end
}

// The options object read into `options`; "" when it is good, else why not.
std::string read_options(const std::string& text, AskOptions& options) {
  const Json settings = Json::parse(text.empty() ? "{}" : text, nullptr, false);
  if (settings.is_discarded() || !settings.is_object()) return "the options are not a JSON object";
  if (settings.contains("source")) options.source = settings["source"].is_string() ? settings["source"] : "";
  if (!valid_source_name(options.source)) return "the source must be a file name, without '/'";
  // How many answers get their text: a page that lays out the first few
  // of a large batch need not have the rest written.
  if (settings.contains("texts") && settings["texts"].is_number_unsigned()) options.texts = settings["texts"];
  for (const auto& [name, flag] : {std::pair{"certify", &options.certify}, std::pair{"implied", &options.implied}}) {
    if (!settings.contains(name)) continue;
    if (!settings[name].is_boolean()) return std::string("\"") + name + "\" must be true or false";
    *flag = settings[name];
  }
  if (settings.contains("rules")) {
    const Json& rules = settings["rules"];
    if (rules == "semigraphoid") {
      options.rules = Rules::semigraphoid;
    } else if (rules != "structural") {
      return "\"rules\" must be \"structural\" or \"semigraphoid\"";
    }
  }
  if (settings.contains("time_limit")) {
    const Json& limit = settings["time_limit"];
    if (!limit.is_number() || limit.get<double>() < 0) return "\"time_limit\" must be a number of seconds, 0 or more";
    options.time_limit = limit;
  }
  return "";
}

// One ask, each answer handed to `sink`; the reply without the answers.
Json ask_into(const std::string& text, const std::string& options_text, const Listeners& listeners) {
  try {
    Json reply = new_reply();
    AskOptions options;
    const std::string fault = read_options(options_text, options);
    if (!fault.empty()) {
      refuse(reply, exit_status::bad_input, fault);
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
// implied statements, "time_limit" gives each query that many seconds (0,
// the default, for no limit), "rules" ("structural", the default, or
// "semigraphoid") answers as imset-query's --rules does.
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
