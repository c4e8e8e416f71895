// A heap array that owns its items and knows its count: the font's lookup
// tables and byte blocks, which are built whole, replaced whole and freed
// with their owner. Items must be trivially copyable; new items are zero.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>

template <class T>
class OWNED_ARRAY {
  static_assert(std::is_trivially_copyable_v<T>, "OWNED_ARRAY holds plain items");

 public:
  OWNED_ARRAY() = default;
  OWNED_ARRAY(const OWNED_ARRAY&) = delete;
  OWNED_ARRAY& operator=(const OWNED_ARRAY&) = delete;

  T* data() { return items_.get(); }
  const T* data() const { return items_.get(); }
  int32_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  T& operator[](int32_t i) { return items_[size_t(i)]; }
  const T& operator[](int32_t i) const { return items_[size_t(i)]; }

  // n zeroed items in place of the old ones (none for n <= 0). May throw
  // std::bad_alloc, leaving the array unchanged.
  void Allocate(int32_t n) {
    std::unique_ptr<T[]> fresh;
    if (n > 0) fresh.reset(new T[size_t(n)]());
    items_ = std::move(fresh);
    count_ = n > 0 ? n : 0;
    capacity_ = count_;
  }
  // A copy of n items (none for n <= 0 or a null source).
  void Assign(const T* source, int32_t n) {
    if (source == nullptr || n <= 0) {
      Free();
      return;
    }
    std::unique_ptr<T[]> fresh(new T[size_t(n)]);
    std::memcpy(fresh.get(), source, size_t(n) * sizeof(T));
    items_ = std::move(fresh);
    count_ = n;
    capacity_ = n;
  }
  // Inserts one item before position at (0 to size), growing the storage
  // by doubling so that a run of inserts stays cheap.
  void Insert(int32_t at, const T& value) {
    if (at < 0 || at > count_) return;
    if (count_ == capacity_) {
      const int32_t grown = capacity_ < 16 ? 16 : capacity_ * 2;
      std::unique_ptr<T[]> fresh(new T[size_t(grown)]);
      if (count_ > 0) std::memcpy(fresh.get(), items_.get(), size_t(count_) * sizeof(T));
      items_ = std::move(fresh);
      capacity_ = grown;
    }
    std::memmove(items_.get() + at + 1, items_.get() + at, size_t(count_ - at) * sizeof(T));
    items_[size_t(at)] = value;
    count_++;
  }
  void Fill(const T& value) {
    for (int32_t i = 0; i < count_; i++) items_[size_t(i)] = value;
  }
  void Free() {
    items_.reset();
    count_ = 0;
    capacity_ = 0;
  }
  void Swap(OWNED_ARRAY& other) {
    items_.swap(other.items_);
    std::swap(count_, other.count_);
    std::swap(capacity_, other.capacity_);
  }

 private:
  std::unique_ptr<T[]> items_;
  int32_t count_ = 0;
  int32_t capacity_ = 0;
};
