// The clock every question's time limit is read on, and how long since a
// moment on it.
#pragma once

#include <chrono>
#include <optional>

namespace imset::lp {

using Clock = std::chrono::steady_clock;
using Deadline = std::optional<Clock::time_point>;

inline bool past(const Deadline& deadline) { return deadline && Clock::now() >= *deadline; }

inline double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace imset::lp
