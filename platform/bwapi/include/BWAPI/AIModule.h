#pragma once
// An AI module: the object a module library's newAIModule returns and the host calls back,
// on the game's thread, at the start and end of a match, once every frame and on unit and
// player events. The host deletes it through the virtual destructor after onEnd.
//
// The slot order (destructor first, then the eighteen callbacks as declared) is part of the
// interface between the host and the module libraries: never reorder, insert or remove one.
// Every callback has an empty default body, so a module overrides only what it uses.

#include <BWAPI/Position.h>

#include <string>

namespace BWAPI
{
class Player;
class Unit;

class AIModule
{
public:
  virtual ~AIModule() {}

  // Frame 0, before the initial unit events and the first onFrame.
  virtual void onStart() {}
  // The module's last callback.
  virtual void onEnd(bool isWinner) {}
  // Once a frame from frame 0, after that frame's unit events; no frame is skipped.
  virtual void onFrame() {}
  // Text the local user typed.
  virtual void onSendText(std::string text) {}
  virtual void onReceiveText(Player* player, std::string text) {}
  virtual void onPlayerLeft(Player* player) {}
  virtual void onNukeDetect(Position target) {}
  // The unit became accessible; comes before onUnitShow.
  virtual void onUnitDiscover(Unit* unit) {}
  // The unit stopped being accessible; comes after onUnitHide (and before onUnitDestroy).
  virtual void onUnitEvade(Unit* unit) {}
  virtual void onUnitShow(Unit* unit) {}
  virtual void onUnitHide(Unit* unit) {}
  // A new unit, accessible at creation; comes after onUnitDiscover and onUnitShow.
  virtual void onUnitCreate(Unit* unit) {}
  // The unit died; it still reads its last type, player, position, tile, id and completion.
  virtual void onUnitDestroy(Unit* unit) {}
  // The unit's type changed; after onUnitRenegade when the owner changed too.
  virtual void onUnitMorph(Unit* unit) {}
  // The unit's owner changed.
  virtual void onUnitRenegade(Unit* unit) {}
  virtual void onSaveGame(std::string gameName) {}
  virtual void onUnitComplete(Unit* unit) {}
  virtual void onPlayerDropped(Player* player) {}
};
}
