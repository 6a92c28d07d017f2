#include "imset-query/run.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/data_path.h"
#include "imset-query/options.h"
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

namespace imset::query {
namespace {

using exit_status::bad_input;

void say(const std::string& message) { (void)std::fprintf(stderr, "imset-query: %s\n", message.c_str()); }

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
