// Unit groups: the numbered filters, set union and the group attack order.
#include "units/UnitGroup.h"

#include "FakeUnit.h"

#include <gtest/gtest.h>

#include <deque>

using namespace BWAPI;

namespace
{
// The group holds bare pointers into the deque beside it, so units and group have to live equally
// long, as members of one fixture do.
class UnitGroupTest : public ::testing::Test
{
protected:
  FakeUnit& add(UnitType type)
  {
    units.emplace_back(type);
    group.insert(&units.back());
    return units.back();
  }

  // A deque keeps references to its elements valid when it grows at the end. With a vector, a
  // later add could move the units and leave the group's pointers and the returned references
  // dangling.
  std::deque<FakeUnit> units;
  UnitGroup group;
};

TEST_F(UnitGroupTest, FilterNumbersPickTheirTest)
{
  FakeUnit& building = add(UnitTypes::Terran_Barracks);
  building.Completed = false;
  FakeUnit& tank = add(UnitTypes::Terran_Siege_Tank_Tank_Mode);
  FakeUnit& sieged = add(UnitTypes::Terran_Siege_Tank_Siege_Mode);
  FakeUnit& field = add(UnitTypes::Resource_Mineral_Field);
  FakeUnit& field2 = add(UnitTypes::Resource_Mineral_Field_Type_2);
  FakeUnit& field3 = add(UnitTypes::Resource_Mineral_Field_Type_3);
  FakeUnit& lifted = add(UnitTypes::Terran_Command_Center);
  lifted.Lifted = true;
  // Fails both filter 1 and filter 47, so it is the one unit kept by -1 and the one missing from
  // the row for 47.
  FakeUnit& gone = add(UnitTypes::Unknown);
  gone.Exists = false;
  gone.Visible = false;

  // Each row gives a filter number and exactly the units it keeps. Numbers 0 and 258 lie outside
  // the tables and keep none, -13 negates isCompleted, and 238 matches one mineral field type
  // where 77, a type property, keeps all three.
  const struct
  {
    int filter;
    std::set<Unit*> kept;
  } rows[] = {
      {-13, {&building}},
      {0, {}},
      {258, {}},
      {85, {&tank, &sieged}},
      {238, {&field}},
      {-1, {&gone}},
      {26, {&lifted}},
      {47, {&building, &tank, &sieged, &field, &field2, &field3, &lifted}},
      {61, {&lifted}},
      {77, {&field, &field2, &field3}},
      {111, {&building}},
      {113, {&lifted}},
      {257, {&gone}},
  };
  for (const auto& row : rows)
  {
    const UnitGroup kept = group(row.filter);
    EXPECT_EQ(std::set<Unit*>(kept.begin(), kept.end()), row.kept) << "filter " << row.filter;
    // The kept and the excluded units must add up to the whole group, also for 0 and 258, where
    // exclude keeps everyone.
    EXPECT_EQ(group.exclude(row.filter).size() + kept.size(), group.size()) << "filter " << row.filter;
  }
}

TEST_F(UnitGroupTest, PlusItselfIsItselfAndPlusAnotherTheUnion)
{
  add(UnitTypes::Terran_Marine);
  add(UnitTypes::Terran_SCV);
  EXPECT_EQ(group + group, group);
  FakeUnit other(UnitTypes::Terran_Medic);
  UnitGroup single;
  single.insert(&other);
  EXPECT_EQ((group + single).size(), 3u);
}

TEST_F(UnitGroupTest, AttackCommandsEveryUnitAndIsFalseWhenOneRefuses)
{
  add(UnitTypes::Terran_Marine);
  add(UnitTypes::Terran_Marine);
  add(UnitTypes::Terran_Marine);
  // The second unit in the group's own (address) order refuses.
  auto second = std::next(group.begin());
  static_cast<FakeUnit*>(*second)->Accepts = false;
  EXPECT_FALSE(group.attack(Position(100, 200)));
  // Every unit must hold exactly one command, including the one after the refusal: a refusal turns
  // the result false but does not end the loop.
  for (Unit* unit : group)
  {
    const auto& commands = static_cast<FakeUnit*>(unit)->commands;
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].getType(), UnitCommandTypes::Attack_Move);
    EXPECT_EQ(commands[0].getTargetPosition(), Position(100, 200));
  }
  static_cast<FakeUnit*>(*second)->Accepts = true;
  EXPECT_TRUE(group.attack(&units.front()));
}

TEST_F(UnitGroupTest, WithoutAddonAndWithoutCargo)
{
  FakeUnit& factory = add(UnitTypes::Terran_Factory);
  FakeUnit& bare = add(UnitTypes::Terran_Factory);
  // The shop is linked to the factory but is not inserted in the group, so it cannot turn up in
  // the results.
  FakeUnit shop(UnitTypes::Terran_Machine_Shop);
  factory.Addon = &shop;
  EXPECT_EQ(group.withoutAddon(), UnitGroup(std::set<Unit*>{&bare}));
  EXPECT_EQ(group.withoutCargo().size(), 2u);
}
} // namespace

#include "units/UnitGroupManager.h"

namespace
{
// Losing existence does not remove a unit from allUnits; only the evade event does. Callers who
// want living units therefore have to apply filter 1. After destroy, allUnits can still be called
// and is empty.
TEST(UnitGroupManager, ADestroyedUnitThatWasNotEvadedStaysKnownAndFailsFilterOne)
{
  bwtest::StubGame game;
  Broodwar = &game;
  UnitGroupManager* manager = UnitGroupManager::create();
  EXPECT_EQ(UnitGroupManager::create(), manager);
  FakeUnit marine(UnitTypes::Terran_Marine);
  manager->onUnitDiscover(&marine);
  marine.Exists = false;
  EXPECT_EQ(allUnits().count(&marine), 1u);
  EXPECT_TRUE(allUnits()(1).empty());
  manager->onUnitEvade(&marine);
  EXPECT_TRUE(allUnits().empty());
  UnitGroupManager::destroy();
  EXPECT_TRUE(allUnits().empty());
  // The stub game is local to this test, so the global pointer must not outlive it.
  Broodwar = nullptr;
}
} // namespace
