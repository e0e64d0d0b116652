#pragma once
// A unit's combat, movement and ability state: cooldowns, attack timing, the statuses spells
// and abilities put on it, and its place in a transport. Plain data kept in UnitState; the
// combat, movement and ability rules change it, the views read it.
namespace bwsim
{
// Frames a unit reads isUnderAttack after it took damage.
constexpr int kUnderAttackFrames = 32;

struct UnitStatus
{
  // Combat.
  int groundCooldown = 0;
  int airCooldown = 0;
  int spellCooldown = 0;
  int attackFrame = -1000;     // the frame the last attack started
  int attackFrameEnd = -1000;  // the attack animation runs through this frame
  int hitFrame = -1000;        // the last frame it took damage
  int killCount = 0;
  int shields256 = -1;         // shields in 1/256 points; -1 until combat first reads them
  int regen256 = 0;            // regeneration carried over between frames

  // Movement.
  bool needPath = false;       // the destination changed: plan a new route
  int blockedFrames = 0;       // frames in a row a ground unit could not move on
  bool stuck = false;
  int ghostFrames = 0;         // frames left walking through units after a long block
  int headingX = 0, headingY = 0;  // the way it last moved or fired: its facing at rest
  bool diverted = false;       // an attack-move, patrol or guard left its walk to fight
  bool guardSet = false;       // an idle unit's guard point, where it returns after a chase
  int guardX = 0, guardY = 0;
  int patrolX = 0, patrolY = 0;  // the far end of a patrol: where the next leg goes

  // Abilities.
  int transition = 0;          // frames left of a siege, unsiege, burrow or unburrow
  bool burrowed = false;
  bool cloaked = false;        // cloaked by its own ability (Wraith, Ghost)
  int detectedMask = 0;        // players whose detectors see it, bit per slot
  int transport = -1;          // the transport or Bunker it is loaded in
  int spiderMines = 0;
  int mineArmFrame = -1;       // a Spider Mine rests until this frame
  int healTarget = -1;
  bool minesGiven = false;     // a Vulture got its mines once Spider Mines was researched
  int energyFrac = 0;          // energy regeneration and drain carried over, 1/256 points
  int debtMinerals256 = 0;     // repair cost accrued but not yet charged, 1/256 minerals
  int debtGas256 = 0;
  int healDebt256 = 0;         // energy a Medic owes for healing, 1/256 points
  int castTech = -1;           // a spell on its way: tech id, target unit or position
  int castTarget = -1;
  int castX = 0, castY = 0;
  bool queuedMove = false;     // a move queued behind an unburrow
  int queuedX = 0, queuedY = 0;

  // Timers of the statuses spells give, in frames; 0 when absent.
  int stimTimer = 0;
  int matrixTimer = 0;
  int matrixPoints256 = 0;
  int lockdownTimer = 0;
  int irradiateTimer = 0;
  int irradiateBy = -1;
  int stasisTimer = 0;
  int ensnareTimer = 0;
  int plagueTimer = 0;
  int maelstromTimer = 0;
  int removeTimer = 0;         // a spell unit or hallucination goes when this runs out
  bool blind = false;
  bool hallucination = false;
  bool parasited = false;
  int nukeFrame = -1;          // a Ghost's nuclear strike lands on this frame
  int nukeX = 0, nukeY = 0;
  int nuke = -1;               // a Nuclear Silo's loaded missile
};
}  // namespace bwsim
