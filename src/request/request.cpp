/*
 * Maps a front end's Request onto the core's AnswerSettings and checks the option values all front
 * ends share, each reader returning false with an input error for a value it refuses.
 */
#include "request/request.h"

#include <cmath>
#include <string>

namespace imset::request {

core::AnswerSettings answer_settings(const Request& request) {
  core::AnswerSettings settings;
  settings.engine = request.engine;
  settings.rules = request.rules;
  // beyond needs the implied statements too, and values needs the model, so each switches the
  // other on.
  settings.implied = request.implied || request.beyond;
  settings.implied_beyond = request.beyond;
  // Witness holds serve only the text output.
  settings.witness_holds = request.text;
  settings.model = request.model || request.values;
  settings.certify = request.certify;
  settings.time_limit = request.time_limit;
  settings.copy_search = request.copy_search;
  settings.symmetric = request.symmetric;
  return settings;
}

bool read_rules(std::string_view name, core::Rules& rules, Error& error) {
  if (name == "structural" || name == "semigraphoid") {
    rules = name == "structural" ? core::Rules::structural : core::Rules::semigraphoid;
    return true;
  }
  error = input_error("rules must be \"structural\" or \"semigraphoid\", not \"" + std::string(name) + "\"");
  return false;
}

bool read_engine(std::string_view name, core::EngineChoice& engine, Error& error) {
  if (name == "auto" || name == "rays" || name == "lp") {
    engine = name == "rays" ? core::EngineChoice::rays
             : name == "lp" ? core::EngineChoice::lp
                            : core::EngineChoice::automatic;
    return true;
  }
  error = input_error("the engine must be \"auto\", \"rays\" or \"lp\", not \"" + std::string(name) + "\"");
  return false;
}

bool read_time_limit(double seconds, Error& error) {
  // Refuses zero, negatives, NaN and infinity: no limit is said by giving none, though Request
  // stores it as 0.
  if (std::isfinite(seconds) && seconds > 0) return true;
  error = input_error("give a positive number of seconds");
  return false;
}

bool read_copy_search(int steps, Error& error) {
  if (steps >= 0 && steps <= most_copy_search_steps) return true;
  error = input_error("give a number of copy steps from 0 (none) to " + std::to_string(most_copy_search_steps));
  return false;
}

}  // namespace imset::request
