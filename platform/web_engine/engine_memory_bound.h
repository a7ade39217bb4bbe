#pragma once
// The memory bound of the engine's WebKit processes (its web and network processes): each may hold
// that many MB. WebKit is given the bound as its memory-pressure settings, under which a process
// frees its caches as it nears the bound and ends itself past it. But a process measures itself on
// its own main thread, which one picture's decode holds for as long as it takes: a page with a
// 20000² picture took its web process to 1.5 GB before it noticed a 256 MB bound. So the engine
// measures each process's resident memory from outside as well, ten times a second, and ends one
// past the bound; its pages then fail as a page that cannot be loaded.

#include <glib.h>
#include <webkit2/webkit2.h>

#include <cstddef>

namespace web_engine {

class MemoryBound {
 public:
  explicit MemoryBound(unsigned megabytes);
  ~MemoryBound();
  MemoryBound(const MemoryBound&) = delete;
  MemoryBound& operator=(const MemoryBound&) = delete;

  // An ephemeral web context, as webkit_web_context_new_ephemeral() makes, whose processes WebKit
  // keeps within the bound. Called before the first page: the network process takes its bound when
  // it starts.
  WebKitWebContext* newContext() const;

 private:
  static gboolean onMeasure(gpointer self);
  void endProcessesPastTheBound() const;

  unsigned megabytes_;
  guint measure_ = 0;
};

}  // namespace web_engine
