// folio-script FILE [--answer N]... [--var NAME=VALUE]... [--json]
//
// Runs the action text in FILE as a start-up action, without a window:
// dialogs print to standard output and take the queued answers, page and
// object commands print what they would do. At the end every global
// variable is printed (NAME=VALUE lines, or one JSON object with --json).
// Exit code 0, 1 when FILE cannot be read, 2 on a usage error.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "actions/command_registry.h"
#include "actions/command_table.h"
#include "actions/cmd_register.h"
#include "actions/console_host.h"
#include "actions/interpreter.h"
#include "actions/runtime.h"
#include "actions/variables.h"
#include "common/codepage.h"
#include "common/json.h"

namespace {

int Usage() {
  std::cerr << "usage: folio-script FILE [--answer N]... [--var NAME=VALUE]... [--json]\n";
  return 2;
}

bool IsValidUtf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = s[i];
    size_t n = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 9;
    if (n == 9) return false;
    for (size_t k = 1; k <= n; ++k)
      if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n + 1;
  }
  return true;
}

// Script files are normally UTF-8; a file that is not valid UTF-8 is taken
// as code-page bytes.
std::string ToCodePage(const std::string& s) {
  return IsValidUtf8(s) ? folio::FromUtf8(s) : s;
}

std::string Escaped(const std::string& v) {
  std::string out;
  for (char c : v) {
    if (c == '\r')
      out += "[#13]";
    else if (c == '\n')
      out += "[#10]";
    else
      out += c;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::string file;
  bool json = false;
  std::vector<int> answers;
  std::vector<std::string> vars;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--json") {
      json = true;
    } else if (a == "--answer" && i + 1 < argc) {
      try {
        answers.push_back(std::stoi(argv[++i]));
      } catch (...) {
        return Usage();
      }
    } else if (a == "--var" && i + 1 < argc) {
      vars.push_back(argv[++i]);
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      return Usage();
    } else if (file.empty()) {
      file = a;
    } else {
      return Usage();
    }
  }
  if (file.empty()) return Usage();

  std::string text;
  {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      std::cerr << "folio-script: cannot read " << file << "\n";
      return 1;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) {
      std::cerr << "folio-script: cannot read " << file << "\n";
      return 1;
    }
    text = ToCodePage(ss.str());
  }

  folio::ConsoleHost host(&std::cout);
  for (int a : answers) host.QueueAnswer(a);
  folio::Runtime rt(&host);
  folio::RuntimeScope installed(rt);
  folio::RegisterCoreCommandModules(rt);
  for (const std::string& v : vars) {
    size_t eq = v.find('=');
    if (eq == std::string::npos || eq == 0) return Usage();
    rt.Vars().SetVariable(folio::FromUtf8(v.substr(0, eq)), folio::FromUtf8(v.substr(eq + 1)));
  }

  folio::RunAction(rt, text, 0, folio::kSourceStartup, folio::kObjectTypeMainWindow, "");

  const folio::TVarStringList& globals = rt.Vars().Globals();
  if (json) {
    std::string out = "{";
    bool first = true;
    for (const auto& line : globals) {
      if (!first) out += ",";
      first = false;
      folio::AppendJsonString(out, folio::ToUtf8(line.name));
      out += ":";
      folio::AppendJsonString(out, folio::ToUtf8(line.value));
    }
    out += "}";
    std::cout << out << "\n";
  } else {
    for (const auto& line : globals)
      std::cout << folio::ToUtf8(line.name) << "=" << folio::ToUtf8(Escaped(line.value)) << "\n";
  }
  std::cout.flush();
  return 0;
}
