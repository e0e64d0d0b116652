/*
 * Checks how Format puts the values chained onto Args into the numbered placeholders of a text.
 * The first tests cover the placeholder syntax: order, repetition, braces that stay text, and
 * indexes past the last argument, which throw. The others cover how values of different types
 * read, and the last compares ValueText with what RenderValue writes to a stream. No test needs a
 * fake game or shares state with another.
 */
#include "util/Format.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

using namespace BWAPI;

TEST(Format, FillsPlaceholdersInDecimal)
{
  EXPECT_EQ(Format("Supply at {0} need: {1}, morphing: {2}", Args() << 400 << 3 << 1),
            "Supply at 400 need: 3, morphing: 1");
}

TEST(Format, PlaceholdersInAnyOrderAndRepeated)
{
  const std::string first = "a";
  std::string second = "b";
  EXPECT_EQ(Format("{1}-{0}-{1}", Args() << first << second), "b-a-b");
  // Leading zeros are skipped, so {01} is index 1 and gives 8; empty braces mean index 0 and give
  // 7.
  EXPECT_EQ(Format("{01} {}", Args() << 7 << 8), "8 7");
  EXPECT_EQ(Format("only {0}", Args() << 1 << 2 << 3), "only 1");
}

TEST(Format, MalformedBracesAreText)
{
  // An unclosed {12 stays text and does not throw, though index 12 has no argument. In {{0}} only
  // the inner pair is a placeholder.
  const struct
  {
    const char* text;
    const char* expected;
  } cases[] = {
      {"{a} {0}", "{a} x"},
      {"ends {", "ends {"},
      {"ends {12", "ends {12"},
      {"{{0}}", "{x}"},
      {"} {0} }", "} x }"},
      {"no braces", "no braces"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Format(c.text, Args() << "x"), c.expected) << c.text;
}

TEST(Format, IndexBeyondArgumentsThrows)
{
  const auto expectOutOfRange = [](const std::string& text, const IArgument& arguments) {
    try
    {
      Format(text, arguments);
      ADD_FAILURE() << text << " did not throw";
    }
    catch (const std::runtime_error& error)
    {
      EXPECT_STREQ(error.what(), "Argument out of range") << text;
    }
  };
  expectOutOfRange("{0}", Args());
  expectOutOfRange("{}", Args());
  expectOutOfRange("a {1}", Args() << 5);
  // The number is too large for a 64-bit integer; it must throw, not wrap round to an index that
  // exists.
  expectOutOfRange("{99999999999999999999999}", Args() << 5);
}

TEST(Format, ValueKinds)
{
  const int negative = -12;
  // Above the largest 32-bit int, 2147483647, so going through a signed int would print a negative
  // number.
  const unsigned int big = 4000000000u;
  EXPECT_EQ(Format("{0} {1}", Args() << negative << big), "-12 4000000000");
  EXPECT_EQ(Format("{0},{1}", Args() << true << false), "true,false");
  EXPECT_EQ(Format("{0}", Args() << UnitTypes::Zerg_Drone), "Zerg Drone");
  EXPECT_EQ(Format("{0} {1}", Args() << TilePosition(3, 40) << Position(-1, -1)), "(3,40) (-1,-1)");
  EXPECT_EQ(Format("{0}", Args() << Orders::PlayerGuard), "(PlayerGuard)");
}

TEST(Format, TwelveArguments)
{
  const std::string order = "(Nothing)";
  // {10} and {11} need both digits read: they give x and 9, where index 1 would give 1.
  EXPECT_EQ(Format("{0} {1} {2} {3} {4} {5} {6} {7} {8} {9} {10} {11}",
                   Args() << UnitTypes::Zerg_Hatchery << 1 << 2 << 3 << true << false << true << order
                          << UnitTypes::None << std::string("None") << std::string("x") << 9),
            "Zerg Hatchery 1 2 3 true false true (Nothing) None None x 9");
}

// The values written without a stream read exactly as the stream writes them.
TEST(Format, ValuesReadAsTheStreamWritesThem)
{
  const auto streamed = [](const auto& value) {
    std::ostringstream out;
    out.setf(std::ios::boolalpha);
    RenderValue(out, value);
    return out.str();
  };
  // The lowest int is written as a subtraction because 2147483648 alone does not fit an int and
  // would break the list's single type.
  for (int v : {0, 7, -1, -2147483647 - 1, 2147483647})
    EXPECT_EQ(ValueText(v), streamed(v));
  for (long long v : {-9000000000000000000LL, 9000000000000000000LL})
    EXPECT_EQ(ValueText(v), streamed(v));
  const std::size_t size = 18446744073709551615ull;
  EXPECT_EQ(ValueText(size), streamed(size));
  const char letter = 'a';
  EXPECT_EQ(ValueText(letter), "a");
  EXPECT_EQ(ValueText(true), streamed(true));
  EXPECT_EQ(ValueText(2.5), streamed(2.5));
  for (UnitType type : {UnitTypes::Zerg_Drone, UnitTypes::None, UnitTypes::Unknown})
    EXPECT_EQ(ValueText(type), streamed(type));
  EXPECT_EQ(ValueText(Position(-5, 12)), streamed(Position(-5, 12)));
  EXPECT_EQ(ValueText(TilePosition(-1, -1)), streamed(TilePosition(-1, -1)));
  EXPECT_EQ(ValueText(Orders::MoveToMinerals), streamed(Orders::MoveToMinerals));
}
