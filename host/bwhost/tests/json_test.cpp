// The JSON writer's bytes: each escape at the edges of the ranges that need one, and the layout
// of nested values.
#include "Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace bwhost;

namespace json_bytes
{
// Each control character is escaped, the printable ones go as they are; a UTF-8 sequence goes
// through only when every byte is in its range, else each byte of it becomes U+FFFD.
TEST(JsonEscape, EscapesExactlyWhatNeedsIt)
{
  struct Case
  {
    std::string bytes;
    std::string written;
  };
  const Case cases[] = {
      {std::string(1, '\0'), "\\u0000"},
      {"\x08\x0c\x1f", "\\u0008\\u000c\\u001f"},
      {" ~", " ~"},
      {"\x7f", "\\u007f"},
      {"\t\r\n\"\\/", "\\t\\r\\n\\\"\\\\/"},
      {"\xc1\xbf", "\\ufffd\\ufffd"},
      {"\xc2\x80", "\xc2\x80"},
      {"\xdf\xbf", "\xdf\xbf"},
      {"\xc2\x7f", "\\ufffd\\u007f"},
      {"\xc2\xc0", "\\ufffd\\ufffd"},
      {"\xc3", "\\ufffd"},
      {"\xe0\xa0\x80", "\xe0\xa0\x80"},
      {"\xe0\x9f\xbf", "\\ufffd\\ufffd\\ufffd"},
      {"\xe1\x80\x80", "\xe1\x80\x80"},
      {"\xe1\x7f\x80", "\\ufffd\\u007f\\ufffd"},
      {"\xe1\xc0\x80", "\\ufffd\\ufffd\\ufffd"},
      {"\xe1\x80\x7f", "\\ufffd\\ufffd\\u007f"},
      {"\xe1\x80\xc0", "\\ufffd\\ufffd\\ufffd"},
      {"\xec\xbf\xbf", "\xec\xbf\xbf"},
      {"\xed\x80\x80", "\xed\x80\x80"},
      {"\xed\xa0\x80", "\\ufffd\\ufffd\\ufffd"},
      {"\xef\xbf\xbf", "\xef\xbf\xbf"},
      {"\xf0\x90\x80\x80", "\xf0\x90\x80\x80"},
      {"\xf0\x8f\xbf\xbf", "\\ufffd\\ufffd\\ufffd\\ufffd"},
      {"\xf1\x80\x80\x80", "\xf1\x80\x80\x80"},
      {"\xf1\x80\x80\x7f", "\\ufffd\\ufffd\\ufffd\\u007f"},
      {"\xf1\x80\x7f\x80", "\\ufffd\\ufffd\\u007f\\ufffd"},
      {"\xf3\xbf\xbf\xbf", "\xf3\xbf\xbf\xbf"},
      {"\xf3\xc0\x80\x80", "\\ufffd\\ufffd\\ufffd\\ufffd"},
      {"\xf4\x80\x80\x80", "\xf4\x80\x80\x80"},
      {"\xf4\x90\x80\x80", "\\ufffd\\ufffd\\ufffd\\ufffd"},
      {"\xf0\x90\x80", "\\ufffd\\ufffd\\ufffd"},
      {"\xf5\x80", "\\ufffd\\ufffd"},
      {"x\xc3\xa9", "x\xc3\xa9"},
  };
  for (const Case& k : cases)
  {
    // The bytes as decimal numbers, for the failure message, because many of them cannot be
    // printed. Reading them as unsigned char keeps c3 at 195 instead of a negative number.
    std::string shown;
    for (unsigned char c : k.bytes)
      shown += std::to_string(c) + " ";
    EXPECT_EQ(jsonEscape(k.bytes), "\"" + k.written + "\"") << shown;
  }
}

TEST(JsonWriter, LaysOutNestedValuesAndNumbers)
{
  JsonWriter j;
  // Keys are escaped like values, and 4294967295 would turn to -1 if it were written as a 32-bit
  // signed number.
  j.beginObject().key("k\"ey").value(-5).key("big").value(static_cast<uint32_t>(4294967295u));
  // This is -(2^53 + 1), which a double cannot hold, so a detour through floating point would
  // change its last digit.
  j.key("long").value(-9007199254740993LL).key("no").value(false);
  // The second argument is the number of decimals. 1e20 is beyond 64-bit integers and must still
  // come out in full, without an exponent; NaN and the infinities become null, as JSON has no
  // number for them.
  j.key("third").value(1.0 / 3, 4).key("whole").value(1e20, 0).key("nan").value(std::nan(""), 2);
  j.key("inf").value(std::numeric_limits<double>::infinity(), 1).key("-inf").value(-std::numeric_limits<double>::infinity(), 1);
  // An empty array stays on one line as [], while one with elements puts each on a line of its
  // own, two spaces deeper.
  j.key("rows").beginArray().beginArray().endArray().beginArray().value(1).value(2).endArray();
  j.beginObject().key("a").null().endObject().endArray();
  j.key("empty").beginArray().endArray().endObject();
  EXPECT_EQ(j.text(),
            "{\n"
            "  \"k\\\"ey\": -5,\n"
            "  \"big\": 4294967295,\n"
            "  \"long\": -9007199254740993,\n"
            "  \"no\": false,\n"
            "  \"third\": 0.3333,\n"
            "  \"whole\": 100000000000000000000,\n"
            "  \"nan\": null,\n"
            "  \"inf\": null,\n"
            "  \"-inf\": null,\n"
            "  \"rows\": [\n"
            "    [],\n"
            "    [\n"
            "      1,\n"
            "      2\n"
            "    ],\n"
            "    {\n"
            "      \"a\": null\n"
            "    }\n"
            "  ],\n"
            "  \"empty\": []\n"
            "}\n");
  // An outermost array ends without a line break, whereas an outermost object, even an empty one,
  // is followed by one.
  JsonWriter list;
  list.beginArray().value("a").endArray();
  EXPECT_EQ(list.text(), "[\n  \"a\"\n]");
  JsonWriter empty;
  empty.beginObject().endObject();
  EXPECT_EQ(empty.text(), "{}\n");
}
}  // namespace json_bytes
