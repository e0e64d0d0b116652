#pragma once
// How close the enemy's forces are to the own bases. Stand-in until the tracker joins.

class EnemyTracker
{
public:
  // Once a frame; the tracker keeps its own period.
  void Update() {}
};
