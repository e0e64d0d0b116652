#pragma once
// World: the whole truth of a match. Players (the playing slots, then the neutral player),
// forces, every unit ever created (ids 0, 1, 2... in creation order, records never removed),
// the frame counter and the rules that advance it one frame at a time.
//
// Deterministic: the same terrain, players, seed and commands give the same world, frame by
// frame. Units are processed in id order, players in slot order; nothing depends on pointer
// values, hash order, clocks or threads; randomness comes only from the seeded generator.
//
// The rules live one per file pair (Economy, Production, Construction, Research, Supply,
// Creep, Vision, Movement, MatchEnd); World owns the storage and the frame loop.
#include "bwsim/Command.h"
#include "bwsim/Creep.h"
#include "bwsim/Missiles.h"
#include "bwsim/Navigation.h"
#include "bwsim/PlayerState.h"
#include "bwsim/Terrain.h"
#include "bwsim/UnitState.h"
#include "bwsim/Vision.h"

#include <BWAPI/Error.h>

#include <array>
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

namespace bwsim
{
struct PlayerSetup
{
  std::string name;
  BWAPI::Race race = BWAPI::Races::Zerg;
  int team = -1;          // players with the same team are allies; -1 alone
  bool observer = false;  // plays in the force "Observers", with no start units
  bool startUnits = true; // false: the player starts with nothing (tests place units)
};

struct ForceState
{
  std::string name;
  std::vector<int> players;
};

// A walk over a growing list of ids that reads its length at every step.
class LiveIds
{
public:
  explicit LiveIds(const std::vector<int>& ids) : ids_(&ids) {}
  struct Iterator
  {
    const std::vector<int>* ids;
    size_t at;
    int operator*() const { return (*ids)[at]; }
    Iterator& operator++()
    {
      ++at;
      return *this;
    }
    bool operator!=(const Iterator&) const { return at < ids->size(); }
  };
  Iterator begin() const { return Iterator{ids_, 0}; }
  Iterator end() const { return Iterator{ids_, 0}; }

private:
  const std::vector<int>* ids_;
};

class World
{
public:
  explicit World(Terrain terrain, uint32_t seed = 1);

  // ---- Set-up (before start) ----
  // Returns the player's slot. Slots are given in call order; the neutral player comes last.
  int addPlayer(const PlayerSetup& setup);
  // Creates the neutral player, the map's resources and neutral units, the start units and
  // the starting creep and vision. Frame 0 begins.
  void start();
  // The frame limit after which the match ends as a draw; 0 for none.
  void setFrameLimit(int frames) { frameLimit_ = frames; }

  // ---- State ----
  const Terrain& terrain() const { return terrain_; }
  int frame() const { return frame_; }
  int playerCount() const { return static_cast<int>(players_.size()); }  // neutral included
  int neutralPlayer() const { return playerCount() - 1; }
  const PlayerState& player(int slot) const { return players_[slot]; }
  PlayerState& player(int slot) { return players_[slot]; }
  const std::vector<ForceState>& forces() const { return forces_; }
  int unitCount() const { return static_cast<int>(units_.size()); }
  const UnitState& unit(int id) const { return units_[id]; }
  UnitState& unit(int id) { return units_[id]; }
  bool validUnit(int id) const { return id >= 0 && id < unitCount(); }
  // The ids of the units alive at the start of the frame and of every unit created since, in
  // id order; a unit that died meanwhile is still listed, so loops check `alive` as before.
  // A unit created during a loop joins its end, as it joins the end of every id.
  LiveIds live() const { return LiveIds(live_); }
  const Creep& creep() const { return creep_; }
  Creep& creep() { return creep_; }
  const Vision& vision() const { return vision_; }
  Navigation& navigation() { return navigation_; }
  // Each player's units by place, as combat bucketed them for its searches this frame.
  struct PlacedUnits
  {
    std::vector<ColliderGrid> byPlayer;  // by player slot
    bool current = false;                // true while combat steps
  };
  PlacedUnits& placedUnits() { return placedUnits_; }
  const PlacedUnits& placedUnits() const { return placedUnits_; }
  const std::vector<ChatLine>& chat() const { return chat_; }
  // Attacks in flight, and the nuclear strikes of the match (kept after they end).
  std::vector<Missile>& missiles() { return missiles_; }
  const std::vector<Missile>& missiles() const { return missiles_; }
  std::vector<NukeStrike>& nukes() { return nukes_; }
  const std::vector<NukeStrike>& nukes() const { return nukes_; }

  bool isAlly(int a, int b) const;
  bool isEnemy(int a, int b) const
  {
    const int n = playerCount();
    if (enemies_.size() == static_cast<size_t>(n) * n && a >= 0 && b >= 0 && a < n && b < n)
      return enemies_[a * n + b];
    return enemyByRules(a, b);
  }

  // ---- Unit life (the rules and the test interface use these) ----
  // A new unit with its centre at (x, y) pixels; a building placed by its top-left tile uses
  // createAtTile. Returns the id.
  int createUnit(BWAPI::UnitType type, int player, int x, int y, bool completed = true);
  int createAtTile(BWAPI::UnitType type, int player, int tileX, int tileY, bool completed = true);
  // Death: the unit stays queryable with its last values. A refinery becomes its geyser again.
  void killUnit(int id);
  // The same unit becomes another type / another owner (morphs, geyser <-> refinery).
  void changeType(int id, BWAPI::UnitType type);
  void changeOwner(int id, int player);
  void setPosition(int id, int x, int y);
  // Counts the units created, placed and changed in type: a look-up by place made in a step is
  // still good while the count stays (walking moves units only in movement's step).
  int placements() const { return placements_; }
  // Every unit that has been a Vespene Geyser (at its creation or by a change of type), in id
  // order: a geyser is never anything else, so the look-up of one by place reads only these.
  const std::vector<int>& geyserIds() const { return geyserIds_; }
  // Scratch for abilities' step: the units a Spider Mine may go for, by place.
  ColliderGrid& mineCandidates() { return mineCandidates_; }

  // ---- Money and supply ----
  void charge(int player, int minerals, int gas);
  void refund(int player, int minerals, int gas);
  // Free supply of the player for units of that race (doubled counts).
  int freeSupply(int player, BWAPI::Race race) const;
  // Brings supply and unit counts up to date with the units; called after every change that
  // can move them. Only the units whose counted facts changed since are counted again.
  void recount();
  // Completed own units meeting a requirement for that type (a Lair counts as a Hatchery...).
  bool hasRequirement(int player, BWAPI::UnitType type) const;

  // ---- Commands ----
  // Checks a command against the world as it is now (nothing changes); `committed` is what the
  // player has already committed this frame.
  BWAPI::Error check(const Command& command, const Budget& committed = Budget()) const;
  // Whether the player can pay and house it, after what it has committed.
  BWAPI::Error checkCost(int player, int minerals, int gas, int supply, BWAPI::Race race,
                         const Budget& committed) const;
  // Queues a record for the next step. Records are applied in player-slot order, then in the
  // order they were submitted.
  void submit(const Command& command);
  void submitChat(int player, bool toAllies, const std::string& text);
  // Drops the chat lines sent before `frame`: once every view has delivered them (the frame
  // after they were sent), a long match need not keep them.
  void forgetChatBefore(int frame);
  const std::vector<Command>& pending() const { return pending_; }

  // ---- The frame loop ----
  // Applies the pending records, then simulates one frame: frame() rises by one.
  void step();
  bool isOver() const { return over_; }
  int endFrame() const { return endFrame_; }

  // A hash of the whole state, for lockstep divergence checks and determinism tests.
  uint64_t stateHash() const;

  std::mt19937& rng() { return rng_; }

private:
  // What a unit adds to its player's counts depends on these alone.
  struct CountKey
  {
    bool alive = false, completed = false, waiting = false;  // waiting: its first trainee has not started
    int player = -1, type = -1, buildType = -1, morphFrom = -1, queueSize = 0;
    std::array<int, kQueueSize> queue{};
    bool operator==(const CountKey& o) const
    {
      return alive == o.alive && completed == o.completed && waiting == o.waiting && player == o.player &&
             type == o.type && buildType == o.buildType && morphFrom == o.morphFrom && queueSize == o.queueSize &&
             queue == o.queue;
    }
  };
  static CountKey countKey(const UnitState& u);
  // Adds (sign 1) or takes away (-1) what a unit of that key counts.
  void count(const CountKey& key, int sign);
  // The counts of every unit from nothing, as recount must leave them (a self-check).
  std::vector<PlayerState> countedAfresh() const;
  // Throws when the counts are not those of the units as they are (a self-check).
  void checkCountsUnmoved() const;

  bool enemyByRules(int a, int b) const;
  void createStartUnits(int slot);
  void apply(const Command& command);
  void checkMatchEnd();

  Terrain terrain_;
  std::mt19937 rng_;
  std::vector<PlayerState> players_;
  std::vector<PlayerSetup> setups_;
  std::vector<ForceState> forces_;
  std::deque<UnitState> units_;
  std::vector<int> live_;  // see live()
  std::vector<char> enemies_;  // by player pair, from the start on (sides never change)
  std::vector<CountKey> counted_;  // by unit id: the key its counts were last made from
  bool commandsCounted_ = false;   // a command of this frame has counted the units
  // Supply provided by player and race before the cap.
  std::vector<std::array<int, kSupplyRaces>> supplyProvided_;
  std::vector<Command> pending_;
  std::vector<ChatLine> chat_;
  std::vector<Missile> missiles_;
  std::vector<NukeStrike> nukes_;
  Creep creep_;
  Vision vision_;
  Navigation navigation_;
  PlacedUnits placedUnits_;
  ColliderGrid mineCandidates_;
  std::vector<int> geyserIds_;  // see geyserIds()
  int placements_ = 0;
  int frame_ = 0;
  int frameLimit_ = 0;
  bool started_ = false;
  bool over_ = false;
  int endFrame_ = -1;
  int sidesAtStart_ = 0;
};
}  // namespace bwsim
