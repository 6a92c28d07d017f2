#include "status/error.h"

namespace imset {

std::string error_text(const Error& error) {
  std::string text = error.place;
  if (!text.empty() && error.column > 0) text += ":" + std::to_string(error.column);
  if (!text.empty()) text += ": ";
  return text + error.message;
}

}  // namespace imset
