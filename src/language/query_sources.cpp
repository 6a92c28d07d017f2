/*
 * Gathers queries into one QueryInputs from -e texts, query files or standard input, in-memory
 * texts and vector files. Sources, variable-name tables, queries, errors and warnings all
 * accumulate there. Each query refers to its source and to a table by index, and table 0 holds the
 * starting names. QueryLineReader turns a file or a string into lines: it joins pieces, cuts
 * comments, caps the length, and parses each line with its own copy of the names, so a declaration
 * applies to the lines after it. add_lines routes each line and tracks the table that the latest
 * declaration added. answered_in picks the table a question is answered in, adding a digits table
 * per count when needed.
 */
#include "language/query_sources.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include "input/vector_file.h"
#include "language/statement.h"

namespace imset::language {

// Returns the new source's index, which queries store in place of the name.
std::uint32_t add_source(const std::string& name, SourceKind kind, QueryInputs& inputs) {
  inputs.sources.push_back({name, kind});
  return static_cast<std::uint32_t>(inputs.sources.size() - 1);
}

void add_command_line_query(std::string_view text, std::uint32_t index, QueryInputs& inputs) {
  const std::string name = "-e " + std::to_string(index);
  const std::uint32_t source = add_source(name, SourceKind::command_line, inputs);
  // One line, read by the line reader's own parser; a CR in it is a blank,
  // as it always was on the command line.
  const std::size_t line_break = text.find('\n');
  Query query;
  std::shared_ptr<const Inequality> inequality;
  LineKind kind = LineKind::blank;
  // Preset to the multi-line fault, which stands only when the text holds a line break. Otherwise
  // parse_line or the later blank-line fault replaces it.
  Error error = input_error("a query given with -e is one line", line_break + 1);
  // A copy of the starting names, so a declaration written with -e changes nothing for the other
  // sources.
  ci::Variables variables = inputs.variables.front();
  if (line_break == std::string_view::npos && parse_line(text, variables, query, inequality, kind, error)) {
    if (kind == LineKind::query) {
      add_query(std::move(query), source, index, 0, inputs);
      return;
    }
    if (kind == LineKind::inequality) {
      add_inequality(std::move(inequality), source, index, 0, inputs);
      return;
    }
    error = input_error("the query names no statement");
  }
  error.place = name;
  inputs.errors.push_back(std::move(error));
}

bool QueryLineReader::open(const std::string& path, const ci::Variables& variables, Error& error) {
  variables_ = variables;
  in_memory_ = false;
  // Query files never ended at 0x1A: it stays a byte like any other.
  reader_.set_end_of_text_byte(false);
  if (path == "-") {
    name_ = "<stdin>";
    reader_.attach(STDIN_FILENO);
    return true;
  }
  name_ = path;
  if (!reader_.open(path.c_str())) {
    error = input_error("cannot open " + path + ": " + std::strerror(errno));
    return false;
  }
  return true;
}

void QueryLineReader::open_text(std::string name, std::string_view text, const ci::Variables& variables) {
  variables_ = variables;
  name_ = std::move(name);
  in_memory_ = true;
  unread_ = text;
}

bool QueryLineReader::next_piece() {
  piece_pos_ = 0;
  if (in_memory_) {
    // In memory the whole text is a single piece, handed out once.
    piece_ = unread_;
    unread_ = {};
    return !piece_.empty();
  }
  const LineRead got = reader_.read_line(buffer_);
  piece_ = std::string_view(buffer_.text(), buffer_.length);
  if (got == LineRead::read_error) {
    read_errno_ = errno;
    failed_ = true;
    return false;
  }
  // At end of file, a final piece without a line break still counts as input.
  return got != LineRead::end_of_file || !piece_.empty();
}

bool QueryLineReader::assemble() {
  text_.clear();
  too_long_ = false;
  bool comment = false;
  bool any = false;
  for (;;) {
    // A line may come in several pieces, and a piece may hold several lines.
    if (piece_pos_ == piece_.size() && !next_piece()) return any && !failed_;
    any = true;
    const std::string_view rest = piece_.substr(piece_pos_);
    const std::size_t stop = rest.find_first_of("\n\r");
    const bool line_ends = stop != std::string_view::npos;
    std::string_view part = rest.substr(0, stop);
    piece_pos_ += line_ends ? stop + 1 : rest.size();
    // In memory CR LF is still two bytes; a file's reader made it one LF.
    if (line_ends && rest[stop] == '\r' && piece_pos_ < piece_.size() && piece_[piece_pos_] == '\n') ++piece_pos_;
    if (!comment) {
      const std::size_t hash = part.find('#');
      // Once '#' is seen, comment stays set, and the rest of the line is dropped even when it
      // spans later pieces.
      comment = hash != std::string_view::npos;
      part = part.substr(0, hash);
      // After the cap is passed, no more text is kept, but bytes are still consumed up to the line
      // break, so the next line starts in the right place.
      if (text_.size() + part.size() > max_query_line) too_long_ = true;
      if (!too_long_) text_.append(part);
    }
    if (line_ends) return true;
  }
}

QueryLineReader::Next QueryLineReader::next(QueryLine& line, Error& error) {
  while (assemble()) {
    ++line_number_;
    std::string_view text = text_;
    // A UTF-8 byte-order mark is removed only at the start of the first line.
    if (line_number_ == 1 && text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    line.number = line_number_;
    line.faulty = too_long_;
    if (too_long_) {
      line.error = input_error("line too long: more than " + std::to_string(max_query_line) + " bytes before any '#'");
    } else {
      line.faulty = !parse_line(text, variables_, line.query, line.inequality, line.kind, line.error);
    }
    if (line.faulty) line.error.place = name_ + ":" + std::to_string(line.number);
    // Blank lines are skipped, while faulty lines are handed out so they can be reported.
    if (line.faulty || line.kind != LineKind::blank) return Next::line;
  }
  if (!failed_) return Next::end;
  error = input_error("cannot read " + (name_ == "<stdin>" ? std::string("standard input") : name_) + ": " +
                      std::strerror(read_errno_));
  return Next::read_error;
}

namespace {

// The names a question over n variables is answered in: those it was read
// in, or without declared names the digits 0 to n - 1.
std::uint32_t answered_in(int n, std::uint32_t read_in, QueryInputs& inputs) {
  if (answered_in_read_names(n, inputs.variables[read_in])) return read_in;
  std::uint32_t& index = inputs.digits_index[static_cast<std::size_t>(n)];
  if (index == 0) {
    inputs.variables.push_back(ci::Variables::digits(n));
    index = static_cast<std::uint32_t>(inputs.variables.size() - 1);
  }
  return index;
}

}  // namespace

void add_query(Query query, std::uint32_t source, std::uint32_t line, std::uint32_t read_in, QueryInputs& inputs) {
  const std::uint32_t variables = answered_in(variable_count(query, inputs.variables[read_in]), read_in, inputs);
  inputs.queries.push_back({std::move(query), nullptr, source, line, variables});
}

void add_inequality(std::shared_ptr<const Inequality> inequality, std::uint32_t source, std::uint32_t line,
                    std::uint32_t read_in, QueryInputs& inputs) {
  const std::uint32_t variables = answered_in(variable_count(*inequality, inputs.variables[read_in]), read_in, inputs);
  inputs.queries.push_back({{}, std::move(inequality), source, line, variables});
}

std::uint32_t add_variables(const ci::Variables& variables, QueryInputs& inputs) {
  // Only the latest table is compared, so a repeated declaration in a row adds no table, but a
  // return to earlier names does.
  if (inputs.variables.back() != variables) inputs.variables.push_back(variables);
  return static_cast<std::uint32_t>(inputs.variables.size() - 1);
}

namespace {

// Every line the reader hands out, into the inputs: at most
// errors_per_source faults, then one line saying more follow.
void add_lines(QueryLineReader& reader, SourceKind kind, QueryInputs& inputs) {
  const std::uint32_t source = add_source(reader.name(), kind, inputs);
  // Lines are read in table 0 until the first declaration.
  std::uint32_t variables = 0;
  std::size_t errors = 0;
  QueryLine line;
  Error error;
  for (;;) {
    switch (reader.next(line, error)) {
      case QueryLineReader::Next::end:
        return;
      case QueryLineReader::Next::read_error:
        inputs.errors.push_back(std::move(error));
        return;
      case QueryLineReader::Next::line:
        break;
    }
    // The fault after errors_per_source is replaced by the "more errors follow" note, and the rest
    // of the source is left unread.
    if (line.faulty && ++errors > errors_per_source) {
      Error more = input_error("more errors follow; stopped looking");
      more.place = reader.name();
      inputs.errors.push_back(std::move(more));
      return;
    }
    if (line.faulty) {
      inputs.errors.push_back(std::move(line.error));
    } else if (line.kind == LineKind::declaration) {
      // The reader has already applied the declaration to its own names, and this records them as
      // the table for the lines after it.
      variables = add_variables(reader.variables(), inputs);
    } else if (line.kind == LineKind::inequality) {
      add_inequality(std::move(line.inequality), source, line.number, variables, inputs);
    } else {
      add_query(std::move(line.query), source, line.number, variables, inputs);
    }
  }
}

}  // namespace

void add_query_file(const std::string& path, QueryInputs& inputs) {
  QueryLineReader reader;
  Error error;
  if (!reader.open(path, inputs.variables.front(), error)) {
    inputs.errors.push_back(std::move(error));
    return;
  }
  add_lines(reader, path == "-" ? SourceKind::standard_input : SourceKind::file, inputs);
}

void add_query_text(const std::string& name, std::string_view text, QueryInputs& inputs) {
  QueryLineReader reader;
  reader.open_text(name, text, inputs.variables.front());
  add_lines(reader, SourceKind::text, inputs);
}

void add_vector_file(const std::string& path, QueryInputs& inputs) {
  VectorSet vectors;
  const VectorFileResult result = read_vector_file(path.c_str(), vectors);
  switch (result.status) {
    case VectorFileStatus::unreadable:
      inputs.errors.push_back(input_error("cannot read the vector file " + path));
      return;
    case VectorFileStatus::too_many_vectors:
      inputs.errors.push_back(
          input_error(path + ": more than " + std::to_string(max_vectors) + " vectors, more than imset-check reads"));
      return;
    case VectorFileStatus::read:
      break;
  }
  if (result.ignored_values > 0) {
    inputs.warnings.push_back(path + ": " + std::to_string(result.ignored_values) +
                              " tokens past the 80th of a line were ignored, as imset-check ignores them");
  }
  const std::uint32_t source = add_source(path, SourceKind::vector_file, inputs);
  for (int v = 0; v < vectors.count; ++v) {
    const SignCodes& codes = vectors.codes[static_cast<std::size_t>(v)];
    // imset-check gives such a line a meaning all the same (missing
    // positions ask "+", a token counts by its first byte): say so, and
    // answer it as imset-check would search it.
    const VectorLine& facts = vectors.lines[static_cast<std::size_t>(v)];
    std::string reasons;
    // A short line gets a warning but is still read, for example "3 tokens, not 80".
    if (facts.tokens < elementary_count) {
      reasons = std::to_string(facts.tokens) + (facts.tokens == 1 ? " token, not 80" : " tokens, not 80");
    }
    if (facts.odd_token > 0) {
      reasons.append(reasons.empty() ? "token " : "; token ")
          .append(std::to_string(facts.odd_token))
          .append(" is not +, - or x");
    }
    if (!reasons.empty()) {
      std::string warning = path;
      warning.append(":").append(std::to_string(facts.line)).append(": not a vector line (").append(reasons);
      inputs.warnings.push_back(warning.append("); read as imset-check reads it"));
    }
    Query query;
    // Rows coded zero become "+" statements and rows coded nonzero become "-" statements; rows
    // with any other code ask nothing.
    rows_with_code(codes, code_zero).for_each([&](int p) { query.premises.push_back(row_statement(p)); });
    rows_with_code(codes, code_nonzero).for_each([&](int p) { query.fails.push_back(row_statement(p)); });
    // The line field holds the vector's 1-based position, and each vector is answered in table 0.
    inputs.queries.push_back({std::move(query), nullptr, source, static_cast<std::uint32_t>(v + 1), 0});
  }
}

}  // namespace imset::language
