// The ray types every front end answers five-variable questions from,
// loaded one way: imset-query (the shipped file or --rays), the Python
// module (its package's copy or imset.load) and the web page (the file it
// writes into the module's file system) all load them here, and all say
// the same when they are missing.
#pragma once

#include <memory>
#include <string>

#include "rays/ray_index.h"
#include "status/error.h"

namespace imset::request {

// The ray types at `path`, loaded and indexed (every record checked
// supermodular); an empty path means the shipped file was not found.
// Null with the reason otherwise.
std::shared_ptr<const rays::RayIndex> load_ray_types(const std::string& path, Error& error);

// What a front end says when it has no ray types to answer from.
Error missing_rays_error();

}  // namespace imset::request
