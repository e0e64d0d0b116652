#pragma once
// How the army plays (bionic infantry or mecha vehicles), whether it is ready or has resources
// to spare, and the per-enemy-type bookkeeping of the reactions to the enemy's mix. The answers
// with random terms are kept for the frame, so every manager sees one answer per frame.
#include "core/Declarations.h"
#include <BWAPI.h>

#include <map>

class IWarManagerStrategy
{
public:
  virtual ~IWarManagerStrategy() = default;
  virtual void update() = 0;
  virtual void onUnitShow(BWAPI::Unit* unit) = 0;
  // With randomize the random terms may veto; the first answer of a frame holds for the frame.
  virtual bool isBionic(bool randomize) = 0;
  virtual bool isMecha(bool randomize) = 0;
  virtual bool shouldTrainInfantry(bool randomize) = 0;
  virtual bool isBionicArmyReady() = 0;
  // Whether Ghosts fight (and count as combat units).
  virtual bool shouldGhostsFight() = 0;
  virtual bool hasResourceSurplus() = 0;
  // Neither switch is ever turned off again.
  virtual void setToBionic() = 0;
  virtual void setToMecha() = 0;
  virtual void setReactionLevel(BWAPI::UnitType type, int level) = 0;
  virtual void setThreatValue(BWAPI::UnitType type, int value) = 0;
  virtual int getAntiAirStage() = 0;
  virtual void enableReaction(BWAPI::UnitType type, bool on) = 0;
  virtual bool isReactionEnabled(BWAPI::UnitType type) = 0;
};

class WarManagerStrategy : public virtual IWarManagerStrategy
{
public:
  // Reactions on for Marines, Zealots, Zerglings, Lurkers and Defilers.
  WarManagerStrategy(GameState* gameState, IPlayerProfileResources* playerProfileResources, IEnemyProfile* enemyProfile,
                     IPlayerProfileExt* playerProfileExt, IEnemyWarManagerStrategy* enemyWarManagerStrategy,
                     RepairerManager* repairerManager, RequestedTypes* requestedTypes);

  void update() override;
  void onUnitShow(BWAPI::Unit* unit) override;
  bool isBionic(bool randomize) override;
  bool isMecha(bool randomize) override;
  bool shouldTrainInfantry(bool randomize) override;
  bool isBionicArmyReady() override;
  bool shouldGhostsFight() override;
  bool hasResourceSurplus() override;
  void setToBionic() override;
  void setToMecha() override;
  void setReactionLevel(BWAPI::UnitType type, int level) override;
  void setThreatValue(BWAPI::UnitType type, int value) override;
  int getAntiAirStage() override;
  void enableReaction(BWAPI::UnitType type, bool on) override;
  bool isReactionEnabled(BWAPI::UnitType type) override;

  // Read by the reactions and by tests.
  int getReactionLevel(BWAPI::UnitType type) { return reactionLevels[type]; }
  int getThreatValue(BWAPI::UnitType type) { return threatValues[type]; }

private:
  void initReactions();
  // The reactions to the enemy's mix, run by update (WarManagerReactions.cpp).
  void reactToCloakedUnits();
  void reactToMarines();
  void reactToZealots();
  void reactToZerglings();
  void reactToLurkers();
  void reactToDefilers();
  void reactToAirThreat();
  void buildUpAntiAir();
  void reactToMassUnits(BWAPI::UnitType type);
  void delayStaticDefense(BWAPI::UnitType type, int delay);
  void raiseBunkerRepairers(BWAPI::UnitType type, int limit);
  // After frame 12000 a reaction that has run repeats only one time in 30.
  bool isThrottled(BWAPI::UnitType type);
  // isBionic's answer before it is kept for the frame.
  bool decideBionic(bool randomize);

  GameState* gameState;
  IPlayerProfileResources* playerProfileResources;
  IEnemyProfile* enemyProfile;
  IPlayerProfileExt* playerProfileExt;
  IEnemyWarManagerStrategy* enemyWarManagerStrategy;
  RepairerManager* repairerManager;
  RequestedTypes* requestedTypes;
  bool bionicMode = false;
  bool mechaMode = false;
  std::map<BWAPI::UnitType, int> reactionLevels;
  int antiAirStage = 0;
  std::map<BWAPI::UnitType, int> threatValues;
  std::map<BWAPI::UnitType, bool> reactionSwitches;
};
