/*
 * Carries messages over a non-blocking socket from GLib's main loop. Reading drains the socket
 * into a buffer and hands on whole messages; writing is tried at once, and a write source exists
 * only while the socket refuses bytes. A lost connection empties the queue and tells the owner,
 * while the descriptor stays open until destruction.
 */
#include "platform/web_engine/engine_channel.h"

#include <errno.h>
#include <fcntl.h>
#include <glib-unix.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>

namespace web_engine {

Channel::Channel(int descriptor, std::function<void(MessageReader&)> received, std::function<void()> closed)
    : descriptor_(descriptor), received_(std::move(received)), closed_(std::move(closed)) {
  // The read and write loops stop only when the socket would block, so a blocking descriptor would
  // stall the main loop.
  fcntl(descriptor_, F_SETFL, fcntl(descriptor_, F_GETFL) | O_NONBLOCK);
  readSource_ = g_unix_fd_add(descriptor_, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), &onReadable, this);
}

Channel::~Channel() {
  if (readSource_) g_source_remove(readSource_);
  if (writeSource_) g_source_remove(writeSource_);
  ::close(descriptor_);
}

gboolean Channel::onReadable(gint, GIOCondition, gpointer self) {
  auto* channel = static_cast<Channel*>(self);
  if (channel->readSome()) return G_SOURCE_CONTINUE;
  // Returning G_SOURCE_REMOVE destroys the source, so the id is cleared to keep the destructor
  // from removing it again.
  channel->readSource_ = 0;
  channel->close();
  return G_SOURCE_REMOVE;
}

bool Channel::readSome() {
  char chunk[65536];
  for (;;) {
    ssize_t got = recv(descriptor_, chunk, sizeof chunk, 0);
    if (got > 0) {
      incoming_.append(chunk, static_cast<std::size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    return false;
  }
  std::string body;
  bool tooLarge = false;
  // The handler may send, and a failed send closes the channel, so open_ is checked before each
  // message.
  while (open_ && incoming_.next(body, tooLarge)) {
    MessageReader reader(body);
    received_(reader);
  }
  return open_ && !tooLarge;
}

void Channel::send(MessageWriter& message) {
  if (!open_) return;
  outgoing_.push_back(Outgoing{message.take(), 0});
  watchWritable();
}

void Channel::sendFrame(std::uint32_t page, MessageWriter& message) {
  if (!open_) return;
  for (std::size_t i = 0; i < outgoing_.size(); ++i) {
    // A front entry already partly sent must stay whole, or the receiver would get the head of one
    // picture and the tail of another. The page must not be 0, which marks ordinary messages.
    if (outgoing_[i].framePage == page && !(i == 0 && sentOfFront_ > 0)) {
      outgoing_[i].bytes = message.take();
      return;
    }
  }
  outgoing_.push_back(Outgoing{message.take(), page});
  watchWritable();
}

void Channel::watchWritable() {
  // With a source pending, the bytes wait for it.
  if (writeSource_ || outgoing_.empty()) return;
  if (!writeSome()) return;
  if (!outgoing_.empty()) writeSource_ = g_unix_fd_add(descriptor_, G_IO_OUT, &onWritable, this);
}

gboolean Channel::onWritable(gint, GIOCondition, gpointer self) {
  auto* channel = static_cast<Channel*>(self);
  if (channel->writeSome() && !channel->outgoing_.empty()) return G_SOURCE_CONTINUE;
  channel->writeSource_ = 0;
  return G_SOURCE_REMOVE;
}

// False once the socket is gone.
bool Channel::writeSome() {
  while (!outgoing_.empty()) {
    const std::string& bytes = outgoing_.front().bytes;
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a process-ending
    // SIGPIPE.
    ssize_t sent = ::send(descriptor_, bytes.data() + sentOfFront_, bytes.size() - sentOfFront_, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    if (sent <= 0) {
      close();
      return false;
    }
    // If 10 of 25 bytes went out, the next attempt sends 15 from offset 10.
    sentOfFront_ += static_cast<std::size_t>(sent);
    if (sentOfFront_ == bytes.size()) {
      outgoing_.pop_front();
      sentOfFront_ = 0;
    }
  }
  return true;
}

void Channel::close() {
  if (!open_) return;
  // Cleared before the callback, so anything sent from within it is dropped.
  open_ = false;
  outgoing_.clear();
  if (closed_) closed_();
}

}  // namespace web_engine
