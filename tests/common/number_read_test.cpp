/*
 * Tests the lenient number readers: whole numbers with a float fallback, decimal readers that
 * clamp or reject, a reader for a number at the start of text, and a plain decimal float reader.
 */
#include "common/number_read.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>

namespace folio {
namespace {

TEST(NumberRead, WholeOrTruncated) {
  struct {
    const char* text;
    int64_t expect;
  } cases[] = {
      {"12", 12},      {"$1F", 31},    {" -7", -7},   {"3.99", 3},
      {"-3.99", -3},   {"1E30", INT64_MAX},             {"abc", -5},
      {"", -5},
  };
  // Integer text is read first. Otherwise float text is truncated toward zero and clamped, so 1E30
  // gives INT64_MAX. Anything else gives the default, -5.
  for (auto& c : cases) EXPECT_EQ(WholeOrTruncated(c.text, -5), c.expect) << c.text;
  EXPECT_EQ(WholeOrTruncated32("1E12"), INT32_MAX);
  EXPECT_EQ(WholeOrTruncated32("-1E12"), INT32_MIN);
}

TEST(NumberRead, DecimalVariants) {
  int n = 0;
  EXPECT_TRUE(ReadClampedDecimal("\t 42 ", &n));
  EXPECT_EQ(n, 42);
  EXPECT_TRUE(ReadClampedDecimal("-99999999999", &n));
  // Out-of-range values clamp to plus or minus INT_MAX, not to INT_MIN. Tabs and spaces around the
  // number are skipped.
  EXPECT_EQ(n, -INT_MAX);
  for (const char* bad : {"", "+", "4 2", "0x10", "1.5"}) EXPECT_FALSE(ReadClampedDecimal(bad, &n)) << bad;

  EXPECT_EQ(ReadDecimal32(" 7\t"), std::optional<int32_t>(7));
  EXPECT_EQ(ReadDecimal32("2147483647"), std::optional<int32_t>(2147483647));
  for (const char* bad : {"-2147483648", "7x", "", "$10"}) EXPECT_FALSE(ReadDecimal32(bad)) << bad;

  // Only the digits after leading spaces are read. No digits, or a value that overflows, gives the
  // default.
  EXPECT_EQ(LeadingInteger("  12px", -1), 12);
  EXPECT_EQ(LeadingInteger("px", -1), -1);
  EXPECT_EQ(LeadingInteger("99999999999999999999", -1), -1);

  double d = 0;
  EXPECT_TRUE(ReadDecimalFloat(" 2.5 ", &d));
  EXPECT_EQ(d, 2.5);
  // Only '.' counts as the separator, and infinity, overflow and inner spaces all fail.
  for (const char* bad : {"", "2,5", "inf", "1e999", "3 4"}) EXPECT_FALSE(ReadDecimalFloat(bad, &d)) << bad;
}

}  // namespace
}  // namespace folio
