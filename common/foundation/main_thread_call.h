#pragma once
// Running an operation on the main thread with a list of values as its arguments
// (`performSelectorOnMainThread:args:waitUntilDone:` and its two- and three-value forms of
// `NSObject(CvnExtension)`).
//
// The operation is any callable with a fixed parameter list (a lambda, a function, a std::function)
// standing for the object's operation; an empty std::function is an object without that operation,
// and nothing runs. Each value fills the parameter at its position:
//   the null placeholder leaves the parameter at zero (nil for a Value parameter);
//   a Value parameter receives the value unchanged;
//   a numeric parameter (bool, char, the integer kinds, float, double) receives a number converted
//   to its type, and zero for a value that is not a number;
//   a parameter of any other type, and one past the end of the list, stays at its zero value.
// Values beyond the operation's parameters are not passed. The arguments are kept alive by the call
// until it has run.

#include <cstddef>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/foundation/run_loop.h"
#include "platform/foundation/value.h"

namespace NSObject_CvnExtension {

namespace detail {

template <class P>
P argumentAt(const platform::Array& arguments, std::size_t index) {
  using Plain = std::remove_cvref_t<P>;
  if (index >= arguments.size() || arguments[index].isNull()) return Plain{};
  const platform::Value& value = arguments[index];
  if constexpr (std::is_same_v<Plain, platform::Value>) {
    return value;
  } else if constexpr (std::is_same_v<Plain, bool>) {
    return value.isNumber() && static_cast<char>(value.integerValue()) != 0;
  } else if constexpr (std::is_floating_point_v<Plain>) {
    return value.isNumber() ? static_cast<Plain>(value.doubleValue()) : Plain{};
  } else if constexpr (std::is_integral_v<Plain>) {
    return value.isNumber() ? static_cast<Plain>(value.integerValue()) : Plain{};
  } else {
    return Plain{};
  }
}

template <class... P, std::size_t... I>
std::function<void()> bindArguments(std::function<void(P...)> operation, platform::Array arguments,
                                    std::index_sequence<I...>) {
  return [operation = std::move(operation), arguments = std::move(arguments)] {
    operation(argumentAt<std::remove_cvref_t<P>>(arguments, I)...);
  };
}

template <class T>
struct OperationOf : OperationOf<decltype(&T::operator())> {};
template <class R, class... P>
struct OperationOf<R (*)(P...)> {
  using type = std::function<void(P...)>;
};
template <class C, class R, class... P>
struct OperationOf<R (C::*)(P...) const> {
  using type = std::function<void(P...)>;
};
template <class C, class R, class... P>
struct OperationOf<R (C::*)(P...)> {
  using type = std::function<void(P...)>;
};
template <class R, class... P>
struct OperationOf<std::function<R(P...)>> {
  using type = std::function<void(P...)>;
};

void runOnMainThread(std::function<void()> call, bool waitUntilDone);

}  // namespace detail

// The prepared call, or an empty function when the operation is missing.
template <class... P>
std::function<void()> createInvocation(std::function<void(P...)> operation, platform::Array arguments) {
  if (!operation) return {};
  return detail::bindArguments(std::move(operation), std::move(arguments), std::index_sequence_for<P...>{});
}

// Runs the operation on the main thread; with waitUntilDone the caller blocks until it has run
// (on the main thread itself it runs at once).
template <class Operation>
void performSelectorOnMainThread(Operation&& operation, platform::Array arguments, bool waitUntilDone) {
  using Function = typename detail::OperationOf<std::decay_t<Operation>>::type;
  std::function<void()> call = createInvocation(Function(std::forward<Operation>(operation)), std::move(arguments));
  if (call) detail::runOnMainThread(std::move(call), waitUntilDone);
}

// Two values; an absent one is passed as the null placeholder, so it reaches the operation as zero.
template <class Operation>
void performSelectorOnMainThread(Operation&& operation, const platform::Value& arg1, const platform::Value& arg2,
                                 bool waitUntilDone) {
  auto present = [](const platform::Value& value) { return value.isNil() ? platform::Value::null() : value; };
  performSelectorOnMainThread(std::forward<Operation>(operation), platform::Array{present(arg1), present(arg2)},
                              waitUntilDone);
}

// Three values; the list ends at the first absent value, and the values after it are not passed.
template <class Operation>
void performSelectorOnMainThread(Operation&& operation, const platform::Value& arg1, const platform::Value& arg2,
                                 const platform::Value& arg3, bool waitUntilDone) {
  platform::Array arguments;
  for (const platform::Value* value : {&arg1, &arg2, &arg3}) {
    if (value->isNil()) break;
    arguments.push_back(*value);
  }
  performSelectorOnMainThread(std::forward<Operation>(operation), std::move(arguments), waitUntilDone);
}

}  // namespace NSObject_CvnExtension
