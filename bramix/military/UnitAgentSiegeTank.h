#pragma once
// The agent of a Siege Tank in either mode, of any player; it keeps its class and its type when
// the tank changes mode. It sieges on request, near a position and in formation, and decides
// frame by frame when a tank of the army sieges and unsieges. Three maps by tank carry the
// timing between frames.
#include "military/UnitAgent.h"

#include <map>

class IUnitAgentSiegeTank : public virtual IUnitAgent
{
public:
  // The flag set leaves state 0, unset 6; next to a narrow chokepoint nothing unless ignoreChoke.
  // The siege counts from startFrame, or from now for -1.
  virtual bool siege(bool flag, int startFrame, bool ignoreChoke) = 0;
  // True when it ordered a siege.
  virtual bool updateSiege() = 0;
  virtual bool siegeNearPosition(BWAPI::Position target, UnitGroup& siegedTanks, UnitGroup& enemies) = 0;
  virtual void updateUnsiege(int tankPush, bool defensive) = 0;
  virtual bool isSieged() = 0;
  virtual bool isSieging() = 0;
  virtual void siegeInFormation(BWAPI::Position target, int radius, int tankPush) = 0;
};

class UnitAgentSiegeTank : public virtual IUnitAgentSiegeTank, public UnitAgent
{
public:
  // Sets the game state's tank settings and the siege chances for the enemy's race.
  explicit UnitAgentSiegeTank(BWAPI::Unit* unit);

  bool siege(bool flag, int startFrame, bool ignoreChoke) override;
  bool updateSiege() override;
  bool siegeNearPosition(BWAPI::Position target, UnitGroup& siegedTanks, UnitGroup& enemies) override;
  void updateUnsiege(int tankPush, bool defensive) override;
  bool isSieged() override;
  bool isSieging() override;
  void siegeInFormation(BWAPI::Position target, int radius, int tankPush) override;

  void initRaceSettings();

private:
  // The far case of updateSiege: no enemy within 384.
  bool siegeFarFromEnemies(const UnitGroup& targets, const UnitGroup& siegedTanks);
  bool farSiege();
};

// By tank: the frame of a siege in formation (1: held sieged by the defence), the frame the
// current siege counts from, the frame of the last siege near a position. Absent reads 0.
extern std::map<BWAPI::Unit*, int> SiegeFrameMap;
extern std::map<BWAPI::Unit*, int> SiegeStartMap;
extern std::map<BWAPI::Unit*, int> NearSiegeFrameMap;
// Scales the random sieges; 0, so none, until the first tank agent is made.
extern int siegeChanceDivisor;

// A frame of 0 is stored as 1.
void setSiegeFrame(BWAPI::Unit* tank, int frame);
int getSiegeFrame(BWAPI::Unit* tank);
// Center None empties the map; otherwise the tanks farther than the distance are taken out.
void clearSiegeFramesBeyond(int distance, BWAPI::Position center);
