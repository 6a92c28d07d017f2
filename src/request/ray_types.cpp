/*
 * Loads a ray-type file into a shared RayIndex, turning an empty path or an allocation failure
 * into an Error and a null result.
 */
#include "request/ray_types.h"

#include <new>

#include "core/data_path.h"

namespace imset::request {

Error missing_rays_error() {
  return input_error(std::string("cannot find the shipped ray types (") + core::types_file_name +
                     "); name a file of them: imset-query --rays FILE, or imset.load(path) in Python");
}

std::shared_ptr<const rays::RayIndex> load_ray_types(const std::string& path, Error& error) {
  if (path.empty()) {
    error = missing_rays_error();
    return nullptr;
  }
  // A bad_alloc while building or loading is caught here; the partly filled index is freed with
  // its shared_ptr.
  try {
    auto index = std::make_shared<rays::RayIndex>();
    if (!rays::load_rays(path, *index, error)) return nullptr;
    return index;
  } catch (const std::bad_alloc&) {
    error = input_error("out of memory while loading the ray types from " + path);
    return nullptr;
  }
}

}  // namespace imset::request
