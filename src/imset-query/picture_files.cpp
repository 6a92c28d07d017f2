/*
 * Makes the --svg folder, names each answer's file query-K.svg inside it, and writes SVG text to a
 * file; every failure comes back as an input error with the reason in the message.
 */
#include "imset-query/picture_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace imset::query {

bool prepare_picture_folder(const std::string& folder, Error& why) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (folder.empty()) {
    why = input_error("--svg needs a folder");
    return false;
  }
  fs::create_directories(folder, error);
  if (!error && fs::is_directory(folder, error)) return true;
  // With no error code set but the path not a folder, the reason given is "not a folder".
  why = input_error("cannot make the folder " + folder + " for --svg: " + (error ? error.message() : "not a folder"));
  return false;
}

std::string picture_file(const std::string& folder, std::size_t ordinal) {
  return (std::filesystem::path(folder) / ("query-" + std::to_string(ordinal) + ".svg")).string();
}

bool write_picture(const std::string& path, const std::string& svg, Error& why) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    why = input_error("cannot write " + path + ": " + std::strerror(errno));
    return false;
  }
  const bool written = std::fwrite(svg.data(), 1, svg.size(), file) == svg.size();
  // errno is saved before fclose can change it, so a short write reports fwrite's reason and a
  // failed close its own.
  const int saved = errno;
  if (std::fclose(file) != 0 || !written) {
    why = input_error("cannot write " + path + ": " + std::strerror(written ? errno : saved));
    return false;
  }
  return true;
}

}  // namespace imset::query
