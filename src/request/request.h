// What a front end asks, in one value: imset-query's options, the Python
// module's arguments and the web page's options are each read into a
// Request, and from there every query is answered the same way (asker.h).
// The rules for reading the options that all three share are here too, so
// that a rule name, an engine or a time limit means the same everywhere.
#pragma once

#include <string>
#include <string_view>

#include "core/findings.h"
#include "core/responder.h"
#include "status/error.h"

namespace imset::request {

struct Request {
  core::EngineChoice engine = core::EngineChoice::automatic;
  core::Rules rules = core::Rules::structural;
  bool implied = false;   // every implied statement (JSON "implied")
  bool beyond = false;    // and the maximal ones beyond the premises (text "implied:", JSON "beyond")
  bool model = false;     // the witness's values (JSON "model", the text's values, pictures)
  bool values = false;    // the witness's values in the text
  bool certify = false;   // a certificate for every forced and implied statement
  bool latex = false;     // an inequality's proofs as LaTeX too
  double time_limit = 0;  // seconds a query may take; 0 for none
  int copy_search = 0;    // copy steps searched for, up to this many, for an inequality not Shannon-type
  std::string symmetric;  // groups of interchangeable variables an inequality is asked to assume
  bool text = false;      // each answer written as text
  bool json = false;      // each answer written as a JSON object
  bool operator==(const Request&) const = default;
};

// The settings the core answers a request with: what the writers will
// need of the findings, and no more.
core::AnswerSettings answer_settings(const Request& request);

// "structural" or "semigraphoid"; false with the reason otherwise.
bool read_rules(std::string_view name, core::Rules& rules, Error& error);

// "auto", "rays" or "lp"; false with the reason otherwise.
bool read_engine(std::string_view name, core::EngineChoice& engine, Error& error);

// A time limit is a positive number of seconds (no limit is asked by
// giving none); false with the reason otherwise.
bool read_time_limit(double seconds, Error& error);

// The most copy steps a search tries (each step copies one variable).
inline constexpr int most_copy_search_steps = 3;

// A number of copy steps to search for: 0 (no search) to
// most_copy_search_steps; false with the reason otherwise.
bool read_copy_search(int steps, Error& error);

}  // namespace imset::request
