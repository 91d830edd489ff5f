// RegistryRead and RegistryWrite: root names, the key/value split, and the
// typing rules for integer, binary and string values.
#include "actions/cmd_registry.h"

#include "actions/cmd_internal.h"
#include "actions/cmd_register.h"
#include "actions/line_grammar.h"
#include "actions/runtime.h"
#include "actions/command_rows.h"
#include "actions/variables.h"
#include "common/messages.h"
#include "common/number_format.h"
#include "compat/registry.h"
#include "compat/win_errors.h"

namespace folio {
namespace {

// Each call uses the registry of whichever runtime is current at that moment.
compat::Registry& Store() { return Runtime::Current().Registry(); }

// Any text other than the listed root names selects the current user's root.
compat::RegRoot RootOf(std::string_view text) {
  return compat::ParseRegRoot(text).value_or(compat::RegRoot::kCurrentUser);
}

struct KeyAndName {
  std::string key, name;
};
// Splits at the last backslash: "Software\A\B" gives key "Software\A" and value name "B". A path
// without a backslash names a value directly under the root, and a trailing backslash gives an
// empty name.
KeyAndName Split(std::string_view path) {
  size_t i = path.rfind('\\');
  if (i == std::string_view::npos) return {"", std::string(path)};
  return {std::string(path.substr(0, i)), std::string(path.substr(i + 1))};
}

// Not-found and invalid-parameter codes share Message(253); every other code gets the platform's
// message for it.
std::string ErrorOf(int code) {
  if (code == compat::winerr::kFileNotFound || code == compat::winerr::kInvalidParameter)
    return Message(253);
  return compat::WinErrorMessage(code);
}

}  // namespace


RegistryResult RegistryReadValue(std::string_view root_text, std::string_view path_text,
                                 std::string* value) {
  RegistryResult res;
  std::string_view path = TrimBlanks(path_text);
  // A blank path leaves done false, so the command changes neither the variable nor LastError.
  if (path.empty()) return res;
  res.done = true;
  compat::RegRoot root = RootOf(TrimBlanks(root_text));
  KeyAndName kn = Split(path);
  compat::Registry& reg = Store();
  // The key must exist, while a missing value inside an existing key is not an error.
  if (reg.OpenKey(root, kn.key) != 0) {
    res.error = Message(253);
    return res;
  }
  compat::RegValue v;
  int rc = reg.ReadValue(root, kn.key, kn.name, &v);
  // Cleared only after the key opened, so a key error leaves *value as it was.
  value->clear();
  if (rc == compat::winerr::kFileNotFound) return res;  // a missing value reads as empty
  if (rc != 0) {
    res.error = ErrorOf(rc);
    return res;
  }
  if (v.type == compat::kRegDword) {
    *value = std::to_string(static_cast<int32_t>(v.AsDword()));
  } else if (v.type == compat::kRegBinary) {
    // Every zero byte is removed, not only a trailing one.
    for (char ch : v.data)
      if (ch != '\0') *value += ch;
  } else {
    *value = v.data.substr(0, v.data.find('\0'));
  }
  return res;
}

RegistryResult RegistryWriteValue(std::string_view root_text, std::string_view path_text,
                                  std::string_view data) {
  RegistryResult res;
  std::string_view path = TrimBlanks(path_text);
  if (path.empty()) return res;
  res.done = true;
  compat::RegRoot root = RootOf(TrimBlanks(root_text));
  KeyAndName kn = Split(path);
  compat::Registry& reg = Store();
  // Writing creates the key first, so unlike a read a missing key is not an error.
  int rc = reg.CreateKey(root, kn.key);
  if (rc != 0) {
    res.error = rc == compat::winerr::kInvalidParameter || rc == compat::winerr::kFileNotFound
                    ? Message(253)
                    : compat::WinErrorMessage(rc);
    return res;
  }
  compat::RegValue old;
  compat::RegValue v = compat::RegValue::String(data);
  // The new value takes the type of an existing DWORD or binary value. Otherwise, or when reading
  // the old value fails, it is written as a string.
  if (reg.ReadValue(root, kn.key, kn.name, &old) == 0) {
    if (old.type == compat::kRegDword) {
      int32_t n = 0;
      // For a DWORD, empty text writes 0 and text that TryStrToInt accepts writes that number. Any
      // other text, such as "abc", stays a string value and so changes the value's type.
      if (data.empty())
        v = compat::RegValue::Dword(0);
      else if (TryStrToInt(data, &n))
        v = compat::RegValue::Dword(static_cast<uint32_t>(n));
    } else if (old.type == compat::kRegBinary) {
      // Empty data for a binary value is written as one zero byte.
      v = compat::RegValue::Binary(data.empty() ? std::string_view("\0", 1) : data);
    }
  }
  rc = reg.WriteValue(root, kn.key, kn.name, v);
  if (rc != 0) res.error = ErrorOf(rc);
  return res;
}

namespace {

constexpr CommandRow kRows[] = {
    {"RegistryRead", cmd::kRegistryRead, 3, 3, "TTV", kFactRefusedFromBrowser,
     [](CommandContext& c) {
       std::string value;
       RegistryResult r = RegistryReadValue(c.Param(1), c.Param(2), &value);
       // The variable is set only on success; LastError is set whenever a path was given, to empty
       // text on success.
       if (!r.done) return;
       if (r.error.empty()) cmdutil::SetResult(c, 3, value);
       SetLastError(r.error);
     }},
    {"RegistryWrite", cmd::kRegistryWrite, 3, 3, "TTT", kFactRefusedFromBrowser,
     [](CommandContext& c) {
       RegistryResult r = RegistryWriteValue(c.Param(1), c.Param(2), c.Param(3));
       if (r.done) SetLastError(r.error);
     }},
};

}  // namespace

CommandRows RegistryCommandRows() { return kRows; }

}  // namespace folio
