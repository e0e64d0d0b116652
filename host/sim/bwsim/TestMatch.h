#pragma once
// TestMatch: a whole match in one process, for tests. It owns the world, one game view per
// playing slot, and the players' modules (objects of the test or module libraries loaded
// with dlopen), and steps frames the way the host does: world step, then for each player in
// slot order its events and onFrame.
//
//   bwsim::TestMatch m(bwsim::Terrain::fromRows({...}));
//   int me = m.addPlayer({"me", BWAPI::Races::Zerg});
//   m.setModule(me, &myModule);          // or m.loadModule(me, "path/to/module.so")
//   m.start();                           // frame 0: onStart, initial events, onFrame
//   m.step(100);
//   m.view(me).self()->minerals();
//
// A library module can be loaded once per process: a test that loads one runs alone in its
// process (gtest_discover_tests runs every test in a process of its own).
#include "bwsim/GameView.h"
#include "bwsim/World.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bwsim
{
class TestMatch
{
public:
  explicit TestMatch(Terrain terrain, uint32_t seed = 1);
  ~TestMatch();

  // ---- Set-up ----
  int addPlayer(const PlayerSetup& setup);
  // A module object for the player; with `owned` the match deletes it after onEnd.
  void setModule(int player, BWAPI::AIModule* module, bool owned = false);
  // A module made at the start from the player's game, as newAIModule makes one.
  void setModule(int player, std::function<BWAPI::AIModule*(BWAPI::Game*)> make);
  // A module library for the player, loaded when the match starts.
  void loadModule(int player, const std::string& path);
  // A resource on the map, before the start.
  void addResource(BWAPI::UnitType type, int tileX, int tileY, int amount, int group = 0);
  void addStartLocation(int tileX, int tileY);
  // Any unit for any player (the neutral player is world().neutralPlayer() after start),
  // before or during the match. Returns the unit id.
  int place(int player, BWAPI::UnitType type, int x, int y, bool completed = true);
  int placeAtTile(int player, BWAPI::UnitType type, int tileX, int tileY, bool completed = true);

  // ---- Running ----
  void start();
  // Frames simulated and delivered; while paused the same frame is delivered again instead.
  void step(int frames = 1);
  // onFrame once more for the current frame number, to every module.
  void redeliverFrame();
  void setPaused(bool paused);
  // onEnd to every module that has not had it; called by the match end and the destructor.
  void end();
  bool over() const { return world_.isOver(); }

  // ---- Commands and input as a player ----
  // The unit as the player's view shows it.
  BWAPI::Unit* unit(int player, int id) const;
  bool command(int player, const BWAPI::UnitCommand& command);
  void injectText(int player, const std::string& text);
  void setKeyState(int player, int key, bool down);
  void setMouseState(int player, int button, bool down);
  void setMousePosition(int player, int x, int y);

  // ---- State ----
  World& world() { return world_; }
  const World& world() const { return world_; }
  GameView& view(int player) const;
  bool started() const { return started_; }

private:
  struct Slot
  {
    BWAPI::AIModule* module = nullptr;
    bool owned = false;
    std::string path;
    std::function<BWAPI::AIModule*(BWAPI::Game*)> make;
  };

  void closeLeavers();

  World world_;
  std::vector<Slot> slots_;
  std::vector<std::unique_ptr<GameView>> views_;
  bool started_ = false;
  bool paused_ = false;
};
}  // namespace bwsim
