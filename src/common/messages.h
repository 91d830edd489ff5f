// Runtime messages 202..349 and the text of file and package error codes.
// All texts are code-page bytes.
#pragma once

#include <string>
#include <string_view>

namespace folio {

using MessageFunction = std::string (*)(int id);

// The runtime message with this id; empty when the id has no message.
std::string Message(int id);
// Replaces the lookup (for example with translated texts); nullptr restores
// the built-in table. Returns the previous function.
MessageFunction SetMessageFunction(MessageFunction f);
// The built-in table, whatever function is installed.
std::string BuiltInMessageText(int id);

// Message(id) with its first "%s" replaced by arg.
std::string FormatMessage(int id, std::string_view arg);

// Text for the numeric codes that file and package operations return:
// empty for 0, messages 203..226 for the known codes, otherwise message 227
// followed by the code in decimal.
std::string ErrorText(int code);

}  // namespace folio
