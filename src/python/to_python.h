// Answers handed to Python: a JSON value as the Python object json.loads
// would make of it, built directly (measured faster than the text through
// json.loads).
#pragma once

#include <pybind11/pybind11.h>

#include <nlohmann/json.hpp>

namespace imset::python {

pybind11::object to_python(const nlohmann::ordered_json& value);

}  // namespace imset::python
