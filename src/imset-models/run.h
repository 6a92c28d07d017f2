// imset-models, the program: the subcommands, their output and messages.
#pragma once

#include "models/driver.h"
#include "text/output.h"

namespace imset::models_program {

// Runs the command line; returns the exit status. Under MPI every rank
// runs it, and only rank 0 prints.
int run(int argc, char** argv, Output& out, const models::MpiSession& session);

}  // namespace imset::models_program
