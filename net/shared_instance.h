#pragma once
// Superseded by platform::Singleton (platform/foundation/singleton.h), which the network core's
// managers use. This forward stays only so that code written against it keeps building until it
// moves over; write no new use of it. T names itself with a static kResetName.

#include <string>

#include "platform/foundation/singleton.h"

template <class T>
class SharedInstance {
 public:
  static T& get() {
    static const std::string resetName = std::string("net.") + T::kResetName;
    // Made here, where T's private constructor is reachable (T befriends SharedInstance<T>).
    return platform::Singleton<T>::get(resetName.c_str(), [] { return new T(); });
  }
};
