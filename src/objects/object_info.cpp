/*
 * Maps a GetObjectInfo name to its ObjectInfo value through a table of names, ignoring case.
 */
#include "objects/object_info.h"

#include "common/codepage.h"

namespace folio {
namespace {

// The order must follow the enum: the entry at index i stands for value i + 1, because kVisible
// starts at 1.
constexpr std::string_view kNames[] = {
    "Visible",    "Enabled",     "Left",        "Top",          "Width",
    "Height",     "FileName",    "SelectedText", "CursorPosition", "ImageWidth",
    "ImageHeight", "MediaLength", "Caption",     "AbsLeft",      "AbsTop",
};

}  // namespace

std::optional<ObjectInfo> ObjectInfoNamed(std::string_view name) {
  for (size_t i = 0; i < std::size(kNames); ++i)
    if (SameText(kNames[i], name)) return static_cast<ObjectInfo>(i + 1);
  return std::nullopt;
}

}  // namespace folio
