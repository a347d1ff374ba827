#include "common/message_names.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>

TEST(MessageName, NamesKnownMessages) {
  struct Case {
    unsigned int number;
    const char* name;
  };
  const Case cases[] = {
    { 0x0000, "WM_NULL" },    { 0x0001, "WM_CREATE" },     { 0x0002, "WM_DESTROY" },
    { 0x0005, "WM_SIZE" },    { 0x000F, "WM_PAINT" },      { 0x0010, "WM_CLOSE" },
    { 0x0012, "WM_QUIT" },    { 0x0100, "WM_KEYDOWN" },    { 0x0200, "WM_MOUSEMOVE" },
    { 0x0400, "WM_USER" },    { 0x8000, "WM_APP" },
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(c.name, MessageName(c.number)) << "number " << c.number;
  }
}

TEST(MessageName, FormatsNumbersWithoutName) {
  struct Case {
    unsigned int number;
    const char* text;
  };
  const Case cases[] = {
    { 0x0004, "unknown (4)" },            // a gap between named numbers
    { 0x8001, "unknown (32769)" },        // just past the last name
    { UINT_MAX, "unknown (4294967295)" }, // never printed as a negative number
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(c.text, MessageName(c.number));
  }
}

// Every number from WM_NULL to WM_APP is looked up, so a name the lookup cannot
// find (say, because the table fell out of order) shows up as a short count, and
// a name listed under two numbers as a short set.
TEST(MessageName, EveryTableEntryIsFoundOnceByNumber) {
  int named = 0;
  std::set<std::string> names;
  for (unsigned int number = 0; number <= 0x8000; ++number) {
    std::string name = MessageName(number);
    if (name.compare(0, 3, "WM_") == 0) {
      ++named;
      names.insert(name);
    } else {
      EXPECT_EQ("unknown (" + std::to_string(number) + ")", name);
    }
  }
  EXPECT_EQ(194, named);
  EXPECT_EQ(194u, names.size());
}
