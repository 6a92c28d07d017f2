/*
 * Turns an ordered JSON answer into Python objects recursively, keeping member order: null,
 * booleans, signed and unsigned integers, strings, arrays and objects become None, bool, int, str,
 * list and dict. Member names become interned strings once, cached for the rest of the process, so
 * a key repeated across many answers shares one object.
 */
#include "python/to_python.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace imset::python {
namespace {

namespace py = pybind11;

// Takes ownership of a new reference returned by a C API call. A null result means Python has set
// an error, which is rethrown as error_already_set.
py::object owned(PyObject* made) {
  if (made == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(made);
}

// Member names are interned once.
}  // namespace

py::object to_python(const nlohmann::ordered_json& value) {
  using Json = nlohmann::ordered_json;
  switch (value.type()) {
    case Json::value_t::null:
      return py::none();
    case Json::value_t::boolean:
      return py::bool_(value.get<bool>());
    case Json::value_t::number_integer:
      return owned(PyLong_FromLongLong(value.get<std::int64_t>()));
    case Json::value_t::number_unsigned:
      return owned(PyLong_FromUnsignedLongLong(value.get<std::uint64_t>()));
    case Json::value_t::string: {
      const std::string& text = value.get_ref<const std::string&>();
      // "replace" turns invalid UTF-8 into U+FFFD instead of raising.
      return owned(PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "replace"));
    }
    case Json::value_t::array: {
      py::list list(value.size());
      for (std::size_t i = 0; i < value.size(); ++i) {
        // PyList_SET_ITEM steals the reference, so release hands ownership to the list, which was
        // made at full size.
        PyList_SET_ITEM(list.ptr(), static_cast<Py_ssize_t>(i), to_python(value[i]).release().ptr());
      }
      return list;
    }
    case Json::value_t::object: {
      // Allocated once and never freed, so its strings are never released at static destruction.
      static std::unordered_map<std::string, py::object>* const interned =
          new std::unordered_map<std::string, py::object>();
      py::dict dict;
      for (const auto& [key, member] : value.items()) {
        auto [slot, added] = interned->try_emplace(key);
        if (added) slot->second = owned(PyUnicode_InternFromString(key.c_str()));
        // PyDict_SetItem does not steal, so the temporary value drops its own reference after the
        // call.
        if (PyDict_SetItem(dict.ptr(), slot->second.ptr(), to_python(member).ptr()) != 0) throw py::error_already_set();
      }
      return dict;
    }
    default:
      throw std::logic_error("an answer holds a value JSON output does not");
  }
}

}  // namespace imset::python
