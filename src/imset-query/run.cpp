#include "imset-query/run.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "core/data_path.h"
#include "imset-query/picture_files.h"
#include "input/vector_file.h"
#include "language/query_sources.h"
#include "language/statement.h"
#include "language/vector_export.h"
#include "rays/ray_index.h"
#include "request/asker.h"
#include "request/ray_types.h"
#include "request/request.h"
#include "writers/picture.h"
#include "writers/report.h"

#ifndef IMSET_VERSION
#error "IMSET_VERSION must be defined by the build"
#endif

namespace imset::query {
namespace {

using exit_status::bad_input;

void say(const std::string& message) { (void)std::fprintf(stderr, "imset-query: %s\n", message.c_str()); }

struct Options {
  std::vector<std::string> files;
  std::vector<std::string> expressions;
  std::string vector_file;
  std::string rays_file;
  bool to_vectors = false;
  bool json = false;
  bool implied = false;
  bool values = false;
  bool quiet = false;
  bool certify = false;
  bool latex = false;
  std::string symmetric;  // groups of interchangeable variables, for inequalities
  std::string variables;
  std::string engine = "auto";
  std::string rules = "structural";
  double time_limit = 0;  // seconds; 0 for none
  std::string svg_folder;
  int copy_search = 0;  // steps; 0 for no search
};

// CLI11's own range check would quote its bound, a number of 300 digits.
// (CLI11's validators say "fine" with an empty string.)
std::string positive_seconds(const std::string& text) {
  char* end = nullptr;
  double seconds = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0') seconds = std::nan("");
  Error error;
  return request::read_time_limit(seconds, error) ? "" : error.message + ", not " + text;
}

// The same for a rule or engine name.
template <typename Value, bool (*read)(std::string_view, Value&, Error&)>
std::string named(const std::string& text) {
  Value value{};
  Error error;
  return read(text, value, error) ? "" : error.message;
}

void define_options(CLI::App& app, Options& options) {
  app.add_option("files", options.files, "Query files, one query per line; - for standard input")->type_name("FILE");
  app.add_option("-e,--query", options.expressions,
                 "A query on the command line, such as '+0,1|2 -0,1'; may be given again")
      ->type_name("QUERY")
      ->allow_extra_args(false);
  app.add_option("--from-vectors", options.vector_file,
                 "Read the queries from an imset-check vector file, one per vector")
      ->type_name("FILE");
  app.add_flag("--to-vectors", options.to_vectors,
               "Write the queries as an imset-check vector file instead of answering them");
  app.add_option("--rays", options.rays_file, "Answer from this extreme-point file instead of the shipped ray types")
      ->type_name("FILE");
  app.add_flag("--json", options.json, "One JSON object per query per line");
  app.add_flag("--implied", options.implied, "Also list the statements the + statements imply beyond themselves");
  app.add_flag("--values", options.values, "Also print the witness's values on the subsets");
  app.add_option("--variables", options.variables,
                 "Name the variables, in order, for every source: --variables 'smoke tar cancer'")
      ->type_name("NAMES");
  app.add_flag("-q,--quiet", options.quiet, "Do not say on standard error how many records were loaded");
  app.add_flag("--certify", options.certify,
               "Also print a certificate for every forced statement (and, with --implied, every implied one)");
  app.add_flag("--latex", options.latex, "Also write each inequality's proof as a LaTeX align block");
  app.add_option("--symmetric", options.symmetric,
                 "Assume the inequalities symmetric within these groups of variables (\"012; 34\"), once checked")
      ->type_name("GROUPS");
  app.add_option("--engine", options.engine,
                 "rays: the shipped extreme rays (up to five variables); lp: linear programming; auto: rays up to "
                 "five variables, lp past them")
      ->check(CLI::Validator(named<core::EngineChoice, request::read_engine>, "", ""))
      ->type_name("ENGINE");
  app.add_option("--rules", options.rules,
                 "structural: implication in every supermodular function (the default); semigraphoid: by the "
                 "semigraphoid rules alone, over up to 16 variables")
      ->check(CLI::Validator(named<core::Rules, request::read_rules>, "", ""))
      ->type_name("RULES");
  app.add_option("--time-limit", options.time_limit, "Give up a query after this many seconds (status 2)")
      ->check(CLI::Validator(positive_seconds, "", ""))
      ->type_name("SECONDS");
  app.add_option("--copy-search", options.copy_search,
                 "Prove an inequality that is not Shannon-type with copies of single variables, searched up to "
                 "STEPS copy steps")
      ->check(CLI::Range(1, 3))
      ->type_name("STEPS");
  app.add_option("--svg", options.svg_folder,
                 "Also draw each witness model on the lattice of subsets, into DIR/query-K.svg for the K-th answer")
      ->type_name("DIR");
  app.set_version_flag("--version", std::string("imset-query ") + IMSET_VERSION);
  app.footer(
      "A query is one line of statements, each signed: +A,B|C asks that the sets A and B\n"
      "are independent given C, -A,B|C that they are not; each set's elements run\n"
      "together (+0,12|34), A,B or A,B| for empty C. Elements 0 to 9 (at least five\n"
      "variables), or the names a line 'variables: smoke tar cancer' declares (up to\n"
      "16), in the long form +smoke _||_ tar, cancer | genes. # starts a comment.\n"
      "A line with a relation is a linear information inequality, proved from the\n"
      "Shannon-type inequalities or refuted by a polymatroid: I(0;1) <= H(0),\n"
      "I(0;2) <= I(0;1) given 0 -> 1 -> 2; see imset-query(1).\n"
      "Without files, -e or --from-vectors, the queries come from standard input.\n"
      "Exit status: 0 answered, 1 output failed, 2 bad options, queries or rays.");
}

// The help or the version, written through `out` so that a failed write
// is said and ends with status 1.
int print_and_exit(const CLI::App& app, const CLI::Error& e, Output& out) {
  std::ostringstream text;
  const int status = app.exit(e, text, text);
  out.write_text(text.str());
  out.flush();
  return status;
}

// The command line; a status to end with at once (after --help, --version
// or a bad option), or -1 to go on.
int parse_options(int argc, char** argv, Options& options, Output& out) {
  CLI::App app{
      "Answers conditional-independence questions over 2 to 16 variables: does a\n"
      "structural model exist in which the + statements hold and the - statements fail,\n"
      "which statements do the + statements imply, and which extreme ray realises it.",
      "imset-query"};
  define_options(app, options);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return print_and_exit(app, e, out);
  } catch (const CLI::CallForVersion& e) {
    return print_and_exit(app, e, out);
  } catch (const CLI::ParseError& e) {
    say(e.what());
    (void)std::fputs("Try 'imset-query --help' for more information.\n", stderr);
    return bad_input;
  }
  return -1;
}

bool reads_standard_input(const Options& options) {
  return (options.expressions.empty() && options.files.empty() && options.vector_file.empty()) ||
         std::find(options.files.begin(), options.files.end(), "-") != options.files.end();
}

// Queries typed at a terminal are answered line by line, after those of
// the other sources; standard input is then left out of the collecting.
bool session_at_terminal(const Options& options) {
  return !options.to_vectors && reads_standard_input(options) && ::isatty(STDIN_FILENO) == 1;
}

void collect_queries(const Options& options, language::QueryInputs& inputs) {
  const bool skip_standard_input = session_at_terminal(options);
  if (!options.variables.empty()) {
    Error error;
    if (!language::parse_variables(options.variables, inputs.variables.front(), error)) {
      error.place = "--variables";
      error.column = 0;
      inputs.errors.push_back(std::move(error));
      return;
    }
  }
  for (std::size_t i = 0; i < options.expressions.size(); ++i) {
    language::add_command_line_query(options.expressions[i], static_cast<std::uint32_t>(i + 1), inputs);
  }
  for (const std::string& file : options.files) {
    if (file != "-" || !skip_standard_input) language::add_query_file(file, inputs);
  }
  if (!options.vector_file.empty()) language::add_vector_file(options.vector_file, inputs);
  if (options.expressions.empty() && options.files.empty() && options.vector_file.empty() && !skip_standard_input) {
    language::add_query_file("-", inputs);
  }
}

// Says every warning and fault of the sources; false when there is a fault
// or nothing to answer (a terminal session may still bring queries).
bool check_queries(const language::QueryInputs& inputs, bool session) {
  for (const std::string& warning : inputs.warnings) say("warning: " + warning);
  if (!inputs.errors.empty()) {
    for (const Error& error : inputs.errors) say(error_text(error));
    say("no query answered");
    return false;
  }
  if (inputs.queries.empty() && !session) {
    say(language::no_queries);
    return false;
  }
  return true;
}

// Every source read and checked before any answer; false after saying why
// nothing can be answered.
bool read_queries(const Options& options, language::QueryInputs& inputs) {
  try {
    collect_queries(options, inputs);
  } catch (const std::bad_alloc&) {
    const std::size_t count = inputs.queries.size();
    inputs = {};
    say("out of memory after reading " + std::to_string(count) +
        " queries: too many to hold at once; ask them in smaller parts");
    return false;
  }
  return check_queries(inputs, session_at_terminal(options));
}

int write_vectors(Output& out, const language::QueryInputs& inputs) {
  if (inputs.queries.size() > max_vectors) {
    say(std::to_string(inputs.queries.size()) + " queries, but imset-check reads at most " +
        std::to_string(max_vectors) + " vectors; split them");
    return bad_input;
  }
  for (const language::SourcedQuery& query : inputs.queries) {
    Error fault = input_error("an information inequality, which a vector file cannot hold");
    if (query.inequality || !language::writable_as_vector(query.query, inputs.variables[query.variables], fault)) {
      say(inputs.sources[query.source].name + ":" + std::to_string(query.line) + ": " + fault.message);
      return bad_input;
    }
  }
  language::print_vectors(out, inputs);
  out.flush();
  return 0;
}

// The request the options make: text or JSON lines, and what they hold.
request::Request request_of(const Options& options) {
  request::Request made;
  Error unused;
  (void)request::read_engine(options.engine, made.engine, unused);  // checked as the options were read
  (void)request::read_rules(options.rules, made.rules, unused);
  made.json = options.json;
  made.text = !options.json;
  made.implied = options.json || options.implied;
  made.beyond = options.implied;
  made.values = options.values;
  made.model = options.json || !options.svg_folder.empty();
  made.certify = options.certify;
  made.latex = options.latex;
  made.time_limit = options.time_limit;
  made.copy_search = options.copy_search;
  made.symmetric = options.symmetric;
  return made;
}

// Answers queries one at a time through the request's Asker, prints them
// and, at the end, the closing count; the rays are loaded when a query
// first needs them.
class AnswerPrinter {
 public:
  AnswerPrinter(const Options& options, Output& out)
      : options_(options), asker_(request_of(options), [this](Error& error) { return rays(error); }), out_(out) {}

  // Answers and prints one query; 0, or the status to end with after
  // saying why.
  int answer_and_print(const language::QueryInputs& inputs, const language::SourcedQuery& query) {
    request::Answer answer;
    Error refusal;
    if (!asker_.answer(inputs, query, &out_, answer, refusal)) {
      out_.flush();
      // A failure to load the rays is said as the loader says it, not as
      // the query's.
      say(rays_failed_ ? error_text(refusal)
                       : core::refusal_text(refusal, inputs.sources[query.source].name, query.line));
      return refusal.status();
    }
    request::count(tally_, answer);
    if (options_.json) {
      out_.write_text(writers::json_line(answer.json));
      out_.write_char('\n');
    }
    return options_.svg_folder.empty() || answer.inequality ? 0 : draw(inputs, query, answer.findings);
  }

  std::size_t answered() const { return tally_.queries; }

  // The witness into the --svg folder, if there is one; 0, or 1 after
  // saying why it could not be written.
  int draw(const language::QueryInputs& inputs, const language::SourcedQuery& query, const core::Findings& findings) {
    // Named as the text output names the query: "FILE:LINE" or "-e N".
    const language::Source& source = inputs.sources[query.source];
    const std::string place = source.kind == language::SourceKind::command_line
                                  ? source.name
                                  : source.name + ":" + std::to_string(query.line);
    const auto picture = writers::witness_picture(place, query.query, inputs.variables[query.variables], findings);
    Error error;
    if (picture &&
        !write_picture(picture_file(options_.svg_folder, answered()), writers::lattice_svg(*picture), error)) {
      out_.flush();
      say(error.message);
      return exit_status::failure;
    }
    return 0;
  }

  void finish() {
    if (!options_.json) writers::print_text_tally(out_, tally_);
    out_.flush();
  }

 private:
  // The rays, loaded when first needed, with a line saying so.
  const rays::RayIndex* rays(Error& error) {
    if (!index_ && !rays_failed_) {
      const std::string path = options_.rays_file.empty() ? core::default_rays_path() : options_.rays_file;
      index_ = request::load_ray_types(path, error);
      rays_failed_ = !index_;
      if (index_ && !options_.quiet) {
        say("loaded " + std::to_string(index_->record_count()) + " records, " + std::to_string(index_->size()) +
            " distinct functions after renaming, from " + path);
      }
    }
    return index_.get();
  }

  const Options& options_;
  std::shared_ptr<const rays::RayIndex> index_;
  bool rays_failed_ = false;
  request::Asker asker_;
  core::Tally tally_;
  Output& out_;
};

// Answers each line as it is typed; a faulty line is said and the session
// goes on. The status: 0, or 2 after a faulty line, a read error or no
// query at all.
int answer_at_terminal(language::QueryInputs& inputs, AnswerPrinter& printer, Output& out) {
  language::QueryLineReader reader;
  Error error;
  (void)reader.open("-", inputs.variables.front(), error);  // standard input is open: it is a terminal
  const std::uint32_t source = language::add_source(reader.name(), language::SourceKind::standard_input, inputs);
  say("reading queries from the terminal; end with Ctrl-D");
  std::uint32_t variables = 0;
  int status = 0;
  language::QueryLine line;
  for (;;) {
    const language::QueryLineReader::Next next = reader.next(line, error);
    if (next == language::QueryLineReader::Next::end) break;
    if (next == language::QueryLineReader::Next::read_error) {
      say(error_text(error));
      return bad_input;
    }
    if (line.faulty) {
      say(error_text(line.error));
      status = bad_input;
      continue;
    }
    if (line.kind == language::LineKind::declaration) {
      variables = language::add_variables(reader.variables(), inputs);
      continue;
    }
    if (line.kind == language::LineKind::inequality) {
      language::add_inequality(std::move(line.inequality), source, line.number, variables, inputs);
    } else {
      language::add_query(std::move(line.query), source, line.number, variables, inputs);
    }
    if (const int failed = printer.answer_and_print(inputs, inputs.queries.back()); failed != 0) return failed;
    out.flush();
  }
  if (printer.answered() == 0 && status == 0) {
    say(language::no_queries);
    return bad_input;
  }
  return status;
}

}  // namespace

int run(int argc, char** argv, Output& out) {
  Options options;
  if (const int status = parse_options(argc, argv, options, out); status >= 0) return status;

  language::QueryInputs inputs;
  if (!read_queries(options, inputs)) return bad_input;
  if (options.to_vectors) return write_vectors(out, inputs);
  if (Error error; !options.svg_folder.empty() && !prepare_picture_folder(options.svg_folder, error)) {
    say(error.message);
    return bad_input;
  }

  AnswerPrinter printer(options, out);
  for (const language::SourcedQuery& query : inputs.queries) {
    if (const int failed = printer.answer_and_print(inputs, query); failed != 0) return failed;
  }
  int status = 0;
  if (session_at_terminal(options)) {
    out.flush();
    status = answer_at_terminal(inputs, printer, out);
    if (status == exit_status::failure) return status;
  }
  printer.finish();
  return status;
}

}  // namespace imset::query
