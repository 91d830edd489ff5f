// RegistryRead and RegistryWrite over the registry store.
#pragma once

#include <string>
#include <string_view>

namespace folio {

// Reads a value: *value gets it and the result is empty, or the result is
// the error text ([LastError]). `done` is false when the path is empty (then
// nothing happens).
struct RegistryResult {
  bool done = false;
  std::string error;
};
RegistryResult RegistryReadValue(std::string_view root, std::string_view path, std::string* value);
RegistryResult RegistryWriteValue(std::string_view root, std::string_view path,
                                  std::string_view data);

}  // namespace folio
