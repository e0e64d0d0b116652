#pragma once
// A build order: a list of steps walked once a frame from the front.
#include "util/Enums.h"

#include <boost/shared_ptr.hpp>

#include <list>

class CustomStep
{
public:
  explicit CustomStep(EnumClass<EStepPriority> priority) : Priority(priority) {}

  // A new step of the same class and fields; child lists share their steps.
  virtual boost::shared_ptr<CustomStep> Clone() const = 0;
  // True when the step may leave the build order.
  virtual bool IsFinished() const = 0;
  // Consumes one unit of work after a successful Execute.
  virtual void Done() = 0;
  // Tries the step's work now.
  virtual bool Execute() = 0;
  virtual ~CustomStep() {}

  EnumClass<EStepPriority> GetPriority() const { return Priority; }

protected:
  // 100 or less: skipped when it fails; above 100: blocks the steps behind it.
  EnumClass<EStepPriority> Priority;
};

typedef boost::shared_ptr<CustomStep> StepPtr;
typedef std::list<StepPtr> StepList;

// The steps of a table up to its first empty pointer.
StepList MakeStepList(const StepPtr* table);
StepPtr MakeEmptyStep();

StepPtr FirstStep(const StepList& list);
// The step after step (found by identity), empty at the end; step stays.
StepPtr NextStep(const StepList& list, const StepPtr& step);
// Done, then erase step when it is finished: the step now at its place (itself when kept).
StepPtr NextStepAfterDone(StepList& list, const StepPtr& step);

// One walk over the build order, from the front: a step that succeeds is tried again until it
// fails or finishes; a failed step of priority 100 or less is skipped, one above 100 stops it.
void WalkBuildOrder(StepList& list);
