// src/platform/result.h: a value or the Failure that prevented it.
#pragma once
#include <cassert>
#include <optional>
#include <utility>
#include <variant>

#include "platform/failure.h"

namespace vexo {

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::move(value)) {}
  Result(Failure failure) : v_(failure) {}

  explicit operator bool() const { return v_.index() == 0; }
  T& operator*() {
    assert(*this);
    return std::get<0>(v_);
  }
  const T& operator*() const {
    assert(*this);
    return std::get<0>(v_);
  }
  T* operator->() { return &**this; }
  const T* operator->() const { return &**this; }
  Failure failure() const {
    assert(!*this);
    return std::get<1>(v_);
  }

 private:
  std::variant<T, Failure> v_;
};

// For operations that yield nothing but may fail.
class [[nodiscard]] Status {
 public:
  Status() = default;
  Status(Failure failure) : f_(failure) {}
  explicit operator bool() const { return !f_; }
  Failure failure() const {
    assert(f_);
    return *f_;
  }

 private:
  std::optional<Failure> f_;
};

}  // namespace vexo
