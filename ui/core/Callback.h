#pragma once
// Application handlers and callbacks are typed callables; a missing one is
// skipped and reads as 0 (or the result type's empty value).

#include <functional>
#include <utility>

template <typename Result, typename... Params, typename... Args>
Result InvokeCallback(const std::function<Result(Params...)>& callback, Args&&... args) {
  if (!callback) return Result{};
  return callback(std::forward<Args>(args)...);
}
