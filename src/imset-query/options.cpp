/*
 * Defines imset-query's CLI11 command line and turns the parsed Options into a request::Request.
 * Query files, -e expressions and --from-vectors are the query sources, and the footer spells out
 * the query syntax and exit statuses. Engine, rules, time limit and copy steps are checked while
 * parsing, so request_of reads engine and rules again without looking at the result.
 */
#include "imset-query/options.h"

#include <CLI/CLI.hpp>

#include "command_line/command_line.h"

#ifndef IMSET_VERSION
#error "IMSET_VERSION must be defined by the build"
#endif

namespace imset::query {
namespace {

void define_options(CLI::App& app, Options& options) {
  // A positional option: every bare argument lands in options.files, and "-" stands for standard
  // input.
  app.add_option("files", options.files, "Query files, one query per line; - for standard input")->type_name("FILE");
  // With allow_extra_args(false) each -e takes one value, so the argument after it is not taken as
  // a second query.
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
      ->check(command_line::named<core::EngineChoice, request::read_engine>())
      ->type_name("ENGINE");
  app.add_option("--rules", options.rules,
                 "structural: implication in every supermodular function (the default); semigraphoid: by the "
                 "semigraphoid rules alone, over up to 16 variables")
      ->check(command_line::named<core::Rules, request::read_rules>())
      ->type_name("RULES");
  app.add_option("--time-limit", options.time_limit, "Give up a query after this many seconds (status 2)")
      ->check(command_line::seconds())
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

}  // namespace

int parse_options(int argc, char** argv, Options& options, Output& out) {
  CLI::App app{
      "Answers conditional-independence questions over 2 to 16 variables: does a\n"
      "structural model exist in which the + statements hold and the - statements fail,\n"
      "which statements do the + statements imply, and which extreme ray realises it.",
      "imset-query"};
  define_options(app, options);
  return command_line::parse(app, argc, argv, out);
}

// Copies the options into a Request and derives some fields. Text output is on whenever JSON is
// off. The implied statements are computed for JSON or --implied, but beyond is set only for
// --implied. The witness model is kept for JSON or when an SVG folder is given.
request::Request request_of(const Options& options) {
  request::Request made;
  // Receives any error from the two re-reads below; nothing looks at it.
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

}  // namespace imset::query
