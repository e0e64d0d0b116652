/*
 * Answers the code under test from two flags fixed at construction, while the rest of the answers
 * are a constant no or zero. The update and the setters do nothing, so no call made during a scene
 * can change what a later query returns.
 */
#pragma once
// The war strategy a scene stands on: it answers as the scene sets it and keeps nothing.
#include "military/WarManagerStrategy.h"

class SceneStrategy : public IWarManagerStrategy
{
public:
  SceneStrategy(bool bionicPlay, bool ghostsToFight) : bionic(bionicPlay), ghostsFight(ghostsToFight) {}

  void update() override {}
  void onUnitShow(BWAPI::Unit*) override {}
  bool isBionic(bool) override { return bionic; }
  bool isMecha(bool) override { return false; }
  bool shouldTrainInfantry(bool) override { return false; }
  // Shares its flag with isBionic, so a bionic scene has its army ready from the start.
  bool isBionicArmyReady() override { return bionic; }
  bool shouldGhostsFight() override { return ghostsFight; }
  bool hasResourceSurplus() override { return false; }
  void setToBionic() override {}
  void setToMecha() override {}
  void setReactionLevel(BWAPI::UnitType, int) override {}
  void setThreatValue(BWAPI::UnitType, int) override {}
  int getAntiAirStage() override { return 0; }
  void enableReaction(BWAPI::UnitType, bool) override {}
  bool isReactionEnabled(BWAPI::UnitType) override { return false; }

private:
  bool bionic;
  bool ghostsFight;
};
