#include "status/error.h"

namespace imset {

std::string error_text(const Error& error) {
  std::string text = error.place;
  // Appended piece by piece: GCC 12 at -O3 warns falsely about
  // ":" + std::string (-Wrestrict, GCC bug 105329).
  if (!text.empty() && error.column > 0) text.append(":").append(std::to_string(error.column));
  if (!text.empty()) text.append(": ");
  return text.append(error.message);
}

}  // namespace imset
