// Running a count's shards in one process, or spread over MPI ranks, each
// finished shard recorded in the checkpoint and added up, with progress
// on standard error for long runs.
#pragma once

#include <chrono>
#include <cstdio>
#include <vector>

#include "models/checkpoint.h"
#include "models/job.h"
#include "status/error.h"

namespace imset::models {

// Shards done, models per second and time left, said every ten seconds
// (never in the first ten).
class Progress {
 public:
  Progress(bool enabled, std::size_t total, std::uint64_t divisor)
      : enabled_(enabled), total_(total), divisor_(divisor), start_(std::chrono::steady_clock::now()), said_(start_) {}
  void shard_done(const Counts& weighted);

 private:
  bool enabled_;
  std::size_t total_;
  std::uint64_t divisor_;
  std::size_t done_ = 0;
  double models_ = 0;
  std::chrono::steady_clock::time_point start_, said_;
};

// Records a finished shard and adds it; false if the record cannot be written.
bool finish_shard(std::size_t shard, const Counts& weighted, CheckpointWriter* writer, Progress& progress,
                  Counts& total, Error& error);

// The shards of `todo` one after another in this process.
bool run_shards(const Job& job, const std::vector<std::size_t>& todo, CheckpointWriter* writer, Progress& progress,
                Counts& total, Error& error);

// MPI, when built with it and started by mpirun: set up in main's scope.
class MpiSession {
 public:
  MpiSession(int& argc, char**& argv);
  ~MpiSession();
  MpiSession(const MpiSession&) = delete;
  MpiSession& operator=(const MpiSession&) = delete;
  // Whether MPI was started: built with it and launched by mpirun.
  bool started() const { return started_; }
  int rank() const { return rank_; }
  int size() const { return size_; }

 private:
  bool started_ = false;
  int rank_ = 0;
  int size_ = 1;
};

// Rank 0 hands the shards of `todo` out one at a time to the other ranks
// as they ask, records and adds what they return; `total` and the result
// are rank 0's. With one rank it runs them itself.
bool run_shards_mpi(const MpiSession& session, const Job& job, const std::vector<std::size_t>& todo,
                    CheckpointWriter* writer, Progress& progress, Counts& total, Error& error);

}  // namespace imset::models
