// Without MPI: one process, which runs every shard itself.
#include "models/driver.h"

namespace imset::models {

MpiSession::MpiSession(int& /*argc*/, char**& /*argv*/) {}
MpiSession::~MpiSession() = default;

bool run_shards_mpi(const MpiSession& /*session*/, const Job& job, const std::vector<std::size_t>& todo,
                    CheckpointWriter* writer, Progress& progress, Counts& total, Error& error) {
  return run_shards(job, todo, writer, progress, total, error);
}

}  // namespace imset::models
