// The one way a tool function says it failed: it returns Expected<T> (a value
// or an error) or Status (nothing or an error). The error is one line meant
// for the user, naming the input and, where it helps, what would be accepted:
// "tests/baselines/x.baseline:3: 'PAS' is not a verdict (PASS, FAIL, ...)".
// Callers add their own prefix ("posixrt run: ") when they print it.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace posixrt {

struct Error {
  std::string message;
};

inline Error fail(std::string message) { return Error{std::move(message)}; }

template <class T>
class [[nodiscard]] Expected {
 public:
  Expected(T value) : value_(std::move(value)) {}              // NOLINT: implicit by design
  Expected(Error error) : error_(std::move(error.message)) {}  // NOLINT
  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  // Only for a failed result.
  const std::string& error() const { return error_; }

 private:
  std::optional<T> value_;
  std::string error_;
};

class [[nodiscard]] Status {
 public:
  Status() = default;
  Status(Error error) : failed_(true), error_(std::move(error.message)) {}  // NOLINT
  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return error_; }

 private:
  bool failed_ = false;
  std::string error_;
};

}  // namespace posixrt
