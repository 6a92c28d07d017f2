// The Python module imset: imset-query's questions asked by a function
// call. A thin layer over the same core: a query is read by the same
// reader as a query file (arguments.h), answered and checked by a
// Responder and written by json_answer, as imset-query does, so every
// answer and message is the program's.
#include <dlfcn.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ci/statement.h"
#include "ci/variables.h"
#include "core/data_path.h"
#include "core/inequality_answer.h"
#include "core/inequality_report.h"
#include "core/picture.h"
#include "core/report.h"
#include "core/responder.h"
#include "language/query.h"
#include "language/query_sources.h"
#include "python/arguments.h"
#include "python/docstrings.h"
#include "python/to_python.h"
#include "rays/ray_index.h"
#include "text/output.h"

#ifndef IMSET_PYTHON_INSTALL_DIR
#error "IMSET_PYTHON_INSTALL_DIR and IMSET_VERSION must be defined by the build"
#endif

namespace py = pybind11;
using namespace imset;
using namespace imset::language;
using namespace imset::rays;
using namespace imset::core;
using namespace imset::python;

namespace {

// The rays every call answers from: loaded once, on first use, and shared
// read-only; imset.load swaps in others while calls still hold the old.
std::mutex rays_mutex;
std::mutex load_mutex;
std::shared_ptr<const RayIndex> current_rays;

std::shared_ptr<const RayIndex> load_index(const std::string& path) {
  auto index = std::make_shared<RayIndex>();
  Error error;
  if (!load_rays(path, *index, error)) throw py::value_error(error_text(error));
  return index;
}

// Where the shipped types are for this module: in the package's data/ (a
// wheel carries them there), the installed data beside its prefix, the
// source tree's for a module in the build directory, or the configured
// data directory.
std::string module_rays_path() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(&module_rays_path), &info) == 0 || info.dli_fname == nullptr) {
    return rays_path_for("", "");
  }
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path module = fs::weakly_canonical(info.dli_fname, error);
  const fs::path packaged = module.parent_path() / "data" / types_file_name;
  if (fs::is_regular_file(packaged, error)) return packaged.string();
  // The package folder imset/ sits in the install folder under the prefix.
  fs::path prefix = module.parent_path().parent_path();
  const fs::path install_dir(IMSET_PYTHON_INSTALL_DIR);
  for (auto part = install_dir.begin(); part != install_dir.end(); ++part) prefix = prefix.parent_path();
  return rays_path_for(module.string(), prefix.string());
}

// Called with the GIL held; the loading itself runs without it.
std::shared_ptr<const RayIndex> loaded_rays() {
  {
    const std::lock_guard lock(rays_mutex);
    if (current_rays) return current_rays;
  }
  const py::gil_scoped_release release;
  const std::lock_guard loading(load_mutex);
  {
    const std::lock_guard lock(rays_mutex);
    if (current_rays) return current_rays;
  }
  const std::string path = module_rays_path();
  if (path.empty()) {
    throw std::runtime_error(std::string("cannot find the shipped ") + types_file_name +
                             "; name a file with imset.load(path)");
  }
  std::shared_ptr<const RayIndex> loaded = load_index(path);
  const std::lock_guard lock(rays_mutex);
  current_rays = loaded;
  return loaded;
}

// A Responder per thread and kind of answer, as imset-query's --json
// makes them (show's, for the text too, as imset-query's text): it keeps
// scratch space and the LP engines of each size.
Responder& thread_responder(const std::shared_ptr<const RayIndex>& index, bool beyond, bool closure, Rules rules,
                            bool text = false) {
  struct Held {
    std::shared_ptr<const RayIndex> index;
    std::unique_ptr<Responder> responder;
  };
  thread_local std::array<Held, 16> held;
  Held& slot =
      held[(text ? 8U : 0U) + (rules == Rules::semigraphoid ? 4U : 0U) + (beyond ? 2U : 0U) + (closure ? 1U : 0U)];
  if (slot.index != index || !slot.responder) {
    AnswerSettings settings;
    settings.rules = rules;
    settings.closure = closure;
    settings.implied_beyond = beyond;
    settings.model = closure;
    settings.witness_holds = text;
    slot.responder = std::make_unique<Responder>(settings, [index](Error&) { return index.get(); });
    slot.index = index;
  }
  return *slot.responder;
}

// rules="structural" or "semigraphoid", as imset-query's --rules.
Rules rules_from(const std::string& rules) {
  if (rules == "structural") return Rules::structural;
  if (rules == "semigraphoid") return Rules::semigraphoid;
  throw py::value_error("rules must be \"structural\" or \"semigraphoid\", not \"" + rules + "\"");
}

// Raised as Python's TimeoutError.
class TimedOut : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A refusal as the Python exception of its kind.
[[noreturn]] void raise(const Error& refusal) {
  switch (refusal.kind) {
    case Error::Kind::out_of_time:
      throw TimedOut(refusal.message);
    case Error::Kind::internal:
      throw std::runtime_error("internal error: " + refusal.message + "; please report it");
    case Error::Kind::bad_input:
      break;
  }
  throw py::value_error(refusal.message);
}

// Findings for one query, checked as imset-query checks them; time_limit
// in seconds, 0 for none.
Findings findings_of(const Query& query, const ci::Variables& variables, const std::shared_ptr<const RayIndex>& index,
                     bool beyond, bool closure, Rules rules, double time_limit, bool text = false) {
  Responder& responder = thread_responder(index, beyond, closure, rules, text);
  responder.set_time_limit(time_limit);
  Findings findings;
  Error refusal;
  if (!responder.answer(query, variables, findings, refusal)) raise(refusal);
  return findings;
}

// Whether the premises imply the one "-" statement of `query`.
bool implied_by(const Query& query, const ci::Variables& variables, const std::shared_ptr<const RayIndex>& index,
                Rules rules, double time_limit) {
  Responder& responder = thread_responder(index, false, false, rules);
  responder.set_time_limit(time_limit);
  bool implied = false;
  Error refusal;
  if (!responder.implies(query, variables, implied, refusal)) raise(refusal);
  return implied;
}

// An information inequality answered and checked as imset-query does it.
InequalityFindings proved(const Asked& asked, double time_limit, int copy_search = 0) {
  AnswerSettings settings;
  settings.time_limit = time_limit;
  settings.copy_search = copy_search;
  Responder responder(settings, [](Error&) -> const RayIndex* { return nullptr; });
  InequalityFindings findings;
  Error refusal;
  if (!responder.prove(*asked.inequality, asked.variables, findings, refusal)) raise(refusal);
  return findings;
}

// Its answer, as imset-query --json gives it.
nlohmann::ordered_json json_proved(const Asked& asked, std::uint32_t line, double time_limit, bool latex,
                                   int copy_search = 0) {
  return json_inequality(python_source, line, *asked.inequality, asked.variables,
                         proved(asked, time_limit, copy_search), {latex});
}

nlohmann::ordered_json json_of(const Asked& asked, std::uint32_t line, const Findings& findings, bool implied) {
  nlohmann::ordered_json object = json_answer(python_source, line, asked.query, asked.variables, findings, false);
  if (implied) {
    nlohmann::ordered_json beyond = nlohmann::ordered_json::array();
    for (const ci::Statement& s : findings.implied_beyond) beyond.push_back(ci::statement_text(s, asked.variables));
    object["beyond"] = std::move(beyond);
  }
  return object;
}

nlohmann::ordered_json json_asked(const Asked& asked, std::uint32_t line, const std::shared_ptr<const RayIndex>& index,
                                  bool implied, Rules rules, double time_limit) {
  if (asked.inequality) return json_proved(asked, line, time_limit, false);
  return json_of(asked, line, findings_of(asked.query, asked.variables, index, implied, true, rules, time_limit),
                 implied);
}

// An inequality shown: its answer and imset-query's words; no picture.
void show_inequality(const Asked& asked, double time_limit, nlohmann::ordered_json& json, std::string& text) {
  const InequalityFindings findings = proved(asked, time_limit);
  QueryInputs inputs;
  const std::uint32_t source = add_source(python_source, SourceKind::text, inputs);
  add_inequality(asked.inequality, source, 1, add_variables(asked.variables, inputs), inputs);
  json = json_inequality(python_source, 1, *asked.inequality, asked.variables, findings, {});
  Output writer(text);
  print_text_inequality(writer, inputs, inputs.queries.front(), findings, {});
  writer.flush();
}

// What imset.show shows, into `json`, `text` and `svg`: ask's answer,
// imset-query's text of it (with --implied's line when asked) and the
// witness's picture, if any.
void show_answer(const Asked& asked, const std::shared_ptr<const RayIndex>& index, bool implied, double time_limit,
                 nlohmann::ordered_json& json, std::string& text, std::optional<std::string>& svg) {
  if (asked.inequality) {
    show_inequality(asked, time_limit, json, text);
    return;
  }
  const Findings findings =
      findings_of(asked.query, asked.variables, index, implied, true, Rules::structural, time_limit, true);
  QueryInputs inputs;
  const std::uint32_t source = add_source(python_source, SourceKind::text, inputs);
  add_query(asked.query, source, 1, add_variables(asked.variables, inputs), inputs);
  json = json_of(asked, 1, findings, implied);
  Output writer(text);
  print_text_answer(writer, inputs, inputs.queries.front(), findings, {.implied = implied});
  writer.flush();
  const auto picture = witness_picture("", asked.query, asked.variables, findings);
  if (picture) svg = lattice_svg(*picture);
}

// The answers of ask_many are trees of new dicts and lists that can hold no
// cycle, and Python's cyclic collector would scan them again and again as
// they pile up: measured, more than half the time of 100,000 answers. It is
// paused while they are built (for the whole process, as gc.disable would)
// and restored as it was, whatever happens.
class CollectorPaused {
 public:
  CollectorPaused() : gc_(py::module_::import("gc")), paused_(gc_.attr("isenabled")().cast<bool>()) {
    if (paused_) gc_.attr("disable")();
  }
  CollectorPaused(const CollectorPaused&) = delete;
  CollectorPaused& operator=(const CollectorPaused&) = delete;
  ~CollectorPaused() {
    if (!paused_) return;
    try {
      gc_.attr("enable")();
    } catch (const py::error_already_set&) {
      // gc.enable does not fail; nothing is left to do if it did.
    }
  }

 private:
  py::module_ gc_;
  bool paused_;
};

}  // namespace

PYBIND11_MODULE(_imset, m) {
  // Each docstring starts with its signature in Python's words.
  py::options options;
  options.disable_function_signatures();
  m.doc() = module_doc;
  // pybind11's translator takes the pointer by value.
  py::register_exception_translator([](std::exception_ptr raised) {  // NOLINT(performance-unnecessary-value-param)
    try {
      if (raised) std::rethrow_exception(raised);
    } catch (const TimedOut& e) {
      PyErr_SetString(PyExc_TimeoutError, e.what());
    }
  });
  m.attr("__version__") = IMSET_VERSION;

  m.def(
      "ask",
      [](const std::string& query, const py::object& variables, bool implied, const py::object& time_limit,
         const std::string& rules) {
        const double seconds = check_time_limit(time_limit);
        const Rules by = rules_from(rules);
        const ci::Variables names = variables_from(variables);
        const std::shared_ptr<const RayIndex> index = loaded_rays();
        nlohmann::ordered_json object;
        {
          const py::gil_scoped_release release;
          object = json_asked(parse_asked(query, names), 1, index, implied, by, seconds);
        }
        return to_python(object);
      },
      ask_doc, py::arg("query"), py::arg("variables") = py::none(), py::arg("implied") = false,
      py::arg("time_limit") = py::none(), py::arg("rules") = "structural");

  m.def(
      "prove",
      [](const std::string& inequality, const py::object& variables, const py::object& time_limit, bool latex,
         int copy_search) {
        const double seconds = check_time_limit(time_limit);
        if (copy_search < 0 || copy_search > 3) throw py::value_error("copy_search is a number of steps, 0 to 3");
        const ci::Variables names = variables_from(variables);
        nlohmann::ordered_json object;
        {
          const py::gil_scoped_release release;
          const Asked asked = parse_asked(inequality, names);
          if (!asked.inequality) {
            throw py::value_error("not an information inequality: it holds no relation (>=, <=, =); ask it with ask");
          }
          object = json_proved(asked, 1, seconds, latex, copy_search);
        }
        return to_python(object);
      },
      prove_doc, py::arg("inequality"), py::arg("variables") = py::none(), py::arg("time_limit") = py::none(),
      py::arg("latex") = false, py::arg("copy_search") = 0);

  m.def(
      "_show_parts",
      [](const std::string& query, const py::object& variables, bool implied, const py::object& time_limit) {
        const double seconds = check_time_limit(time_limit);
        const ci::Variables names = variables_from(variables);
        const std::shared_ptr<const RayIndex> index = loaded_rays();
        nlohmann::ordered_json json;
        std::string text;
        std::optional<std::string> svg;
        {
          const py::gil_scoped_release release;
          show_answer(parse_asked(query, names), index, implied, seconds, json, text, svg);
        }
        return py::make_tuple(to_python(json), text, svg ? py::object(py::str(*svg)) : py::object(py::none()));
      },
      show_doc, py::arg("query"), py::arg("variables") = py::none(), py::arg("implied") = false,
      py::arg("time_limit") = py::none());

  m.def(
      "ask_many",
      [](const py::iterable& queries, const py::object& variables, bool implied, const py::object& time_limit,
         const std::string& rules) {
        const double seconds = check_time_limit(time_limit);
        const Rules by = rules_from(rules);
        const ci::Variables names = variables_from(variables);
        std::vector<std::string> texts;
        for (const py::handle q : queries) texts.push_back(q.cast<std::string>());
        const std::shared_ptr<const RayIndex> index = loaded_rays();
        std::vector<Asked> asked;
        {
          const py::gil_scoped_release release;
          asked.reserve(texts.size());
          for (std::size_t i = 0; i < texts.size(); ++i) {
            try {
              asked.push_back(parse_asked(texts[i], names));
            } catch (const py::value_error& e) {
              throw py::value_error("query " + std::to_string(i + 1) + ": " + e.what());
            }
          }
        }
        // Answered in blocks: the JSON of all at once would take far more
        // memory than the dicts.
        constexpr std::size_t block = 256;
        const CollectorPaused paused;
        py::list answers(asked.size());
        std::vector<nlohmann::ordered_json> objects;
        for (std::size_t start = 0; start < asked.size(); start += block) {
          const std::size_t end = std::min(asked.size(), start + block);
          {
            const py::gil_scoped_release release;
            objects.clear();
            for (std::size_t i = start; i < end; ++i) {
              objects.push_back(json_asked(asked[i], static_cast<std::uint32_t>(i + 1), index, implied, by, seconds));
            }
          }
          for (std::size_t i = start; i < end; ++i) answers[i] = to_python(objects[i - start]);
        }
        return answers;
      },
      ask_many_doc, py::arg("queries"), py::arg("variables") = py::none(), py::arg("implied") = false,
      py::arg("time_limit") = py::none(), py::arg("rules") = "structural");

  m.def(
      "implies",
      [](const py::object& premises, const py::object& statement, const py::object& variables,
         const py::object& time_limit, const std::string& rules) {
        const double seconds = check_time_limit(time_limit);
        const Rules by = rules_from(rules);
        const ci::Variables names = variables_from(variables);
        Query query{premises_from(premises, names), {statement_from(statement, names)}};
        const int n = variable_count(query, names);
        const std::shared_ptr<const RayIndex> index = loaded_rays();
        const py::gil_scoped_release release;
        return implied_by(query, n == names.size() ? names : ci::Variables::digits(n), index, by, seconds);
      },
      implies_doc, py::arg("premises"), py::arg("statement"), py::arg("variables") = py::none(),
      py::arg("time_limit") = py::none(), py::arg("rules") = "structural");

  m.def(
      "closure",
      [](const py::object& premises, const py::object& variables, const py::object& time_limit,
         const std::string& rules) {
        const double seconds = check_time_limit(time_limit);
        const Rules by = rules_from(rules);
        const ci::Variables names = variables_from(variables);
        const Query query{premises_from(premises, names), {}};
        const int n = variable_count(query, names);
        const ci::Variables over = n == names.size() ? names : ci::Variables::digits(n);
        const std::shared_ptr<const RayIndex> index = loaded_rays();
        std::vector<std::string> implied;
        {
          const py::gil_scoped_release release;
          for (const ci::Statement& s : findings_of(query, over, index, false, true, by, seconds).implied) {
            implied.push_back(ci::statement_text(s, over));
          }
        }
        return implied;
      },
      closure_doc, py::arg("premises"), py::arg("variables") = py::none(), py::arg("time_limit") = py::none(),
      py::arg("rules") = "structural");

  m.def(
      "load",
      [](const std::string& path) {
        std::shared_ptr<const RayIndex> loaded;
        {
          const py::gil_scoped_release release;
          loaded = load_index(path);
        }
        const std::lock_guard lock(rays_mutex);
        current_rays = loaded;
      },
      load_doc, py::arg("path"));
}
