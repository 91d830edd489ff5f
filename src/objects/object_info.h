// The information names of GetObjectInfo.
#pragma once

#include <optional>
#include <string_view>

namespace folio {

enum class ObjectInfo {
  kVisible = 1,
  kEnabled,
  kLeft,
  kTop,
  kWidth,
  kHeight,
  kFileName,
  kSelectedText,
  kCursorPosition,
  kImageWidth,
  kImageHeight,
  kMediaLength,
  kCaption,
  kAbsLeft,
  kAbsTop,
};

// The information named `name` (case ignored); nullopt for a name outside
// the table.
std::optional<ObjectInfo> ObjectInfoNamed(std::string_view name);

}  // namespace folio
