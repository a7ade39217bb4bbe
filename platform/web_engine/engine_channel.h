#pragma once
// The engine's end of the socket to the application: reads whole messages and hands them to
// `received`; sends without ever blocking, from a queue drained as the socket takes it, so that the
// engine keeps reading while the application is busy. A page's picture still waiting in the queue is
// replaced by a newer one. `closed` runs once the application's end is gone.

#include <glib.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "platform/web_engine/web_engine_protocol.h"

namespace web_engine {

class Channel {
 public:
  Channel(int descriptor, std::function<void(MessageReader&)> received, std::function<void()> closed);
  ~Channel();
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  void send(MessageWriter& message);
  // A picture: replaces one of the same page not yet on its way.
  void sendFrame(std::uint32_t page, MessageWriter& message);

 private:
  struct Outgoing {
    std::string bytes;
    std::uint32_t framePage = 0;  // 0 when not a picture
  };
  static gboolean onReadable(gint descriptor, GIOCondition condition, gpointer self);
  static gboolean onWritable(gint descriptor, GIOCondition condition, gpointer self);
  bool readSome();
  bool writeSome();
  void watchWritable();
  void close();

  int descriptor_;
  std::function<void(MessageReader&)> received_;
  std::function<void()> closed_;
  MessageBuffer incoming_;
  std::deque<Outgoing> outgoing_;
  std::size_t sentOfFront_ = 0;
  guint readSource_ = 0;
  guint writeSource_ = 0;
  bool open_ = true;
};

}  // namespace web_engine
