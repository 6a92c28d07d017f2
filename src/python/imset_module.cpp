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
#include "language/query.h"
#include "language/query_sources.h"
#include "python/arguments.h"
#include "python/docstrings.h"
#include "python/to_python.h"
#include "rays/ray_index.h"
#include "request/asker.h"
#include "request/ray_types.h"
#include "request/request.h"
#include "text/output.h"
#include "writers/picture.h"

#ifndef IMSET_PYTHON_INSTALL_DIR
#error "IMSET_PYTHON_INSTALL_DIR and IMSET_VERSION must be defined by the build"
#endif

namespace py = pybind11;
using namespace imset;
using namespace imset::language;
using namespace imset::rays;
using namespace imset::core;
using namespace imset::request;
using namespace imset::writers;
using namespace imset::python;

namespace {

// The rays every call answers from: loaded once, on first use, and shared
// read-only; imset.load swaps in others while calls still hold the old.
std::mutex rays_mutex;
std::mutex load_mutex;
std::shared_ptr<const RayIndex> current_rays;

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

// Raised as Python's TimeoutError.
class TimedOut : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A refusal as the Python exception of its kind: the module's boundary.
[[noreturn]] void raise(const Error& refusal) {
  switch (refusal.kind) {
    case Error::Kind::out_of_time:
      throw TimedOut(refusal.message);
    case Error::Kind::internal:
      throw std::runtime_error("internal error: " + refusal.message + "; please report it");
    case Error::Kind::bad_input:
      break;
  }
  throw py::value_error(error_text(refusal));
}

std::shared_ptr<const RayIndex> load_types(const std::string& path) {
  Error error;
  std::shared_ptr<const RayIndex> index = load_ray_types(path, error);
  if (!index) raise(error);
  return index;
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
  std::shared_ptr<const RayIndex> loaded = load_types(module_rays_path());
  const std::lock_guard lock(rays_mutex);
  current_rays = loaded;
  return loaded;
}

// The asker of this thread for `request` (the module's documented cache:
// per thread, one asker per kind of request, each keeping scratch space
// and the LP engines of each size), the time limit set.
Asker& thread_asker(const Request& request, std::shared_ptr<const RayIndex> index) {
  thread_local AskerCache cache;
  return cache.asker_for(request, std::move(index));
}

// What ask, ask_many and show ask: imset-query --json's answer, with
// "beyond" when implied is asked.
Request json_request(bool implied, Rules rules, double time_limit) {
  Request request;
  request.rules = rules;
  request.implied = true;
  request.beyond = implied;
  request.model = true;
  request.json = true;
  request.time_limit = time_limit;
  return request;
}

Rules rules_from(const std::string& name) {
  Rules rules = Rules::structural;
  if (Error error; !read_rules(name, rules, error)) throw py::value_error(error.message);
  return rules;
}

// One query's answer, checked as imset-query checks it.
request::Answer answered(Asker& asker, const QueryInputs& inputs, const SourcedQuery& query, Output* text = nullptr) {
  request::Answer answer;
  Error refusal;
  if (!asker.answer(inputs, query, text, answer, refusal)) raise(refusal);
  return answer;
}

// The query's premises and names, as a query of statements asked in them.
QueryInputs statements_asked(Query query, const ci::Variables& names) {
  QueryInputs inputs;
  add_source(python_source, SourceKind::text, inputs);
  add_query(std::move(query), 0, 1, add_variables(names, inputs), inputs);
  return inputs;
}

// What imset.show shows, into `json`, `text` and `svg`: ask's answer,
// imset-query's text of it (with --implied's line when asked) and the
// witness's picture, if any.
void show_answer(const QueryInputs& inputs, const std::shared_ptr<const RayIndex>& index, bool implied,
                 double time_limit, nlohmann::ordered_json& json, std::string& text, std::optional<std::string>& svg) {
  Request request = json_request(implied, Rules::structural, time_limit);
  request.text = true;
  Output writer(text);
  const SourcedQuery& query = inputs.queries.front();
  const request::Answer answer = answered(thread_asker(request, index), inputs, query, &writer);
  writer.flush();
  json = answer.json;
  if (answer.inequality) return;
  const auto picture = witness_picture("", query.query, inputs.variables[query.variables], answer.findings);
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
        const Request request = json_request(implied, rules_from(rules), check_time_limit(time_limit));
        const ci::Variables names = variables_from(variables);
        const std::shared_ptr<const RayIndex> index = loaded_rays();
        nlohmann::ordered_json object;
        {
          const py::gil_scoped_release release;
          QueryInputs inputs;
          read_query(query, names, 1, inputs);
          object = answered(thread_asker(request, index), inputs, inputs.queries.front()).json;
        }
        return to_python(object);
      },
      ask_doc, py::arg("query"), py::arg("variables") = py::none(), py::arg("implied") = false,
      py::arg("time_limit") = py::none(), py::arg("rules") = "structural");

  m.def(
      "prove",
      [](const std::string& inequality, const py::object& variables, const py::object& time_limit, bool latex,
         int copy_search, const py::object& symmetric) {
        Request request;
        request.json = true;
        request.latex = latex;
        request.time_limit = check_time_limit(time_limit);
        if (Error error; !read_copy_search(copy_search, error)) throw py::value_error("copy_search: " + error.message);
        request.copy_search = copy_search;
        if (!symmetric.is_none()) request.symmetric = symmetric.cast<std::string>();
        const ci::Variables names = variables_from(variables);
        nlohmann::ordered_json object;
        {
          const py::gil_scoped_release release;
          QueryInputs inputs;
          read_query(inequality, names, 1, inputs);
          if (!inputs.queries.front().inequality) {
            throw py::value_error("not an information inequality: it holds no relation (>=, <=, =); ask it with ask");
          }
          object = answered(thread_asker(request, nullptr), inputs, inputs.queries.front()).json;
        }
        return to_python(object);
      },
      prove_doc, py::arg("inequality"), py::arg("variables") = py::none(), py::arg("time_limit") = py::none(),
      py::arg("latex") = false, py::arg("copy_search") = 0, py::arg("symmetric") = py::none());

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
          QueryInputs inputs;
          read_query(query, names, 1, inputs);
          show_answer(inputs, index, implied, seconds, json, text, svg);
        }
        return py::make_tuple(to_python(json), text, svg ? py::object(py::str(*svg)) : py::object(py::none()));
      },
      show_doc, py::arg("query"), py::arg("variables") = py::none(), py::arg("implied") = false,
      py::arg("time_limit") = py::none());

  m.def(
      "ask_many",
      [](const py::iterable& queries, const py::object& variables, bool implied, const py::object& time_limit,
         const std::string& rules) {
        const Request request = json_request(implied, rules_from(rules), check_time_limit(time_limit));
        const ci::Variables names = variables_from(variables);
        std::vector<std::string> texts;
        for (const py::handle q : queries) texts.push_back(q.cast<std::string>());
        const std::shared_ptr<const RayIndex> index = loaded_rays();
        QueryInputs inputs;
        {
          const py::gil_scoped_release release;
          for (std::size_t i = 0; i < texts.size(); ++i) {
            try {
              read_query(texts[i], names, static_cast<std::uint32_t>(i + 1), inputs);
            } catch (const py::value_error& e) {
              throw py::value_error("query " + std::to_string(i + 1) + ": " + e.what());
            }
          }
        }
        // Answered in blocks: the JSON of all at once would take far more
        // memory than the dicts.
        constexpr std::size_t block = 256;
        const CollectorPaused paused;
        py::list answers(inputs.queries.size());
        std::vector<nlohmann::ordered_json> objects;
        for (std::size_t start = 0; start < inputs.queries.size(); start += block) {
          const std::size_t end = std::min(inputs.queries.size(), start + block);
          {
            const py::gil_scoped_release release;
            Asker& asker = thread_asker(request, index);
            objects.clear();
            for (std::size_t i = start; i < end; ++i)
              objects.push_back(answered(asker, inputs, inputs.queries[i]).json);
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
        Request request;
        request.rules = rules_from(rules);
        request.time_limit = check_time_limit(time_limit);
        const ci::Variables names = variables_from(variables);
        const Query query{premises_from(premises, names), {statement_from(statement, names)}};
        const std::shared_ptr<const RayIndex> index = loaded_rays();
        const py::gil_scoped_release release;
        bool implied = false;
        Error refusal;
        if (!thread_asker(request, index)
                 .implies(query, answer_names(variable_count(query, names), names), implied, refusal)) {
          raise(refusal);
        }
        return implied;
      },
      implies_doc, py::arg("premises"), py::arg("statement"), py::arg("variables") = py::none(),
      py::arg("time_limit") = py::none(), py::arg("rules") = "structural");

  m.def(
      "closure",
      [](const py::object& premises, const py::object& variables, const py::object& time_limit,
         const std::string& rules) {
        Request request;
        request.rules = rules_from(rules);
        request.implied = true;
        request.time_limit = check_time_limit(time_limit);
        const ci::Variables names = variables_from(variables);
        const QueryInputs inputs = statements_asked({premises_from(premises, names), {}}, names);
        const std::shared_ptr<const RayIndex> index = loaded_rays();
        std::vector<std::string> implied;
        {
          const py::gil_scoped_release release;
          const SourcedQuery& query = inputs.queries.front();
          for (const ci::Statement& s : answered(thread_asker(request, index), inputs, query).findings.implied) {
            implied.push_back(ci::statement_text(s, inputs.variables[query.variables]));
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
          loaded = load_types(path);
        }
        const std::lock_guard lock(rays_mutex);
        current_rays = loaded;
      },
      load_doc, py::arg("path"));
}
