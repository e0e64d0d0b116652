/*
 * Walks the build order by holding StepPtr values rather than iterators and looking a step up
 * again by identity when its successor is needed, so a step may change the list while it runs. An
 * empty pointer stands for the end of the list.
 */
#include "steps/CustomStep.h"

namespace
{
StepList::const_iterator Find(const StepList& list, const StepPtr& step)
{
  StepList::const_iterator it = list.begin();
  while (it != list.end() && it->get() != step.get())
    ++it;
  return it;
}
} // namespace

StepList MakeStepList(const StepPtr* table)
{
  StepList list;
  for (; *table; ++table)
    list.push_back(*table);
  return list;
}

StepPtr MakeEmptyStep() { return StepPtr(); }

StepPtr FirstStep(const StepList& list) { return list.empty() ? StepPtr() : list.front(); }

StepPtr NextStep(const StepList& list, const StepPtr& step)
{
  StepList::const_iterator it = Find(list, step);
  if (it == list.end() || ++it == list.end())
    return StepPtr();
  return *it;
}

StepPtr NextStepAfterDone(StepList& list, const StepPtr& step)
{
  // Done may insert at the front and so must not invalidate what we hold: keep our own reference.
  StepPtr current = step;
  current->Done();
  if (!current->IsFinished())
    return current;
  StepList::const_iterator it = Find(list, current);
  if (it == list.end())
    return StepPtr();
  it = list.erase(it);
  return it == list.end() ? StepPtr() : *it;
}

void WalkBuildOrder(StepList& list)
{
  StepPtr current = FirstStep(list);
  while (current)
  {
    // A step that succeeds and is kept comes straight back as current, so its Execute has to fail
    // or Done has to finish it at some point, or this loop does not end.
    if (current->Execute())
      current = NextStepAfterDone(list, current);
    else if (current->GetPriority().Value <= EStepPriority::Low)
      current = NextStep(list, current);
    else
      break;
  }
}
