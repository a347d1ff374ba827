/*
 * Tests that FormatDoubleC, FormatFixedC and StrtodC write and read numbers with a decimal point,
 * in C syntax. ExpectFormats and ExpectReads hold the checks, and the tests run them first under
 * the current locale, then again after LC_NUMERIC is switched to a locale that writes a comma.
 * FormatFixedC's result follows snprintf: the full length of the text, even when the buffer is
 * smaller or null.
 */
#include "common/c_number.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

namespace {

// One row of the table: a printf format, the value given to it, and the exact text it must
// produce.
struct FormatCase {
  const char* format;
  double value;
  const char* text;
};

// The texts are those of the C library's printf: exact decimal expansions,
// rounded to the precision asked for.
void ExpectFormats() {
  const FormatCase cases[] = {
      {"%.16f", 0.1, "0.1000000000000000"},
      {"%.16f", 123.4567, "123.4566999999999979"},
      {"%.16f", -2.5, "-2.5000000000000000"},
      {"%.9g", static_cast<double>(0.1f), "0.100000001"},
      {"%.9g", 1e20, "1e+20"},
      {"%.9g", 0.000012345, "1.2345e-05"},
  };
  for (const FormatCase& c : cases) {
    char text[64];
    // The result is the count of characters written, without the terminator, so it must equal the
    // expected text's length.
    EXPECT_EQ(FormatDoubleC(text, sizeof text, c.format, c.value), static_cast<int>(std::string(c.text).size()));
    EXPECT_STREQ(text, c.text) << c.format << " " << c.value;
  }
  char text[64];
  FormatFixedC(text, sizeof text, 3, 1.0005);
  EXPECT_STREQ(text, "1.000");  // 1.0005 lies just below the half
  FormatFixedC(text, sizeof text, 2, 1.5);
  EXPECT_STREQ(text, "1.50");
}

void ExpectReads() {
  char* end = nullptr;
  const char text[] = "  +1.5e3x";
  EXPECT_EQ(StrtodC(text, &end), 1500.0);
  // Leading spaces and the plus sign are consumed: "  +1.5e3" is 8 characters, so end stops on the
  // 'x'.
  EXPECT_EQ(end, text + 8);
  EXPECT_EQ(StrtodC("0.25", nullptr), 0.25);
  EXPECT_EQ(StrtodC("-7", nullptr), -7.0);
  EXPECT_EQ(StrtodC("0x10", nullptr), 16.0);
  const char comma[] = "2,5";
  // A comma is not a decimal point here: "2,5" reads as 2, with end on the comma.
  EXPECT_EQ(StrtodC(comma, &end), 2.0);
  EXPECT_EQ(end, comma + 1);
  const char none[] = "abc";
  // With no number at all, the result is 0 and end stays at the start of the text.
  EXPECT_EQ(StrtodC(none, &end), 0.0);
  EXPECT_EQ(end, none);
}

TEST(CNumber, FormatsWithAPoint) { ExpectFormats(); }

TEST(CNumber, ReadsTheCSyntax) { ExpectReads(); }

TEST(CNumber, TruncatesAsSnprintfDoes) {
  char text[5] = "xxxx";
  // Precision 4 gives "3.2500", 6 characters; the 5-byte buffer keeps 4 of them and the
  // terminator, and the result is still 6.
  EXPECT_EQ(FormatFixedC(text, sizeof text, 4, 3.25), 6);
  EXPECT_STREQ(text, "3.25");
  EXPECT_EQ(FormatFixedC(nullptr, 0, 4, 3.25), 6);
}

// A process whose locale writes a comma still reads and writes a point here,
// and keeps its own locale afterwards.
TEST(CNumber, IgnoresTheProcessLocale) {
  const char* commaLocale = nullptr;
  // Linux and Windows spellings of comma locales; the first one that sets and really writes a
  // comma is used.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "German_Germany.1252", "de-DE"}) {
    if (std::setlocale(LC_NUMERIC, name) != nullptr && std::string(std::localeconv()->decimal_point) == ",") {
      commaLocale = name;
      break;
    }
  }
  if (commaLocale == nullptr) {
    // A name may have set successfully yet written a point, so the locale is put back before
    // skipping.
    std::setlocale(LC_NUMERIC, "C");
    GTEST_SKIP() << "no locale with a decimal comma on this system";
  }
  ExpectFormats();
  ExpectReads();
  EXPECT_EQ(std::string(std::localeconv()->decimal_point), ",");
  std::setlocale(LC_NUMERIC, "C");
}

}  // namespace
