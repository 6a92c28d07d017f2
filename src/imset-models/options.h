// imset-models' command line: a subcommand (count, list, estimate, merge)
// and its options, read with CLI11.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "text/output.h"

namespace imset::models_program {

struct Options {
  std::string command;  // count, list, estimate or merge
  int n = 0;
  std::string rules = "structural";
  bool up_to_renaming = false;
  bool by_size = false;
  bool json = false;
  bool bits = false;
  bool quiet = false;
  std::string containing;
  int max_size = -1;  // none
  int min_size = 0;
  std::string rays_file;
  std::string shards;  // "I/K", one slice of K
  std::string checkpoint;
  std::string resume;
  std::uint64_t samples = 1000;
  std::uint64_t seed = 1;
  std::vector<std::string> files;  // merge
};

// Reads the command line; a status to end with at once (after --help,
// --version or a bad option, said on `out` or standard error), or -1 to go on.
int parse_options(int argc, char** argv, Options& options, Output& out);

}  // namespace imset::models_program
