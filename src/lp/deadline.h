// The clock every question's time limit is read on.
#pragma once

#include <chrono>
#include <optional>

namespace imset::lp {

using Clock = std::chrono::steady_clock;
using Deadline = std::optional<Clock::time_point>;

inline bool past(const Deadline& deadline) { return deadline && Clock::now() >= *deadline; }

}  // namespace imset::lp
