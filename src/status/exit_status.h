// The statuses every program ends with, and the Python module's
// exceptions mirror: the one place they are defined.
#pragma once

namespace imset::exit_status {

// imset-check searched the whole list; imset-query answered every query.
inline constexpr int success = 0;
// Standard output could not be written; imset-check halted on a file it
// could not read or take; a fault of the program itself.
inline constexpr int failure = 1;
// A bad command line; imset-query's bad queries, options or rays, or a
// query that cannot be answered as asked or in time.
inline constexpr int bad_input = 2;

}  // namespace imset::exit_status
