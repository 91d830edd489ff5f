/*
 * Checks the keyword table the builder uses to recognise script lines. AllKeywords lists every
 * record with its id, section, kind and form, KeywordTable looks records up by keyword text
 * through Find, and FindKeywordById looks them up by id. The tests pin each section's size, the
 * numbering of the language strings, sample records, case-blind matching, and that registering
 * twice keeps one copy of each row.
 */
#include "publication/keywords.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "common/codepage.h"

namespace folio {
namespace {

TEST(Keywords, SectionsHoldEveryRowOnce) {
  // Ids and keyword texts must be unique across all sections, and no row may use KW_NONE. The
  // section counts add up to 234 rows, and a fresh KeywordTable must hold every one.
  std::map<KeywordSection, int> per_section;
  std::set<int> ids;
  std::set<std::string_view> names;
  for (const auto& k : AllKeywords()) {
    ++per_section[k.section];
    EXPECT_TRUE(ids.insert(k.id).second) << "duplicate id " << k.id;
    EXPECT_TRUE(names.insert(k.keyword).second) << "duplicate " << k.keyword;
    // Markers are the only keywords without "=".
    EXPECT_EQ(k.kind == KeywordKind::Marker, k.keyword.back() != '=') << k.keyword;
    EXPECT_NE(k.id, KW_NONE);
  }
  EXPECT_EQ(per_section[KeywordSection::Settings], 60);
  EXPECT_EQ(per_section[KeywordSection::Language], 35);
  EXPECT_EQ(per_section[KeywordSection::Page], 15);
  EXPECT_EQ(per_section[KeywordSection::Structure], 7);
  EXPECT_EQ(per_section[KeywordSection::Menu], 6);
  EXPECT_EQ(per_section[KeywordSection::Object], 111);
  KeywordTable table;
  EXPECT_EQ(table.size(), AllKeywords().size());
}

TEST(Keywords, LanguageStringsAreNumberedInOrder) {
  // Language strings take consecutive ids from 800 in exactly this order, so KW_L_FIRST to
  // KW_L_LAST spans all 35 and a string's id minus 800 gives its position. Each one is a Text
  // keyword.
  const char* names[] = {
      "L_OK",           "L_CANCEL",          "L_YES",           "L_NO",
      "L_CLOSE",        "L_ERRORTITLE",      "L_FINDTITLE",     "L_FINDPROMPT",
      "L_FINDFIRST",    "L_FINDNEXT",        "L_FINDERROR",     "L_PWORDTITLE",
      "L_PWORDMSG",     "L_PWORDPROMPT",     "L_PWORDERROR",    "L_MEDIAERROR",
      "L_INTERNETERROR", "L_ABORTFUNCTION",  "L_EXTRACTERROR",  "L_INSTDIRPROMPT",
      "L_INSTFOLDERPROMPT", "L_INSTRUNPROMPT", "L_INSTDISKPROMPT", "L_INSTDISKERROR",
      "L_INSTGENERROR", "L_INSTEXITPROMPT",  "L_INSTWINTITLE",  "L_INSTPROGTITLE",
      "L_INSTSUBTITLE", "L_SENDEMAIL",       "L_MAILSERVER",    "L_COPY",
      "L_SELECTALL",    "L_DONWLOADFILE",    "L_PLEASEWAIT"};
  static_assert(std::size(names) == 35);
  KeywordTable table;
  for (int i = 0; i < 35; ++i) {
    const KeywordRec* rec = table.Find(std::string(names[i]) + "=");
    ASSERT_NE(rec, nullptr) << names[i];
    EXPECT_EQ(rec->id, 800 + i) << names[i];
    EXPECT_EQ(rec->kind, KeywordKind::Text);
  }
  EXPECT_EQ(KW_L_FIRST, 800);
  EXPECT_EQ(KW_L_LAST, 834);
}

TEST(Keywords, SpotChecks) {
  struct Case {
    const char* keyword;
    int id;
    KeywordKind kind;
    KeywordForm form;
  } cases[] = {
      {"TITLE=", 61, KeywordKind::Text, KeywordForm::Plain},
      {"SCREENCOLORS=", 1, KeywordKind::Integer, KeywordForm::Plain},
      {"STARTPASSWORD=", 761, KeywordKind::Text, KeywordForm::Plain},
      {"SUBROUTINEACTION=", 903, KeywordKind::Text, KeywordForm::Action},
      {"HELPFILE=", 757, KeywordKind::Text, KeywordForm::FileName},
      {"ALLOWESC=", 35, KeywordKind::Boolean, KeywordForm::Plain},
      {"MASTERPAGE", 31, KeywordKind::Marker, KeywordForm::Plain},
      {"PAGEPALETTE=", 55, KeywordKind::Text, KeywordForm::Plain},
      {"TRAYMENUBEGIN", 958, KeywordKind::Marker, KeywordForm::Plain},
      {"MENUKEY=", 956, KeywordKind::Integer, KeywordForm::Plain},
      {"MENUVAR=", 957, KeywordKind::Integer, KeywordForm::Plain},
      {"X=", 6, KeywordKind::Integer, KeywordForm::Plain},
      {"Y=", 7, KeywordKind::Integer, KeywordForm::Plain},
      {"FILLMODE=", 16, KeywordKind::Boolean, KeywordForm::Plain},
      {"VARNAME=", 56, KeywordKind::Text, KeywordForm::Variable},
      {"URLVARNAME=", 601, KeywordKind::Text, KeywordForm::Variable},
      {"OVERIMAGE=", 203, KeywordKind::Text, KeywordForm::FileName},
      {"CHANGINGACTION=", 234, KeywordKind::Integer, KeywordForm::Action},
      {"Y2=", 703, KeywordKind::Integer, KeywordForm::Plain},
      {"USEINTERNALLOOP=", 854, KeywordKind::Boolean, KeywordForm::Plain},
  };
  // Each sample is looked up by its text and then by its id, and both lookups must return the same
  // record pointer; id 0 finds nothing.
  KeywordTable table;
  for (const auto& c : cases) {
    const KeywordRec* rec = table.Find(c.keyword);
    ASSERT_NE(rec, nullptr) << c.keyword;
    EXPECT_EQ(rec->id, c.id) << c.keyword;
    EXPECT_EQ(rec->kind, c.kind) << c.keyword;
    EXPECT_EQ(rec->form, c.form) << c.keyword;
    EXPECT_EQ(FindKeywordById(c.id), rec);
  }
  EXPECT_EQ(FindKeywordById(0), nullptr);
}

TEST(Keywords, LookupIgnoresCaseOnly) {
  // Find matches the whole keyword, including any trailing '=', and ignores only letter case. A
  // missing or doubled '=', added spaces, '=' after a marker, an empty or unknown text, and
  // over-long input all return null.
  KeywordTable table;
  EXPECT_EQ(table.Find("title=")->id, KW_TITLE);
  EXPECT_EQ(table.Find("MasterPage")->id, KW_MASTERPAGE);
  EXPECT_EQ(table.Find("l_pleasewait=")->id, KW_L_PLEASEWAIT);
  for (const char* miss : {"TITLE", "TITLE =", " TITLE=", "TITLE==", "MASTERPAGE=",
                           "", "=", "NOSUCHKEYWORD=",
                           "AVERYLONGTEXTTHATISLONGERTHANANYKEYWORDWHATSOEVER="})
    EXPECT_EQ(table.Find(miss), nullptr) << miss;
}

TEST(Keywords, RegisterKeywordsRebuildsTheTable) {
  KeywordTable table;
  // A second RegisterKeywords on a filled table rebuilds it instead of adding duplicates, so the
  // size still equals the row count and lookups still work.
  table.RegisterKeywords();
  table.RegisterKeywords();
  EXPECT_EQ(table.size(), AllKeywords().size());
  EXPECT_EQ(table.Find("newpage=")->id, KW_NEWPAGE);
}

}  // namespace
}  // namespace folio
