// The parts of the game interfaces that live in the headers: the unit commands' encoding, the
// formatted text calls, the position forms of the map queries and the AIModule slot order.
#include "support/StubGame.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>

namespace
{
using namespace BWAPI;
using bwtest::StubGame;
using bwtest::StubUnit;

// Table-driven: each row makes one call on the unit, and the command that the stub recorded must
// equal the row's expected one.
TEST(UnitCommands, EachCommandReachesIssueCommandEncoded)
{
  StubUnit unit;
  StubUnit other;
  Unit* const u = &unit;
  Unit* const t = &other;
  // The two coordinates differ in both positions, so a command that swapped x and y would fail.
  const Position p(100, 200);
  const TilePosition tile(7, 9);
  namespace C = UnitCommandTypes;
  struct Case
  {
    const char* name;
    // Taking Unit& makes the calls go through the interface, so its own overloads are the ones
    // tested, not any that StubUnit might declare.
    std::function<bool(Unit&)> call;
    // Written in the order unit, type, target, x, y, extra. The extra field has several uses: a
    // queue flag of 0 or 1, a unit, tech or upgrade type, or a training slot. Which one applies
    // depends on the command type. Tile commands such as build store the tile itself, 7 and 9, not
    // pixels.
    UnitCommand expected;
  };
  const Case cases[] = {
      {"attack position", [&](Unit& x) { return x.attack(p); }, {u, C::Attack_Move, nullptr, 100, 200, 0}},
      {"attack unit queued", [&](Unit& x) { return x.attack(t, true); }, {u, C::Attack_Unit, t, 0, 0, 1}},
      {"build", [&](Unit& x) { return x.build(tile, UnitTypes::Zerg_Spawning_Pool); },
       {u, C::Build, nullptr, 7, 9, UnitTypes::Zerg_Spawning_Pool}},
      {"buildAddon", [&](Unit& x) { return x.buildAddon(UnitTypes::Terran_Machine_Shop); },
       {u, C::Build_Addon, nullptr, 0, 0, UnitTypes::Terran_Machine_Shop}},
      {"train", [&](Unit& x) { return x.train(UnitTypes::Terran_Marine); },
       {u, C::Train, nullptr, 0, 0, UnitTypes::Terran_Marine}},
      {"morph", [&](Unit& x) { return x.morph(UnitTypes::Zerg_Lurker); },
       {u, C::Morph, nullptr, 0, 0, UnitTypes::Zerg_Lurker}},
      {"research", [&](Unit& x) { return x.research(TechTypes::Stim_Packs); },
       {u, C::Research, nullptr, 0, 0, TechTypes::Stim_Packs}},
      {"upgrade", [&](Unit& x) { return x.upgrade(UpgradeTypes::U_238_Shells); },
       {u, C::Upgrade, nullptr, 0, 0, UpgradeTypes::U_238_Shells}},
      {"rally position", [&](Unit& x) { return x.setRallyPoint(p); }, {u, C::Set_Rally_Position, nullptr, 100, 200, 0}},
      {"rally unit", [&](Unit& x) { return x.setRallyPoint(t); }, {u, C::Set_Rally_Unit, t, 0, 0, 0}},
      {"move queued", [&](Unit& x) { return x.move(p, true); }, {u, C::Move, nullptr, 100, 200, 1}},
      {"patrol", [&](Unit& x) { return x.patrol(p); }, {u, C::Patrol, nullptr, 100, 200, 0}},
      {"holdPosition", [&](Unit& x) { return x.holdPosition(); }, {u, C::Hold_Position, nullptr, 0, 0, 0}},
      {"stop", [&](Unit& x) { return x.stop(); }, {u, C::Stop, nullptr, 0, 0, 0}},
      {"follow", [&](Unit& x) { return x.follow(t); }, {u, C::Follow, t, 0, 0, 0}},
      {"gather", [&](Unit& x) { return x.gather(t); }, {u, C::Gather, t, 0, 0, 0}},
      {"returnCargo", [&](Unit& x) { return x.returnCargo(); }, {u, C::Return_Cargo, nullptr, 0, 0, 0}},
      {"repair", [&](Unit& x) { return x.repair(t); }, {u, C::Repair, t, 0, 0, 0}},
      {"burrow", [&](Unit& x) { return x.burrow(); }, {u, C::Burrow, nullptr, 0, 0, 0}},
      {"unburrow", [&](Unit& x) { return x.unburrow(); }, {u, C::Unburrow, nullptr, 0, 0, 0}},
      {"cloak", [&](Unit& x) { return x.cloak(); }, {u, C::Cloak, nullptr, 0, 0, 0}},
      {"decloak", [&](Unit& x) { return x.decloak(); }, {u, C::Decloak, nullptr, 0, 0, 0}},
      {"siege", [&](Unit& x) { return x.siege(); }, {u, C::Siege, nullptr, 0, 0, 0}},
      {"unsiege", [&](Unit& x) { return x.unsiege(); }, {u, C::Unsiege, nullptr, 0, 0, 0}},
      {"lift", [&](Unit& x) { return x.lift(); }, {u, C::Lift, nullptr, 0, 0, 0}},
      {"land", [&](Unit& x) { return x.land(tile); }, {u, C::Land, nullptr, 7, 9, 0}},
      {"load", [&](Unit& x) { return x.load(t); }, {u, C::Load, t, 0, 0, 0}},
      {"unload", [&](Unit& x) { return x.unload(t); }, {u, C::Unload, t, 0, 0, 0}},
      {"unloadAll", [&](Unit& x) { return x.unloadAll(); }, {u, C::Unload_All, nullptr, 0, 0, 0}},
      {"unloadAll position", [&](Unit& x) { return x.unloadAll(p); },
       {u, C::Unload_All_Position, nullptr, 100, 200, 0}},
      {"rightClick position", [&](Unit& x) { return x.rightClick(p); },
       {u, C::Right_Click_Position, nullptr, 100, 200, 0}},
      {"rightClick unit", [&](Unit& x) { return x.rightClick(t); }, {u, C::Right_Click_Unit, t, 0, 0, 0}},
      {"haltConstruction", [&](Unit& x) { return x.haltConstruction(); },
       {u, C::Halt_Construction, nullptr, 0, 0, 0}},
      {"cancelConstruction", [&](Unit& x) { return x.cancelConstruction(); },
       {u, C::Cancel_Construction, nullptr, 0, 0, 0}},
      {"cancelAddon", [&](Unit& x) { return x.cancelAddon(); }, {u, C::Cancel_Addon, nullptr, 0, 0, 0}},
      {"cancelTrain last", [&](Unit& x) { return x.cancelTrain(); }, {u, C::Cancel_Train, nullptr, 0, 0, 0}},
      {"cancelTrain slot", [&](Unit& x) { return x.cancelTrain(1); }, {u, C::Cancel_Train_Slot, nullptr, 0, 0, 1}},
      {"cancelMorph", [&](Unit& x) { return x.cancelMorph(); }, {u, C::Cancel_Morph, nullptr, 0, 0, 0}},
      {"cancelResearch", [&](Unit& x) { return x.cancelResearch(); }, {u, C::Cancel_Research, nullptr, 0, 0, 0}},
      {"cancelUpgrade", [&](Unit& x) { return x.cancelUpgrade(); }, {u, C::Cancel_Upgrade, nullptr, 0, 0, 0}},
      {"useTech", [&](Unit& x) { return x.useTech(TechTypes::Stim_Packs); },
       {u, C::Use_Tech, nullptr, 0, 0, TechTypes::Stim_Packs}},
      {"useTech position", [&](Unit& x) { return x.useTech(TechTypes::Scanner_Sweep, p); },
       {u, C::Use_Tech_Position, nullptr, 100, 200, TechTypes::Scanner_Sweep}},
      {"useTech unit", [&](Unit& x) { return x.useTech(TechTypes::Yamato_Gun, t); },
       {u, C::Use_Tech_Unit, t, 0, 0, TechTypes::Yamato_Gun}},
      {"placeCOP", [&](Unit& x) { return x.placeCOP(tile); }, {u, C::Place_COP, nullptr, 7, 9, 0}},
  };
  // The loop shares one unit, so the row's name in each message is the only sign of which call
  // failed.
  for (const Case& c : cases)
  {
    // Drops the previous row's command; without this the size check would fail from the second row
    // on.
    unit.commands.clear();
    EXPECT_TRUE(c.call(unit)) << c.name;
    // An assertion, because commands[0] is read next and must exist. If it fails, the whole test
    // ends and the remaining rows are not tried.
    ASSERT_EQ(unit.commands.size(), 1u) << c.name;
    // Compares whole commands, so a stray value in a field the call does not use fails as well;
    // the message then spells out the fields.
    EXPECT_TRUE(unit.commands[0] == c.expected)
        << c.name << ": got " << unit.commands[0].getType().getName() << " target "
        << unit.commands[0].target << " (" << unit.commands[0].x << "," << unit.commands[0].y
        << ") extra " << unit.commands[0].extra;
  }
}

// The reverse of the test above: commands come straight from the static factories, without being
// issued, and are read back through the accessors.
TEST(UnitCommands, AccessorsDecodeTheFields)
{
  StubUnit unit;
  const UnitCommand build = UnitCommand::build(&unit, TilePosition(3, 4), UnitTypes::Zerg_Hatchery);
  EXPECT_EQ(build.getUnit(), &unit);
  EXPECT_EQ(build.getTargetTilePosition(), TilePosition(3, 4));
  EXPECT_EQ(build.getUnitType(), UnitTypes::Zerg_Hatchery);
  // The extra field holds the hatchery's type here, so isQueued has to look at the command type
  // before it trusts a nonzero value.
  EXPECT_FALSE(build.isQueued());

  // The last argument is the queue flag, which a move does keep in the extra field.
  const UnitCommand move = UnitCommand::move(&unit, Position(5, 6), true);
  EXPECT_EQ(move.getTargetPosition(), Position(5, 6));
  EXPECT_TRUE(move.isQueued());

  EXPECT_EQ(UnitCommand::research(&unit, TechTypes::Lurker_Aspect).getTechType(), TechTypes::Lurker_Aspect);
  EXPECT_EQ(UnitCommand::upgrade(&unit, UpgradeTypes::Zerg_Carapace).getUpgradeType(),
            UpgradeTypes::Zerg_Carapace);
  // With no slot given the answer is -2, which cannot be confused with slot 0 in the next check.
  EXPECT_EQ(UnitCommand::cancelTrain(&unit).getSlot(), -2);
  EXPECT_EQ(UnitCommand::cancelTrain(&unit, 0).getSlot(), 0);
  // A slot or a type in the extra field is not a queue flag.
  EXPECT_FALSE(UnitCommand::cancelTrain(&unit, 3).isQueued());
  // Terran_Ghost has id 1, the same value as a set queue flag, so the number alone could not tell
  // the two apart.
  EXPECT_FALSE(UnitCommand::train(&unit, UnitTypes::Terran_Ghost).isQueued());
  EXPECT_EQ(UnitCommand().getType(), UnitCommandTypes::None);
}

// Each printf-style call must format its arguments first and then pass the finished text to the
// matching hook, where the stub records it.
TEST(GameText, FormatsIntoTheRightHook)
{
  StubGame game;
  // Calling through the base reference reaches the formatting functions in the interface even if
  // StubGame has members of the same name, which would hide them.
  Game& g = game;
  g.printf("Ostrevan %s, frame %d", "alive", 12);
  // The text travels as an argument, not as the format. Had the finished string been formatted a
  // second time, its trailing percent sign would be taken as the start of a conversion.
  g.sendText("%s", "gl & hf 100%");
  g.sendTextEx(true, ":d %d %d", 640, 480);
  g.sendTextEx(false, "all");
  g.drawTextMap(1, 2, "map %d", 1);
  g.drawTextScreen(3, 4, "screen");
  g.drawTextMouse(5, 6, "mouse");
  g.drawText(CoordinateType::Map, 7, 8, "%c", 'x');

  EXPECT_EQ(game.printed, std::vector<std::string>{"Ostrevan alive, frame 12"});
  // The three entries are in call order: sendText, which must not go to allies, then sendTextEx
  // with true and with false.
  ASSERT_EQ(game.chat.size(), 3u);
  EXPECT_FALSE(game.chat[0].toAllies);
  EXPECT_EQ(game.chat[0].text, "gl & hf 100%");  // a "%" inside an argument stays as it is
  EXPECT_TRUE(game.chat[1].toAllies);
  EXPECT_EQ(game.chat[1].text, ":d 640 480");
  EXPECT_FALSE(game.chat[2].toAllies);
  ASSERT_EQ(game.drawn.size(), 4u);
  // The first three types are implied by the name of the call; the last was passed to drawText
  // explicitly.
  const int expectedTypes[] = {CoordinateType::Map, CoordinateType::Screen, CoordinateType::Mouse,
                               CoordinateType::Map};
  const char* expectedTexts[] = {"map 1", "screen", "mouse", "x"};
  for (int i = 0; i < 4; ++i)
  {
    EXPECT_EQ(game.drawn[i].ctype, expectedTypes[i]) << i;
    // The calls used the coordinates 1,2 then 3,4 then 5,6 then 7,8, so entry i has x = 2i + 1 and
    // y = 2i + 2. The mouse text, at i = 2, is expected at 5,6.
    EXPECT_EQ(game.drawn[i].x, 2 * i + 1) << i;
    EXPECT_EQ(game.drawn[i].y, 2 * i + 2) << i;
    EXPECT_EQ(game.drawn[i].text, expectedTexts[i]) << i;
  }
}

// Text that does not fit must be shortened, without overrunning the buffer and without being
// dropped.
TEST(GameText, LongTextIsCutAtTheBuffer)
{
  StubGame game;
  const std::string longText(3 * Game::TextBufferSize, 'a');
  game.printf("%s", longText.c_str());
  // Two arguments make this six buffers long, so the limit must hold for the formatted result and
  // not just for one argument.
  game.sendTextEx(true, "%s%s", longText.c_str(), longText.c_str());
  ASSERT_EQ(game.printed.size(), 1u);
  // One character fewer than the buffer size, since the last byte holds the terminating zero.
  EXPECT_EQ(game.printed[0], std::string(Game::TextBufferSize - 1, 'a'));
  ASSERT_EQ(game.chat.size(), 1u);
  EXPECT_EQ(game.chat[0].text.size(), static_cast<std::size_t>(Game::TextBufferSize - 1));
}

// The TilePosition overload has to unpack its argument and ask the form that takes x and y; the
// stub notes each pair it is asked about.
TEST(GameQueries, PositionFormsAskTheTileForm)
{
  StubGame game;
  Game& g = game;
  EXPECT_TRUE(g.isVisible(TilePosition(3, 4)));
  // A marker is not rejected on the way: it reaches the hook with its own coordinates, as the
  // second recorded query confirms.
  EXPECT_FALSE(g.isVisible(TilePositions::None));
  ASSERT_EQ(game.visibleQueries.size(), 2u);
  EXPECT_EQ(game.visibleQueries[0], std::make_pair(3, 4));
  EXPECT_EQ(game.visibleQueries[1], std::make_pair(TilePositions::None.x(), TilePositions::None.y()));
}

// The byte offset of a virtual member function in its vtable (Itanium C++ ABI: the pointer
// holds 1 + offset).
template <class F>
std::ptrdiff_t vtableOffset(F function)
{
  // Such a pointer is two words: the function part and an adjustment to this. A compiler with
  // another layout fails here instead of yielding meaningless offsets.
  static_assert(sizeof function == 2 * sizeof(std::ptrdiff_t), "Itanium member pointer");
  std::ptrdiff_t words[2];
  // A member pointer cannot be cast to an integer, so its bytes are copied out.
  std::memcpy(words, &function, sizeof words);
  // Takes off the 1 that marks a virtual function: with 8-byte pointers, a stored 17 means offset
  // 16, the third entry.
  return words[0] - 1;
}

// A compiled module and its host agree on callbacks only by their place in the vtable. Inserting
// or reordering a virtual function in AIModule would make one side call the wrong entry, and this
// test catches that.
TEST(AIModuleSlots, CallbacksFollowTheDestructorInTheFixedOrder)
{
  // Listed in the required slot order, which need not be a logical one: onUnitComplete and
  // onPlayerDropped come last. With 8-byte pointers onStart is expected at 2 * 8 = 16 and
  // onPlayerDropped at 19 * 8 = 152.
  const std::ptrdiff_t offsets[] = {
      vtableOffset(&AIModule::onStart),        vtableOffset(&AIModule::onEnd),
      vtableOffset(&AIModule::onFrame),        vtableOffset(&AIModule::onSendText),
      vtableOffset(&AIModule::onReceiveText),  vtableOffset(&AIModule::onPlayerLeft),
      vtableOffset(&AIModule::onNukeDetect),   vtableOffset(&AIModule::onUnitDiscover),
      vtableOffset(&AIModule::onUnitEvade),    vtableOffset(&AIModule::onUnitShow),
      vtableOffset(&AIModule::onUnitHide),     vtableOffset(&AIModule::onUnitCreate),
      vtableOffset(&AIModule::onUnitDestroy),  vtableOffset(&AIModule::onUnitMorph),
      vtableOffset(&AIModule::onUnitRenegade), vtableOffset(&AIModule::onSaveGame),
      vtableOffset(&AIModule::onUnitComplete), vtableOffset(&AIModule::onPlayerDropped),
  };
  // The destructor takes the first two entries (complete and deleting destructor).
  for (std::size_t slot = 0; slot < std::size(offsets); ++slot)
    EXPECT_EQ(offsets[slot], static_cast<std::ptrdiff_t>((slot + 2) * sizeof(void*))) << slot + 1;
}
}
