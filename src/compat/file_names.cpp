/*
 * Takes Windows-style names apart by text alone, never touching the disk. Every Extract* function
 * cuts the input at one of two indices: just after the last separator or colon, or at the last dot
 * after that point. Because they share those cuts, ExtractFilePath(n) + ExtractFileName(n) always
 * gives back n.
 */
#include "compat/file_names.h"

namespace folio::compat {
namespace {

bool IsDelimiter(char c) { return IsPathSeparator(c) || c == ':'; }

// Index just after the last folder delimiter (0 when there is none).
size_t NameStart(std::string_view name) {
  for (size_t i = name.size(); i > 0; --i)
    if (IsDelimiter(name[i - 1])) return i;
  return 0;
}

// Index of the extension's dot, or npos.
size_t ExtStart(std::string_view name) {
  size_t start = NameStart(name);
  size_t dot = name.rfind('.');
  // A dot that comes before the name part belongs to a folder: "a.b\c" has no extension and gives
  // npos.
  return (dot == std::string_view::npos || dot < start) ? std::string_view::npos : dot;
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::string ExtractFileName(std::string_view name) {
  return std::string(name.substr(NameStart(name)));
}

std::string ExtractFilePath(std::string_view name) {
  return std::string(name.substr(0, NameStart(name)));
}

std::string ExtractFileExt(std::string_view name) {
  size_t dot = ExtStart(name);
  return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

bool HasDriveLetter(std::string_view name) {
  return name.size() >= 2 && IsAsciiLetter(name[0]) && name[1] == ':';
}

bool IsUncName(std::string_view name) {
  return name.size() >= 2 && IsPathSeparator(name[0]) && IsPathSeparator(name[1]);
}

std::string ExtractFileDrive(std::string_view name) {
  if (HasDriveLetter(name)) return std::string(name.substr(0, 2));
  if (!IsUncName(name)) return {};
  // "\\server\share": stop at the separator that follows the share.
  size_t i = 2;
  int separators = 0;
  for (; i < name.size(); ++i) {
    if (IsPathSeparator(name[i]) && ++separators == 2) break;
  }
  return std::string(name.substr(0, i));
}

std::string ChangeFileExt(std::string_view name, std::string_view ext) {
  size_t dot = ExtStart(name);
  // With no extension the whole name is kept and ext is appended: ("a", ".txt") gives "a.txt", and
  // ("a.b", ".txt") also gives "a.txt".
  std::string out(name.substr(0, dot == std::string_view::npos ? name.size() : dot));
  out += ext;
  return out;
}

bool HasDrive(std::string_view name) { return !ExtractFileDrive(name).empty(); }

bool HasFolderPart(std::string_view name) { return NameStart(name) != 0; }

std::string IncludeTrailingBackslash(std::string_view name) {
  std::string out(name);
  if (!out.empty() && !IsPathSeparator(out.back())) out += '\\';
  return out;
}

std::string ExcludeTrailingBackslash(std::string_view name) {
  // Only one separator goes: "a\\" becomes "a\".
  if (!name.empty() && IsPathSeparator(name.back())) name.remove_suffix(1);
  return std::string(name);
}

}  // namespace folio::compat
