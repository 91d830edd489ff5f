/*
 * Checks the built-in system variables served by a Variables object: the name table, date and time
 * values drawn from an injected clock, values from publication facts and the host system, and
 * values read from and written to a player through SystemVariableHost. It also covers the side
 * effects of writing PageNumberOffset, DecimalSymbol and CurrentDir. The fixture installs a fixed
 * clock that counts its reads, a FakeHost that records writes, and a change hook that records
 * notifications. Locale is reset to English around each test, so formatted values are predictable.
 */
#include "actions/system_variables.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "actions/variables.h"
#include "common/datetime.h"
#include "common/locale_settings.h"
#include "common/messages.h"
#include "compat/paths.h"

namespace folio {
namespace {

// A player stand-in: answers host variables from a map, records writes.
class FakeHost : public SystemVariableHost {
 public:
  // std::map::operator[] inserts an empty entry for an id never set, so unknown host variables
  // read as "".
  std::string ReadSystemVariable(SysVar id) override { return values[id]; }
  // The write is recorded first and then stored, so a later read returns the written value.
  void WriteSystemVariable(SysVar id, const std::string& value) override {
    writes.emplace_back(id, value);
    values[id] = value;
  }
  std::map<SysVar, std::string> values;
  std::vector<std::pair<SysVar, std::string>> writes;
};

class SystemVariablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLocale(EnglishLocaleSettings());
    now_ = *EncodeDate(2024, 3, 5) + *EncodeTime(14, 7, 9);
    v_.SetNow([this] {
      ++clock_reads_;
      return now_;
    });
    v_.SetHost(&host_);
    v_.Hooks().changed = [this](const std::string& n, const std::string& val,
                                VarNotifyScope s) { notes_.push_back({n, val, s}); };
  }
  void TearDown() override { SetLocale(EnglishLocaleSettings()); }

  struct Note {
    std::string name, value;
    VarNotifyScope scope;
  };
  Variables v_;
  FakeHost host_;
  double now_ = 0;
  int clock_reads_ = 0;
  std::vector<Note> notes_;
};

// Each table name is found in its own spelling and in upper case. A trailing blank is not trimmed,
// and LastError is not in the table, so both give -1.
TEST(SystemVariableTable, NamesFindTheirIndexInAnyCase) {
  for (int i = 0; i < kSystemVariableCount; ++i) {
    std::string name = SystemVariableName(static_cast<SysVar>(i));
    EXPECT_EQ(FindSystemVariable(name), i) << name;
    for (char& c : name) c = static_cast<char>(toupper(c));
    EXPECT_EQ(FindSystemVariable(name), i) << name;
  }
  EXPECT_EQ(FindSystemVariable("PubDir "), -1);
  EXPECT_EQ(FindSystemVariable("LastError"), -1);
}

TEST_F(SystemVariablesTest, DatesAndTimesFromOneInstant) {
  struct Case {
    const char* name;
    const char* expected;
  } cases[] = {
      {"Time", "2:07:09 PM"}, {"Time24", "14:07:09"},
      {"Hour", "14"},         {"Minute", "07"},
      {"Second", "09"},       {"DateShort", "3/5/2024"},
      {"DateLong", "Tuesday, March 5, 2024"},
      {"Month", "March"},     {"MonthNum", "3"},
      {"Day", "Tuesday"},     {"DayNum", "5"},
      {"Year", "2024"},
  };
  for (const auto& c : cases) EXPECT_EQ(v_.GetVariable(c.name), c.expected) << c.name;

  // At 00:05 the 12-hour Time shows the hour as 12 with AM.
  now_ = *EncodeDate(2024, 3, 5) + *EncodeTime(0, 5, 0);
  EXPECT_EQ(v_.GetVariable("Time"), "12:05:00 AM");

  // One substitution reads the clock once, however many values it shows.
  clock_reads_ = 0;
  // Hour has no leading zero ("0") while Minute keeps two digits ("05"). The unknown [x] becomes
  // empty. All three values come from the one clock read.
  EXPECT_EQ(v_.SubstituteVariables("[Hour]:[Minute] [Year] [x]"), "0:05 2024 ");
  EXPECT_EQ(clock_reads_, 1);
  clock_reads_ = 0;
  // The fourth argument supplies the instant, so the clock is not read at all; 09:00 gives Hour
  // "9".
  EXPECT_EQ(v_.SubstituteVariables("[Hour]", false, false, *EncodeTime(9, 0, 0)), "9");
  EXPECT_EQ(clock_reads_, 0);
}

TEST_F(SystemVariablesTest, CoreValues) {
  PublicationFacts f;
  f.program_path = "/opt/folio/player";
  f.argument_text = "a\rb";
  f.publication_path = "/srv/pubs/show.pub";
  f.author = "Ann";
  f.pub_version = "2.1";
  f.fo_type = 2;
  // POSIX paths in the facts come back as Windows paths on drive Z:. PubDir is the publication's
  // folder with a trailing backslash, and CommandLine joins the program path and the argument text
  // with CR.
  v_.SetPublicationFacts(f);
  v_.SetCurrentObjectName("Button1");
  struct Case {
    const char* name;
    std::string expected;
  } cases[] = {
      {"FolioVersion", "564.1"},
      {"Embedded", "embedded:\\\\\\"},
      {"FOMode", "R"},
      {"FOType", "T"},
      {"PubAuthor", "Ann"},
      {"PubVersion", "2.1"},
      {"Self", "Button1"},
      {"PubDir", "Z:\\srv\\pubs\\"},
      {"PubDrive", "Z:"},
      {"CommandLine", "Z:\\opt\\folio\\player\ra\rb"},
      {"WindowsVer", "5.1"},
      {"WindowsPlatform", "2"},
      {"SystemLanguage", "English (United States)"},
      {"SystemLanguageExt", "ENU"},
      {"DecimalSymbol", "."},
  };
  for (const auto& c : cases) EXPECT_EQ(v_.GetVariable(c.name), c.expected) << c.name;

  // With debug_mode 1 FOMode turns to "D". With no argument text, CommandLine is the program path
  // alone.
  f.debug_mode = 1;
  f.argument_text.clear();
  v_.SetPublicationFacts(f);
  EXPECT_EQ(v_.GetVariable("FOMode"), "D");
  EXPECT_EQ(v_.GetVariable("CommandLine"), "Z:\\opt\\folio\\player");

  // Folders are Windows paths with a trailing backslash.
  for (const char* n : {"WindowsDir", "SystemDir", "TempDir", "MyDocuments", "ProgramFiles",
                        "CurrentDir"}) {
    std::string p = v_.GetVariable(n);
    ASSERT_GE(p.size(), 4u) << n;
    EXPECT_EQ(p[1], ':') << n;
    EXPECT_EQ(p.back(), '\\') << n;
  }
  EXPECT_NE(v_.GetVariable("UserName"), "");
  std::string serial = v_.GetVariable("HDSerialNum");
  EXPECT_FALSE(serial.empty());
  // The serial must be non-empty and all digits. CDRomDrive is either "Error" or a two-character
  // drive such as "D:".
  EXPECT_EQ(serial.find_first_not_of("0123456789"), std::string::npos);
  std::string cd = v_.GetVariable("CDRomDrive");
  EXPECT_TRUE(cd == "Error" || (cd.size() == 2 && cd[1] == ':')) << cd;
}

TEST_F(SystemVariablesTest, HostValuesAndWrites) {
  host_.values[SysVar::kPageTitle] = "Intro";
  host_.values[SysVar::kWindowState] = "Normal";
  EXPECT_EQ(v_.GetVariable("PageTitle"), "Intro");
  EXPECT_EQ(v_.GetVariable("windowstate"), "Normal");

  notes_.clear();
  // Names are matched in any case and with or without brackets. Each write goes to the host and is
  // announced once under the upper-cased bracketed name, and nothing is stored among the globals.
  v_.SetVariable("PubTitle", "My show");
  v_.SetVariable("[Clipboard]", "");
  ASSERT_EQ(host_.writes.size(), 2u);
  EXPECT_EQ(host_.writes[0], std::make_pair(SysVar::kPubTitle, std::string("My show")));
  EXPECT_EQ(host_.writes[1], std::make_pair(SysVar::kClipboard, std::string()));
  ASSERT_EQ(notes_.size(), 2u);
  EXPECT_EQ(notes_[0].name, "[PUBTITLE]");
  EXPECT_EQ(notes_[0].value, "My show");
  EXPECT_TRUE(v_.Globals().Empty());  // system variables store nothing

  // Read-only host variables are refused before the host sees them.
  v_.SetVariable("PageCount", "9");
  EXPECT_EQ(host_.writes.size(), 2u);
  EXPECT_EQ(v_.GetVariable("LastError"), Message(229) + " [PageCount].");
}

TEST_F(SystemVariablesTest, PageNumberOffsetRefreshesPageNumbersOnTheCurrentPage) {
  host_.values[SysVar::kPageNumber] = "3";
  host_.values[SysVar::kP] = "3";
  notes_.clear();
  // One write reaches the host, but the page number variables are announced first with
  // current-page scope, carrying the host's values ("3"). The offset itself is announced last.
  v_.SetVariable("PageNumberOffset", "2");
  ASSERT_EQ(host_.writes.size(), 1u);
  std::vector<std::string> names;
  for (const auto& n : notes_) {
    names.push_back(n.name);
    if (n.name != "[PAGENUMBEROFFSET]") {
      EXPECT_EQ(n.scope, VarNotifyScope::kCurrentPage);
    }
  }
  EXPECT_EQ(names, (std::vector<std::string>{"[PAGENUMBER]", "[P]", "[PAGENUMBERLEFT]",
                                             "[PAGENUMBERRIGHT]", "[PAGENUMBEROFFSET]"}));
  EXPECT_EQ(notes_[0].value, "3");
}

TEST_F(SystemVariablesTest, DecimalSymbolChangesConversions) {
  // After DecimalSymbol becomes ',', the Currency value "12.5" reads back as "12,50".
  v_.DefineVariable("c", "Currency", "", false);
  v_.SetVariable("DecimalSymbol", ",");
  EXPECT_EQ(v_.GetVariable("DecimalSymbol"), ",");
  v_.SetVariable("c", "12.5");
  EXPECT_EQ(v_.GetVariable("c"), "12,50");
  v_.SetVariable("DecimalSymbol", "no");  // not one character: back to the system's
  EXPECT_EQ(v_.GetVariable("DecimalSymbol"), ".");
}

// Writing an existing folder makes it current and sets CurrentDirChosen. A missing folder sets
// message 304 and leaves the current folder as it was. An empty value clears the chosen flag. The
// test restores the process folder itself at the end.
TEST_F(SystemVariablesTest, CurrentDirWrites) {
  char tmpl[] = "/tmp/folio-cd-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string before = compat::CurrentFolder();
  std::string win = compat::ToWindowsFolder(tmpl);

  v_.SetVariable("CurrentDir", win);
  EXPECT_EQ(v_.GetVariable("CurrentDir"), win);
  EXPECT_TRUE(v_.CurrentDirChosen());
  EXPECT_EQ(v_.GetVariable("LastError"), "");

  v_.SetVariable("CurrentDir", win + "missing\\");
  EXPECT_EQ(v_.GetVariable("LastError"), Message(304));
  EXPECT_EQ(v_.GetVariable("CurrentDir"), win);

  v_.SetVariable("CurrentDir", "");
  EXPECT_FALSE(v_.CurrentDirChosen());

  compat::SetCurrentFolder(before);
  std::filesystem::remove_all(tmpl);
}

}  // namespace
}  // namespace folio
