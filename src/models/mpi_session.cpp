// The MPI driver, built when MPI is found (IMSET_MODELS_MPI). Messages are
// arrays of 64-bit words: a worker sends [shard, weighted counts...]
// (shard = no_shard for its first request), rank 0 answers with [shard]
// or [no_shard] to stop.
#include <mpi.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include "models/driver.h"

namespace imset::models {
namespace {

constexpr std::uint64_t no_shard = UINT64_MAX;
constexpr int tag = 33;

// Started by mpirun (Open MPI, or a PMI launcher such as Slurm's srun).
bool launched_by_mpi() {
  return std::getenv("OMPI_COMM_WORLD_SIZE") != nullptr || std::getenv("PMI_RANK") != nullptr ||
         std::getenv("PMIX_RANK") != nullptr;
}

void worker(const Job& job) {
  std::vector<std::uint64_t> message(static_cast<std::size_t>(job.statement_count()) + 2, 0);
  message[0] = no_shard;
  for (;;) {
    MPI_Send(message.data(), static_cast<int>(message.size()), MPI_UINT64_T, 0, tag, MPI_COMM_WORLD);
    std::uint64_t shard = no_shard;
    MPI_Recv(&shard, 1, MPI_UINT64_T, 0, tag, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
    if (shard == no_shard) return;
    const Counts counts = job.run_shard(shard);
    message[0] = shard;
    for (std::size_t k = 0; k + 1 < message.size(); ++k) message[k + 1] = k < counts.size() ? counts[k] : 0;
  }
}

// The next message for rank 0. A blocking receive spins, taking a core
// from the worker beside it for the whole run; so rank 0 spins only for the
// first milliseconds of a wait (when shards are small and answers come
// fast) and naps after that (when they are large and come seldom).
MPI_Status wait_for_message(std::vector<std::uint64_t>& message) {
  MPI_Request request = MPI_REQUEST_NULL;
  MPI_Irecv(message.data(), static_cast<int>(message.size()), MPI_UINT64_T, MPI_ANY_SOURCE, tag, MPI_COMM_WORLD,
            &request);
  MPI_Status status;
  const auto start = std::chrono::steady_clock::now();
  for (int done = 0;;) {
    MPI_Test(&request, &done, &status);
    if (done != 0) return status;
    if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(5)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
}

}  // namespace

MpiSession::MpiSession(int& argc, char**& argv) {
  if (!launched_by_mpi()) return;
  MPI_Init(&argc, &argv);
  started_ = true;
  MPI_Comm_rank(MPI_COMM_WORLD, &rank_);
  MPI_Comm_size(MPI_COMM_WORLD, &size_);
}

MpiSession::~MpiSession() {
  if (started_) MPI_Finalize();
}

bool run_shards_mpi(const MpiSession& session, const Job& job, const std::vector<std::size_t>& todo,
                    CheckpointWriter* writer, Progress& progress, Counts& total, Error& error) {
  if (session.size() == 1) return run_shards(job, todo, writer, progress, total, error);
  if (session.rank() != 0) {
    worker(job);
    return true;
  }
  std::vector<std::uint64_t> message(static_cast<std::size_t>(job.statement_count()) + 2, 0);
  std::size_t next = 0;
  int stopped = 0;
  bool ok = true;
  while (stopped < session.size() - 1) {
    const MPI_Status status = wait_for_message(message);
    if (message[0] != no_shard && ok) {
      const Counts counts(message.begin() + 1, message.end());
      ok = finish_shard(message[0], counts, writer, progress, total, error);
    }
    const std::uint64_t shard = ok && next < todo.size() ? todo[next++] : no_shard;
    if (shard == no_shard) ++stopped;
    MPI_Send(&shard, 1, MPI_UINT64_T, status.MPI_SOURCE, tag, MPI_COMM_WORLD);
  }
  return ok;
}

}  // namespace imset::models
