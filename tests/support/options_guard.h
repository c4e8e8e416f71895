// The one way a test changes the program's options: an OptionsGuard keeps
// the options as they were when it was made and puts them back when it goes,
// however the test ends. Hold one (a local, or a fixture member) for as long
// as the change should last, and change the options through it or through
// GlobalOptions().
#pragma once
#include "model/options/options.h"

class OptionsGuard {
 public:
  OptionsGuard() : saved(GlobalOptions()) {}
  OptionsGuard(const OptionsGuard&) = delete;
  OptionsGuard& operator=(const OptionsGuard&) = delete;
  ~OptionsGuard() { GlobalOptions() = saved; }

  OPTIONS& operator*() const { return GlobalOptions(); }
  OPTIONS* operator->() const { return &GlobalOptions(); }
  // The options as they were when the guard was made.
  const OPTIONS& Saved() const { return saved; }

 private:
  OPTIONS saved;
};
