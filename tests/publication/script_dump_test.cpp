/*
 * Tests DumpScriptJson, which reads a window of a byte stream and writes one JSON line for each
 * script line with a recognised keyword. The second test checks that a window longer than the
 * stream makes the dump fail and fill in the error text.
 */
#include "publication/script_dump.h"

#include <gtest/gtest.h>

#include <sstream>

namespace folio {
namespace {

TEST(ScriptDump, OneJsonObjectPerRecognisedLine) {
  std::string text =
      "TITLE=Caf\xE9 \"A\\B\"\r\n"
      "UNKNOWN=1\r\n"
      "\r\n"
      "MASTERPAGE\r\n"
      "x=$10\r\n"
      "TEXT=a\xB6" "b\tc\r\n"
      "VISIBLE=Yes";
  MemoryByteStream s(text);
  std::ostringstream out;
  std::string error;
  ASSERT_TRUE(DumpScriptJson(s, text.size(), out, &error));
  EXPECT_EQ(out.str(),
            "{\"line\":1,\"keyword\":\"TITLE=\",\"id\":61,\"kind\":\"text\",\"int\":0,"
            "\"bool\":false,\"value\":\"Caf\u00e9 \\\"A\\\\B\\\"\"}\n"
            "{\"line\":4,\"keyword\":\"MASTERPAGE\",\"id\":31,\"kind\":\"marker\",\"int\":0,"
            "\"bool\":false,\"value\":\"\"}\n"
            "{\"line\":5,\"keyword\":\"X=\",\"id\":6,\"kind\":\"integer\",\"int\":16,"
            "\"bool\":false,\"value\":\"$10\"}\n"
            "{\"line\":6,\"keyword\":\"TEXT=\",\"id\":26,\"kind\":\"text\",\"int\":0,"
            "\"bool\":false,\"value\":\"a\u00b6b\\tc\"}\n"
            "{\"line\":7,\"keyword\":\"VISIBLE=\",\"id\":102,\"kind\":\"boolean\",\"int\":0,"
            "\"bool\":true,\"value\":\"Yes\"}\n");
}

TEST(ScriptDump, ReportsAStreamThatEndsEarly) {
  std::string text = "TITLE=x\r\n";
  MemoryByteStream s(text);
  std::ostringstream out;
  std::string error;
  EXPECT_FALSE(DumpScriptJson(s, text.size() + 50, out, &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace folio
