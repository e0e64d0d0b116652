/*
 * SetUp builds the managers on the base fixture's state and then points the global manager
 * pointers at them; TearDown withdraws those pointers before it destroys the objects. A test
 * chooses its enemy through Foes, puts an input file in place with Write, takes an initialised
 * loader from Loader and reads the outcome from the managers, from Strategy or from Chat. The
 * managers get null for many of their collaborators, so a test has to keep to paths that do not
 * need them.
 */
#pragma once
// The strategy manager and the custom-file loader against the fake game, in a folder of their
// own: an enemy profile whose count and race the test sets, a war strategy that records the
// calls, and the managers whose fields the files write, published as in a match.
#include "ModuleFixture.h"

#include "core/RequestedTypes.h"
#include "military/DefenseManager.h"
#include "military/RepairerManager.h"
#include "military/ScoutManager.h"
#include "military/TransportManager.h"
#include "military/WarManagerStrategy.h"
#include "production/CustomFilesLoader.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

// Both answers are read from public fields at the time of the call, so a test can still change
// them after SetUp has handed this object to the managers.
class ChosenEnemies : public EnemyProfile
{
public:
  using EnemyProfile::EnemyProfile;
  int Count = 1;
  BWAPI::Race Race = BWAPI::Races::Zerg;
  int getEnemyCount() override { return Count; }
  BWAPI::Race getEnemyRace() override { return Race; }
};

class RecordingStrategy : public IWarManagerStrategy
{
public:
  int BionicCalls = 0;
  int MechaCalls = 0;
  std::map<BWAPI::UnitType, bool> Reactions;

  void update() override {}
  void onUnitShow(BWAPI::Unit*) override {}
  // True from the first setToBionic on. A later setToMecha does not reset it, so both modes can
  // answer true at once.
  bool isBionic(bool) override { return BionicCalls > 0; }
  bool isMecha(bool) override { return MechaCalls > 0; }
  bool shouldTrainInfantry(bool) override { return false; }
  bool isBionicArmyReady() override { return true; }
  bool shouldGhostsFight() override { return false; }
  bool hasResourceSurplus() override { return false; }
  void setToBionic() override { ++BionicCalls; }
  void setToMecha() override { ++MechaCalls; }
  void setReactionLevel(BWAPI::UnitType, int) override {}
  void setThreatValue(BWAPI::UnitType, int) override {}
  int getAntiAirStage() override { return 0; }
  void enableReaction(BWAPI::UnitType type, bool on) override { Reactions[type] = on; }
  // A type that was never set counts as enabled. The count is tested first so that operator[] adds
  // no entry for a type that was merely asked about.
  bool isReactionEnabled(BWAPI::UnitType type) override { return Reactions.count(type) == 0 || Reactions[type]; }
};

class StrategyFixture : public AgentFixture
{
protected:
  void SetUp() override
  {
    // Comes first because the constructors below are handed State, Own and Home, which this class
    // does not make itself.
    AgentFixture::SetUp();
    Foes = std::make_unique<ChosenEnemies>(State.get(), Own.get(), Home.get());
    Requested = std::make_unique<RequestedTypes>(State.get(), nullptr, Foes.get(), Own.get(), nullptr, nullptr);
    Transport = std::make_unique<TransportManager>(nullptr, nullptr, nullptr, BWAPI::Positions::None);
    Repairer = std::make_unique<RepairerManager>(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    Scout = std::make_unique<ScoutManager>(nullptr, State.get(), Home.get());
    Defense = std::make_unique<DefenseManager>(nullptr, State.get(), nullptr, Home.get(), Foes.get(), nullptr, nullptr,
                                               nullptr, &Strategy);
    transportManager = Transport.get();
    repairerManager = Repairer.get();
    scoutManager = Scout.get();
    defenseManager = Defense.get();
    // Leaves a test with only the lines traced after set-up.
    TraceLines().clear();
  }

  void TearDown() override
  {
    // The globals are cleared before the resets so that none of them names a destroyed manager.
    // The resets then run in reverse order of creation: Defense and Requested hold Foes, so they
    // go before it, and the base's objects go last.
    transportManager = nullptr;
    repairerManager = nullptr;
    scoutManager = nullptr;
    defenseManager = nullptr;
    Defense.reset();
    Scout.reset();
    Repairer.reset();
    Transport.reset();
    Requested.reset();
    Foes.reset();
    AgentFixture::TearDown();
  }

  // A loader of the test's objects, without a queue unless one is given.
  CustomFilesLoader Loader(BuildOrderManager* queue = nullptr)
  {
    CustomFilesLoader loader(Foes.get(), Requested.get(), queue, &Strategy);
    loader.init();
    return loader;
  }

  // A file under the module's data folder, folders made as needed.
  static void Write(const std::string& relativePath, const std::string& text)
  {
    const std::filesystem::path path = "bwapi-data/AI/bramix_2_26/" + relativePath;
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps line ends exactly as the test wrote them. The temporary stream closes at
    // the end of the statement, so the file is complete before a loader opens it; an existing file
    // is replaced.
    std::ofstream(path, std::ios::binary) << text;
  }

  std::vector<std::string>& Chat() { return World.Game.Chat; }

  RecordingStrategy Strategy;
  std::unique_ptr<ChosenEnemies> Foes;
  std::unique_ptr<RequestedTypes> Requested;
  std::unique_ptr<TransportManager> Transport;
  std::unique_ptr<RepairerManager> Repairer;
  std::unique_ptr<ScoutManager> Scout;
  std::unique_ptr<DefenseManager> Defense;
};
