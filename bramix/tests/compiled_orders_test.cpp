// The compiled-in openings, every entry of each: a changed count, priority, setting or gate
// changes the whole match from that row on, and no short scene reaches most rows.
#include "production/BuildOrders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace BWAPI;

namespace
{
// A type's constant name ("Terran_Siege_Tank_Tank_Mode", "U_238_Shells").
std::string constantName(const std::string& name)
{
  // Both blanks and hyphens become underscores, which makes a type a single word in a listing
  // line.
  std::string constant = name;
  std::replace_if(constant.begin(), constant.end(), [](char c) { return c == ' ' || c == '-'; }, '_');
  return constant;
}

// A pointer to member carries no name at run time, so the name is found by comparing the field
// with each table entry. The texts are those of the listing, which differ from the members in two
// places: expansionFrame is written expandFrame, and expansionPriority is written expandPriority.
std::string settingName(int GameState::*field)
{
  const std::pair<int GameState::*, const char*> names[] = {
      {&GameState::attackOuterCheckpointTranslation, "attackOuterCheckpointTranslation"},
      {&GameState::armyStrengthL1, "armyStrengthL1"},
      {&GameState::armyStrengthL2Prepare, "armyStrengthL2Prepare"},
      {&GameState::armyStrengthL3Prepare, "armyStrengthL3Prepare"},
      {&GameState::armyStrengthL2Attack, "armyStrengthL2Attack"},
      {&GameState::armyStrengthL3Attack, "armyStrengthL3Attack"},
      {&GameState::armyStrengthL3AllIn, "armyStrengthL3AllIn"},
      {&GameState::aggressiveBunkers, "aggressiveBunkers"},
      {&GameState::tankPush, "tankPush"},
      {&GameState::goNuclear, "goNuclear"},
      {&GameState::rush, "rush"},
      {&GameState::postRushMarines, "postRushMarines"},
      {&GameState::chokeSCVs, "chokeSCVs"},
      {&GameState::buildTerranWall, "buildTerranWall"},
      {&GameState::buildLooseTerranWall, "buildLooseTerranWall"},
      {&GameState::useScoutBarracks, "useScoutBarracks"},
      {&GameState::useScoutEngBay, "useScoutEngBay"},
      {&GameState::useScoutBuildingEarly, "useScoutBuildingEarly"},
      {&GameState::autoMaintainWorkerCountStartTime, "autoMaintainWorkerCountStartTime"},
      {&GameState::expansionFrame, "expandFrame"},
      {&GameState::expansionPriority, "expandPriority"}};
  for (const auto& [known, name] : names)
    if (known == field)
      return name;
  // A field missing from the table still yields a line, so a newly set field shows up as a
  // difference instead of passing unseen.
  return "(a field no opening should set)";
}

// Flattens an opening into lines in a fixed order: title, strategy, settings, gates, rows. Gates
// and rows keep their own order, so swapping two of them counts as a change.
std::vector<std::string> listed(const BuildOrder& order)
{
  std::vector<std::string> lines;
  lines.push_back(std::string("title ") + (order.title != nullptr ? order.title : "-"));
  // The enum's value is the index, so the texts must stand in the order of the enumerators. The
  // same holds for the families and kinds arrays below.
  const char* styles[] = {"-", "setToBionic", "setToMecha"};
  lines.push_back(std::string("strategy ") + styles[static_cast<int>(order.style)]);
  std::vector<std::string> settings;
  for (const auto& [field, value] : order.settings)
    settings.push_back("setting " + settingName(field) + " " + std::to_string(value));
  // A negative value means the opening leaves this one alone, and then no line is written. Zero is
  // a real value and is listed.
  if (order.performUnitsDropTime >= 0)
    settings.push_back("setting performUnitsDropTime " + std::to_string(order.performUnitsDropTime));
  if (order.unitsDropEarly >= 0)
    settings.push_back("setting unitsDropEarly " + std::to_string(order.unitsDropEarly));
  // Sorting by text makes the order in which an opening lists its settings irrelevant. A setting
  // given twice still gives two lines.
  std::sort(settings.begin(), settings.end());
  lines.insert(lines.end(), settings.begin(), settings.end());
  for (const OrderGate& gate : order.gates)
  {
    const char* families[] = {"first-unit", "unit", "tech", "upgrade"};
    // Both unit families fall through to the unit's name. Only tech and upgrade gates take theirs
    // from another field.
    const std::string type = gate.family == GateFamily::Tech      ? gate.tech.getName()
                             : gate.family == GateFamily::Upgrade ? gate.upgrade.getName()
                                                                  : gate.unit.getName();
    std::ostringstream line;
    line << "gate " << families[static_cast<int>(gate.family)] << " " << constantName(type) << " " << gate.minerals
         << " " << gate.gas << " " << gate.army;
    lines.push_back(line.str());
  }
  for (const OrderRow& row : order.rows)
  {
    const char* kinds[] = {"build", "buildAdditional", "buildAtPriorityOnly", "research", "upgrade"};
    const std::string type = row.kind == RowKind::Research  ? row.tech.getName()
                             : row.kind == RowKind::Upgrade ? row.upgrade.getName()
                                                            : row.unit.getName();
    std::ostringstream line;
    // A research row has no count and prints a dash, which keeps the number of columns equal. A
    // tech row of priority 50 reads "row research - Tank_Siege_Mode 50".
    line << "row " << kinds[static_cast<int>(row.kind)] << " "
         << (row.kind == RowKind::Research ? std::string("-") : std::to_string(row.count)) << " "
         << constantName(type) << " " << row.priority;
    lines.push_back(line.str());
  }
  return lines;
}

// The listing file's openings by name, each a list of lines.
std::map<std::string, std::vector<std::string>> expectedOrders()
{
  std::map<std::string, std::vector<std::string>> orders;
  // If the file does not open, the loop reads nothing and the map stays empty. The size check in
  // the test then fails and prints the path.
  std::ifstream file(BRAMIX_COMPILED_ORDERS);
  // Points into the map at the list being filled. Later insertions into a std::map do not move its
  // elements, so the pointer stays good.
  std::vector<std::string>* current = nullptr;
  for (std::string line; std::getline(file, line);)
  {
    if (line.empty() || line[0] == '#')
      continue;
    // The header "== TvP2" gives the key "TvP2" by dropping three characters. Lines ahead of the
    // first header belong to no opening and are dropped.
    if (line.rfind("== ", 0) == 0)
      current = &orders[line.substr(3)];
    else if (current != nullptr)
      current->push_back(line);
  }
  return orders;
}

TEST(BramixCompiledOrders, EveryEntryOfEachOpeningIsAsListed)
{
  const std::pair<const char*, BuildOrder (*)()> openings[] = {
      {"TvP2", orderTvP2}, {"TvP3", orderTvP3}, {"TvP4", orderTvP4}, {"TvT1", orderTvT1},
      {"TvT2", orderTvT2}, {"TvT3", orderTvT3}, {"TvZ1", orderTvZ1}, {"TvZ3", orderTvZ3},
      {"TvZ4", orderTvZ4}, {"TvZ5", orderTvZ5}, {"TvMany", orderTvMany}, {"TvUnknown1", orderTvUnknown1}};
  const std::map<std::string, std::vector<std::string>> expected = expectedOrders();
  // Twelve listed openings, together with the lookup of each of the twelve names below, means the
  // listing holds no opening that goes unchecked.
  ASSERT_EQ(expected.size(), 12u) << BRAMIX_COMPILED_ORDERS;
  for (const auto& [name, make] : openings)
  {
    ASSERT_EQ(expected.count(name), 1u) << name;
    const std::vector<std::string>& want = expected.at(name);
    const std::vector<std::string> got = listed(make());
    // A few differences tell; a line left out would shift all after it.
    int differences = 0;
    for (std::size_t i = 0; i < std::max(want.size(), got.size()) && differences < 5; ++i)
    {
      const std::string wanted = i < want.size() ? want[i] : "(nothing)";
      const std::string found = i < got.size() ? got[i] : "(nothing)";
      if (wanted != found)
      {
        ADD_FAILURE() << name << ", line " << i + 1 << ": wanted \"" << wanted << "\", found \"" << found << "\"";
        ++differences;
      }
    }
  }
}
}  // namespace
