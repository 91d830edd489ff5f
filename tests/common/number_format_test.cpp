/*
 * Tests turning long double values into text and text into numbers. FormatGeneral prints up to 18
 * significant digits by default and switches to exponent form at large and small magnitudes.
 * FormatFixed rounds half away from zero to a fixed number of decimals. The Try readers return
 * false and leave the output untouched on bad text.
 */
#include "common/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace folio {
namespace {

struct GeneralCase {
  long double value;
  const char* text;
};

TEST(NumberFormatTest, GeneralFormat) {
  const GeneralCase cases[] = {
      {0.0L, "0"},
      {-0.0L, "0"},
      {42.0L, "42"},
      {-2.5L, "-2.5"},
      {0.1L + 0.2L, "0.3"},
      {10.0L / 3.0L, "3.33333333333333333"},
      {2.0L / 3.0L, "0.666666666666666667"},
      {1e17L, "100000000000000000"},
      {123456789012345678.0L, "123456789012345678"},
      {1e18L, "1E18"},
      {1234567890123456789.0L, "1.23456789012345679E18"},
      {1e20L, "1E20"},
      {-1.5e20L, "-1.5E20"},
      {0.0001L, "0.0001"},
      {0.00012L, "0.00012"},
      {0.00001L, "1E-5"},
      {1e-6L, "1E-6"},
      {-1.25e-7L, "-1.25E-7"},
      {1e4000L, "1E4000"},
      {1.5e-4000L, "1.5E-4000"},
      {std::numeric_limits<long double>::infinity(), "INF"},
      {-std::numeric_limits<long double>::infinity(), "-INF"},
      {std::numeric_limits<long double>::quiet_NaN(), "NAN"},
  };
  // At 18 digits, 10/3 prints 1 plus 17 threes. 0.1+0.2 prints 0.3 because rounding to 18 digits
  // hides the binary error. Exponent form starts at 1e18 and below 0.0001. Negative zero prints
  // "0".
  for (const auto& c : cases) EXPECT_EQ(FormatGeneral(c.value, '.'), c.text) << c.text;
}

TEST(NumberFormatTest, GeneralFormatUsesSeparatorAndPrecision) {
  EXPECT_EQ(FormatGeneral(2.5L, ','), "2,5");
  EXPECT_EQ(FormatGeneral(1.5e20L, ','), "1,5E20");
  // The third argument sets the number of digits. With 15, exponent form starts at 1e15 while 1e14
  // stays plain, so the limit is 10 to that power.
  EXPECT_EQ(FormatGeneral(10.0L / 3.0L, '.', 15), "3.33333333333333");
  EXPECT_EQ(FormatGeneral(1e15L, '.', 15), "1E15");
  EXPECT_EQ(FormatGeneral(1e14L, '.', 15), "100000000000000");
}

struct FixedCase {
  long double value;
  int decimals;
  const char* text;
};

TEST(NumberFormatTest, FixedFormatRoundsHalfAwayFromZero) {
  const FixedCase cases[] = {
      {2.675L, 2, "2.68"},   // 2.67499999... in binary; 18 digits read 2.675
      {0.125L, 2, "0.13"},
      {-0.125L, 2, "-0.13"},
      {1.005L, 2, "1.01"},
      {2.5L, 0, "3"},
      {-2.5L, 0, "-3"},
      {10.0L / 3.0L, 2, "3.33"},
      {0.5L, 2, "0.50"},
      {0.0L, 2, "0.00"},
      {-0.0L, 0, "0"},
      {-0.001L, 2, "0.00"},  // no "-0.00"
      {999.995L, 2, "1000.00"},
      {0.005L, 2, "0.01"},
      {0.004L, 2, "0.00"},
      {1e-20L, 2, "0.00"},
      {7.0L, 3, "7.000"},
      {1e17L, 2, "100000000000000000.00"},
      {1e20L, 2, "1E20"},   // beyond 18 whole digits: general format
      {123.456L, 30, "123.456000000000000000"},  // at most 18 decimals
      {5.0L, -3, "5"},
  };
  // 999.995 carries over to 1000.00, and -0.001 rounds to zero without a sign. Values of 1e20 and
  // above fall back to general format, decimals are capped at 18, and negative decimals act as 0.
  for (const auto& c : cases) {
    EXPECT_EQ(FormatFixed(c.value, c.decimals, '.'), c.text)
        << static_cast<double>(c.value) << " with " << c.decimals;
  }
  EXPECT_EQ(FormatFixed(2.675L, 2, ','), "2,68");
}

TEST(NumberFormatTest, RoundHalfEven) {
  const std::pair<long double, long double> cases[] = {
      {2.5L, 2}, {3.5L, 4}, {-2.5L, -2}, {-3.5L, -4}, {0.5L, 0}, {1.5L, 2},
      {2.4999L, 2}, {2.5001L, 3}, {-0.4L, 0}, {1e30L, 1e30L},
  };
  // Exact halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Values too large to
  // have a fraction, such as 1e30, come back unchanged.
  for (auto [in, want] : cases) EXPECT_EQ(RoundHalfEven(in), want) << static_cast<double>(in);

  int64_t n = 0;
  // -2^63 fits int64_t exactly, but +2^63 is one past INT64_MAX, so it fails. NaN also fails.
  EXPECT_TRUE(RoundHalfEvenToInt64(-9223372036854775808.0L, &n));
  EXPECT_EQ(n, INT64_MIN);
  EXPECT_FALSE(RoundHalfEvenToInt64(9223372036854775808.0L, &n));
  EXPECT_FALSE(RoundHalfEvenToInt64(std::numeric_limits<long double>::quiet_NaN(), &n));
  // Truncation goes toward zero, so -7.9 gives -7.
  EXPECT_TRUE(TruncToInt64(-7.9L, &n));
  EXPECT_EQ(n, -7);
  EXPECT_FALSE(TruncToInt64(1e19L, &n));
}

TEST(NumberFormatTest, StrToFloatAccepts) {
  const std::pair<const char*, long double> cases[] = {
      {"1.5", 1.5L},
      {"  1.5  ", 1.5L},
      {"-.5", -0.5L},
      {"+7", 7},
      {"7.", 7},
      {"0.1", 0.1L},
      {"1E5", 1e5L},
      {"2e-3", 2e-3L},
      {"1E+3", 1000},
      {"00000000000000000000000001.25", 1.25L},
      {"123456789012345678901234567890", 123456789012345678901234567890.0L},
      {"0.000000000000000000000000000000012345", 1.2345e-32L},
      {"9223372036854775807", 9223372036854775807.0L},
      {"1E-5000", 0},  // below the smallest value: zero
  };
  // Spaces around the number and a bare leading or trailing separator are accepted, and leading
  // zeros do not count toward precision. A value below the smallest long double reads as zero,
  // while the overflow case "1E5000" fails.
  for (auto [text, want] : cases) {
    long double v = -1;
    EXPECT_TRUE(TryStrToFloat(text, &v, '.')) << text;
    EXPECT_EQ(v, want) << text;
  }
}

TEST(NumberFormatTest, StrToFloatRejects) {
  const char* cases[] = {"", " ", ".", "-", "E5", "1E", "1E+", "1 5", "1..5", "1.5.",
                         "abc", "1,5", "0x10", "INF", "NAN", "1E5000", "1\t", "1.5x"};
  // Unlike spaces, a tab makes the text fail. Hex, INF and NAN fail too, and v keeps its value of
  // 123.
  for (const char* text : cases) {
    long double v = 123;
    EXPECT_FALSE(TryStrToFloat(text, &v, '.')) << text;
    EXPECT_EQ(v, 123) << "untouched on failure: " << text;
  }
}

TEST(NumberFormatTest, StrToFloatUsesSeparator) {
  long double v = 0;
  EXPECT_TRUE(TryStrToFloat("1,5", &v, ','));
  EXPECT_EQ(v, 1.5L);
  // With ',' as the separator, '.' is no longer accepted.
  EXPECT_FALSE(TryStrToFloat("1.5", &v, ','));
  double d = 0;
  EXPECT_TRUE(TryStrToFloat("2,25", &d, ','));
  EXPECT_EQ(d, 2.25);
  // The double version fails for values that fit long double but not double.
  EXPECT_FALSE(TryStrToFloat("1E400", &d, '.'));  // beyond double
}

TEST(NumberFormatTest, GeneralFormatReadsBack) {
  const long double values[] = {1.0L / 3.0L, 1e-300L, 6.02214076e23L, -987654321.123456789L,
                                0.1L, 1e4900L};
  for (long double v : values) {
    long double back = 0;
    ASSERT_TRUE(TryStrToFloat(FormatGeneral(v, '.'), &back, '.'));
    // A relative error of at most 1e-17 shows that 18 printed digits are enough to read each value
    // back.
    EXPECT_NEAR(static_cast<double>(back / v), 1.0, 1e-17);
  }
}

TEST(NumberFormatTest, StrToInt) {
  const std::pair<const char*, int32_t> good[] = {
      {"42", 42}, {"  42", 42}, {"-42", -42}, {"+7", 7}, {"$1F", 31}, {"0x1f", 31},
      {"x10", 16}, {"-$10", -16}, {"2147483647", 2147483647}, {"-2147483648", INT32_MIN},
      {"$7FFFFFFF", INT32_MAX}, {"-$80000000", INT32_MIN}, {"0002147483647", INT32_MAX},
  };
  // '$', "0x" and 'x' start hex digits and can follow a sign. Leading spaces are allowed but
  // trailing ones are not.
  for (auto [text, want] : good) {
    int32_t v = 0;
    EXPECT_TRUE(TryStrToInt(text, &v)) << text;
    EXPECT_EQ(v, want) << text;
  }
  // A positive hex value must fit INT32_MAX, so "$80000000" fails while "-$80000000" gives
  // INT32_MIN.
  const char* bad[] = {"", " ", "-", "$", "2147483648", "-2147483649", "42 ", "4.2", "1E3", "$G",
                       "$80000000", "-$80000001", "2147483650", "21474836470", "$FFFFFFFFF"};
  for (const char* text : bad) {
    int32_t v = 0;
    EXPECT_FALSE(TryStrToInt(text, &v)) << text;
  }
  int64_t w = 0;
  EXPECT_TRUE(TryStrToInt64("-9223372036854775808", &w));
  EXPECT_EQ(w, INT64_MIN);
  EXPECT_FALSE(TryStrToInt64("9223372036854775808", &w));
  EXPECT_TRUE(TryStrToInt64("$7FFFFFFFFFFFFFFF", &w));
  EXPECT_EQ(w, INT64_MAX);
  EXPECT_FALSE(TryStrToInt64("$8000000000000000", &w));
  EXPECT_FALSE(TryStrToInt64("18446744073709551616", &w));
  // StrToIntDef returns the given default when the text does not read as an int.
  EXPECT_EQ(StrToIntDef("abc", -1), -1);
  EXPECT_EQ(StrToIntDef("12", -1), 12);
}

}  // namespace
}  // namespace folio
