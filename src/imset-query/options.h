// imset-query's command line: its options, read with CLI11, and the
// request they make.
#pragma once

#include <string>
#include <vector>

#include "request/request.h"
#include "text/output.h"

namespace imset::query {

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

// Reads the command line; a status to end with at once (after --help,
// --version or a bad option), or -1 to go on.
int parse_options(int argc, char** argv, Options& options, Output& out);

// The request the options make: text or JSON lines, and what they hold.
request::Request request_of(const Options& options);

}  // namespace imset::query
