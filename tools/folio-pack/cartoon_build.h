// folio-pack cartoon build: picture files joined side by side, left to
// right, into one PNG strip after a cartoon header.
#pragma once

#include <string>
#include <vector>

namespace folio {

// The bytes of a cartoon file made of the pictures at `frame_paths` (any
// format the imaging library reads). Every frame takes a slot as wide and
// as high as the largest one, its picture at the slot's top-left corner,
// the rest transparent. Throws std::runtime_error when a picture cannot be
// read or there are none (or more than 65535).
std::string BuildCartoon(const std::vector<std::string>& frame_paths);

}  // namespace folio
