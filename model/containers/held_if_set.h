// HELD_IF_SET: a value most records never change from its default, held on
// the heap only once it is set, so that the record itself stays small. Get
// answers the default (one shared instance) while nothing is held; Edit
// makes a held copy of the default first.
#pragma once

#include <memory>

template <class T>
class HELD_IF_SET {
 public:
  HELD_IF_SET() = default;
  HELD_IF_SET(const HELD_IF_SET&) = delete;
  HELD_IF_SET& operator=(const HELD_IF_SET&) = delete;

  const T& Get() const { return held_ != nullptr ? *held_ : Default(); }
  T& Edit() {
    if (held_ == nullptr) held_ = std::make_unique<T>();
    return *held_;
  }
  // The other's value: held when the other holds one, else the default.
  void Assign(const HELD_IF_SET& other) {
    if (other.held_ == nullptr)
      held_.reset();
    else
      Edit() = *other.held_;
  }
  // Back to the default, releasing what was held.
  void Reset() { held_.reset(); }
  bool IsHeld() const { return held_ != nullptr; }

  static const T& Default() {
    static const T value{};
    return value;
  }

 private:
  std::unique_ptr<T> held_;
};
