// imset-models: the independence models over N variables, counted and
// listed, on one machine or over MPI.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <exception>

#include "imset-models/run.h"
#include "status/exit_status.h"
#include "text/output.h"

int main(int argc, char** argv) {
  // A reader that goes away must give a write error, not death by signal.
  (void)std::signal(SIGPIPE, SIG_IGN);
  try {
    const imset::models::MpiSession session(argc, argv);
    imset::Output out(STDOUT_FILENO, "imset-models");
    return imset::models_program::run(argc, argv, out, session);
  } catch (const std::exception& error) {  // a fault of ours
    (void)std::fprintf(stderr, "imset-models: internal error: %s\n", error.what());
    return imset::exit_status::failure;
  }
}
