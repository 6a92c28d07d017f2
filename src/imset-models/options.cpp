/*
 * Builds imset-models' CLI11 command line: four subcommands, of which count, list and estimate
 * share the model options from add_model_options, while merge takes only files, --by-size and
 * --json. Every option writes straight into the one Options struct the caller passes, so a field
 * such as by_size or json is shared by each subcommand that declares it. parse_options hands the
 * finished app to command_line::parse and returns its status.
 */
#include "imset-models/options.h"

#include <CLI/CLI.hpp>

#include "command_line/command_line.h"
#include "request/request.h"

#ifndef IMSET_VERSION
#error "IMSET_VERSION must be defined by the build"
#endif

namespace imset::models_program {
namespace {

void add_model_options(CLI::App& command, Options& options) {
  // Range(2, 5) makes an N outside 2 to 5 a parse error, and required() does the same for a
  // missing N, so a run goes on only with N in that range.
  command.add_option("N", options.n, "The number of variables, 2 to 5")->required()->check(CLI::Range(2, 5));
  // The name is checked against what request::read_rules accepts; options.rules keeps the text as
  // typed.
  command.add_option("--rules", options.rules, "structural (the default) or semigraphoid")
      ->check(command_line::named<core::Rules, request::read_rules>());
  command.add_flag("--up-to-renaming", options.up_to_renaming, "One model for each orbit under renaming the variables");
  command.add_option("--containing", options.containing, "Only models holding these statements, such as '+0,1|2 +0,2'")
      ->type_name("STATEMENTS");
  // NonNegativeNumber keeps the user from giving -1, the default that means no upper limit.
  command.add_option("--max-size", options.max_size, "Only models of at most this many elementary statements")
      ->check(CLI::NonNegativeNumber);
  command.add_option("--min-size", options.min_size, "Only models of at least this many elementary statements")
      ->check(CLI::NonNegativeNumber);
  command
      .add_option("--rays", options.rays_file,
                  "Structural models from this extreme-point file instead of the "
                  "shipped ray types")
      ->type_name("FILE");
  command.add_flag("--json", options.json, "One JSON object");
}

void define_options(CLI::App& app, Options& options) {
  // Exactly one subcommand must be named; with none or two, parsing fails.
  app.require_subcommand(1);
  CLI::App* count = app.add_subcommand("count", "Count the models over N variables");
  add_model_options(*count, options);
  count->add_flag("--by-size", options.by_size, "The counts by number of elementary statements");
  // The I/K text stays raw here; parse_slice in run.cpp checks it, and plan_count refuses it
  // without --checkpoint or --resume.
  count->add_option("--shards", options.shards, "Run slice I of K of the shards (job arrays); needs a checkpoint")
      ->type_name("I/K");
  count->add_option("--checkpoint", options.checkpoint, "Record every finished shard in this new file")
      ->type_name("FILE");
  count->add_option("--resume", options.resume, "Skip the shards recorded in this checkpoint, and record there")
      ->type_name("FILE");
  count->add_flag("-q,--quiet", options.quiet, "No progress on standard error");
  CLI::App* list = app.add_subcommand("list", "List the models over N variables, one a line");
  add_model_options(*list, options);
  list->add_flag("--bits", options.bits, "Each model as 0s and 1s, one per elementary statement in ground-set order");
  CLI::App* estimate = app.add_subcommand("estimate", "Estimate a count from random paths, with a 95% interval");
  add_model_options(*estimate, options);
  // At least 2 samples, because the estimate's variance divides by samples - 1; at most 2^40.
  estimate->add_option("--samples", options.samples, "How many random paths (default 1000)")
      ->check(CLI::Range(std::uint64_t{2}, std::uint64_t{1} << 40));
  estimate->add_option("--seed", options.seed, "The seed of the random paths (default 1)");
  CLI::App* merge = app.add_subcommand("merge", "Add up the checkpoints of a count's slices");
  merge->add_option("files", options.files, "Checkpoint files")->required()->type_name("FILE");
  merge->add_flag("--by-size", options.by_size, "The counts by number of elementary statements");
  merge->add_flag("--json", options.json, "One JSON object");
  // Each final callback stores its subcommand's name in options.command, which run() dispatches
  // on; the lambda holds options by reference, which stays valid because the callbacks run inside
  // parse_options.
  for (CLI::App* sub : {count, list, estimate, merge}) {
    sub->final_callback([&options, sub] { options.command = sub->get_name(); });
  }
  app.set_version_flag("--version", std::string("imset-models ") + IMSET_VERSION);
}

}  // namespace

int parse_options(int argc, char** argv, Options& options, Output& out) {
  CLI::App app{
      "Counts and lists the independence models over N variables: structural models (zero sets of\n"
      "supermodular functions) or semigraphoids, all or up to renaming the variables.",
      "imset-models"};
  define_options(app, options);
  return command_line::parse(app, argc, argv, out);
}

}  // namespace imset::models_program
