// imset-query --svg DIR: one SVG file of the witness model per answered
// query that has one, named query-K.svg for the K-th answer printed.
#pragma once

#include <cstddef>
#include <string>

#include "status/error.h"

namespace imset::query {

// The folder made if missing; false with the reason if it cannot be.
bool prepare_picture_folder(const std::string& folder, Error& why);

// The file of answer `ordinal` (from 1).
std::string picture_file(const std::string& folder, std::size_t ordinal);

// Writes `svg` to `path`; false with the reason if it cannot.
bool write_picture(const std::string& path, const std::string& svg, Error& why);

}  // namespace imset::query
