// Fixture for the command handler tests: the test's fresh runtime with a
// console host and every core command module, a scratch folder that is the
// publication's folder and the current folder, and helpers to run action
// lines and read variables.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "actions/cmd_register.h"
#include "actions/command_registry.h"
#include "actions/command_table.h"
#include "actions/console_host.h"
#include "actions/interpreter.h"
#include "actions/runtime.h"
#include "actions/variables.h"
#include "compat/paths.h"

namespace folio::cmdtest {

class CommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (std::filesystem::temp_directory_path() / "folio-cmd-XXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    dir_ = templ;
    rt().SetHost(&host_);
    host_.SetInstantDelay(true);
    host_.SetLineBudget(1000000);
    RegisterCoreCommandModules(rt());
    rt().Vars().SetShowErrors(false);
    PublicationFacts facts;
    facts.publication_path = dir_ + "/pub.exe";
    rt().Vars().SetPublicationFacts(facts);
    old_current_ = compat::CurrentFolder();
    ASSERT_EQ(compat::SetCurrentFolder(compat::ToWindowsFolder(dir_)), 0);
  }
  void TearDown() override {
    compat::SetCurrentFolder(old_current_);
    rt().SetHost(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  Runtime& rt() { return Runtime::Current(); }

  // Runs action lines ("\n" between them).
  void Run(const std::string& text) {
    RunAction(text, 0, kSourceStartup, kObjectTypeMainWindow, "");
  }
  std::string V(const std::string& name) { return GetVariable(name); }
  // A stale [LastError], so that tests see whether a command set, cleared or
  // left it.
  void SeedError() { SetVariable("LastError", "stale"); }

  // The scratch folder as Linux and as Windows path (with a trailing "\").
  const std::string& Dir() const { return dir_; }
  std::string WinDir() const { return compat::ToWindowsFolder(dir_); }
  std::string Path(const std::string& rel) const { return dir_ + "/" + rel; }

  void Write(const std::string& rel, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(Path(rel)).parent_path());
    std::ofstream(Path(rel), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& rel) {
    std::ifstream in(Path(rel), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool Exists(const std::string& rel) { return std::filesystem::exists(Path(rel)); }

  std::ostringstream out_;
  ConsoleHost host_{&out_};

 private:
  std::string dir_;
  std::string old_current_;
};

}  // namespace folio::cmdtest
