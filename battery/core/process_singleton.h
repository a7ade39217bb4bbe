#pragma once
// Superseded by platform::Singleton (platform/foundation/singleton.h), which every singleton of the
// battery core uses. This forward stays only so that code written against it keeps building until
// it moves over; write no new use of it.

#include "platform/foundation/singleton.h"

template <class T>
class ProcessSingleton {
 public:
  template <class Make>
  static T& get(const char* resetName, Make make) {
    return platform::Singleton<T>::get(resetName, make);
  }
  static T* existing() { return platform::Singleton<T>::existing().get(); }
};
