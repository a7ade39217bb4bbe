#pragma once
// The message store's file and its bound. The store is an XML property list: an array of message
// dictionaries, newest first. One bound holds for writing and for reading:
//
// - the file is at most kMaximumFileBytes (the largest property list the platform reads);
// - each message can be read on its own by the property-list reader: at most
//   kPropertyListMaximumValues values, nested no deeper than the writer writes.
//
// The writer keeps the bound by dropping messages, the oldest server messages (push messages and
// module news, which the servers' lists add many at a time) first; the user's own messages (charge,
// medal, weather, tips, ...) go only when they alone pass the bound, as a file from elsewhere may.
// The reader takes the file message by message, so a file that cannot be read whole (damaged,
// truncated, too large for the platform's reader, from an older build without the bound) still
// gives every message that reads.
//
// Stateless functions, any thread; the writer's queue is the store's own (MessageStoreWriter).

#include <cstddef>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/value.h"

namespace message_store {

inline constexpr std::size_t kMaximumFileBytes = platform::kPropertyListMaximumFileBytes;
// A message sits one level below the file's array, so its own nesting may take one level less.
inline constexpr int kMaximumMessageHeight = platform::kPropertyListMaximumDepth - 1;
// What a message read on its own may hold: the reader counts the list's own <plist> element too.
inline constexpr std::uint64_t kMaximumMessageValues = platform::kPropertyListMaximumValues - 1;
// The reach of the reader when it takes what it can from a file over the bound.
inline constexpr std::size_t kMaximumReadBytes = platform::files::kDefaultReadLimit;

// What a message costs in the file.
struct MessageCost {
  std::size_t bytes = 0;     // at most this many bytes of the XML file (an upper bound)
  std::uint64_t values = 0;  // exactly the XML elements it is written as (keys count)
  int height = 0;            // levels of nesting below the message itself
  bool writable = true;      // holds only what a property list can (no nil, null, objects, bad texts)
  // It can be written, and read back on its own.
  bool fitsAlone() const { return writable && values <= kMaximumMessageValues && height <= kMaximumMessageHeight; }
};

MessageCost measureMessage(const platform::Value& message);
// The bytes of the file around its messages.
std::size_t fileFrameBytes();

struct Trim {
  std::size_t dropped = 0;    // messages dropped
  std::size_t fileBytes = 0;  // the kept list's file, as measured: an upper bound of its size
};
// Drops messages until the list keeps the bound.
Trim keepWithinBound(platform::Array& messages);
// The file's bytes as keepWithinBound counts them.
std::size_t estimatedFileBytes(const platform::Array& messages);

// Asked before each message is read, or put in the file's bytes and before they go to disk: false
// abandons the read or the write.
using GoOn = std::function<bool()>;

struct Reading {
  platform::Array messages;
  // Every message of a sound file was read; otherwise why not.
  std::string problem;
  // goOn stopped the read part way: the messages are not the file's, and say nothing of it.
  bool abandoned = false;
  bool whole() const { return problem.empty(); }
};

// The messages of the file at the path, which must exist. An XML file's read asks goOn before each
// message; a binary one is read whole.
Reading readFile(const std::string& path, const GoOn& goOn = {});
Reading readBytes(std::string_view bytes, const GoOn& goOn = {});

// The file's bytes: nothing, with the reason in error, when a message cannot be written or the
// file would pass the bound.
std::optional<std::string> fileBytes(const platform::Array& messages, std::string* error);
// Writes the list to the file at the path atomically; false, logged, when it cannot. False, not
// logged, when goOn abandons it: the file keeps what it held and no temporary file is left.
bool writeFile(const std::string& path, const platform::Array& messages, const GoOn& goOn = {});

}  // namespace message_store

// Writes the store's file atomically: a short list at once on the calling thread, a long one (or
// any list while an earlier one waits or is being written) on a serial queue of its own, so that a
// long write never holds up the main thread and the file never goes back to an older list. Only the
// newest list matters: a list given while another waits takes its place, and a list that is the
// one last given (the same shared messages) is not written again. A burst of changes during a long
// write so costs that write and one more.
//
// The program's end (background jobs asked to finish) does not wait for long writes: a write goes
// on then only while it writes the newest list, that list is short and nobody waits to note it in
// the file; any other is abandoned at its next step and the file keeps the list written before it,
// whole (a 1,000-item store's write of a second or more held SIGTERM's answer past its second). Its
// end waits for what is left.
class MessageStoreWriter {
 public:
  // Lists estimated above this many bytes are written off the calling thread.
  static constexpr std::size_t kWriteAtOnceBytes = 256 * 1024;
  // Lists estimated at most this many bytes are still written at the program's end.
  static constexpr std::size_t kWriteAtEndBytes = 4 << 20;
  // Puts the list in the file at the path; false when it could not (it logs why) or when goOn
  // abandoned it.
  using WriteFile =
      std::function<bool(const std::string& path, const platform::Array& messages, const message_store::GoOn& goOn)>;

  explicit MessageStoreWriter(WriteFile writeFile = &message_store::writeFile);
  MessageStoreWriter(const MessageStoreWriter&) = delete;
  MessageStoreWriter& operator=(const MessageStoreWriter&) = delete;

  // False when a write at once failed; a queued write logs its own failure.
  bool write(const std::string& path, platform::Array messages, std::size_t estimatedBytes);
  // The file at the path holds this list (it was just read whole): writing it again is skipped.
  void noteWritten(const std::string& path, platform::Array messages);
  // Calls `written` once the file holds the newest list given (or a later one): at once when it
  // does already, else on the main loop after the write. A write that fails keeps it waiting for
  // the next one that is made; a write the program's end leaves never calls it.
  void whenWritten(std::function<void()> written);
  // The application ends: the main loop has its last turns, so a list someone waits for is no
  // longer put in place (its note could come too late), from now on rather than from the
  // background jobs' end. Such a write already putting its file in place is waited for, a moment
  // at most, so that its note still comes in those turns.
  void applicationEnds();
  // How long the application's end waits for that.
  static constexpr double kPutInPlaceWaitSeconds = 0.25;

 private:
  struct Job {
    std::string path;
    platform::Array messages;
    std::size_t estimatedBytes = 0;
    std::uint64_t generation = 0;  // counts the lists given
  };
  struct Waiter {
    std::uint64_t generation = 0;  // the list it waits for
    std::function<void()> written;
  };
  // Shared with the queue's blocks, which may run after a write() call returns.
  struct State {
    std::mutex mutex;
    std::optional<Job> waiting;  // the newest list not yet taken by the queue
    bool writing = false;        // the queue is writing a list
    // The newest list given: waiting, being written, or written. Empty once a write failed, so
    // that the same list is tried again.
    std::optional<Job> newest;
    std::uint64_t given = 0;    // the generation of the newest list given
    std::uint64_t written = 0;  // the generation of the newest list the file holds
    std::vector<Waiter> waiters;
    bool applicationEnds = false;
    // A write someone waits for was told to go on and has not asked again or ended.
    bool awaitedGoesOn = false;
    std::condition_variable awaitedStopped;

    // Called with the mutex held: the list of that generation is in the file.
    std::vector<Waiter> noteFileHolds(std::uint64_t generation);
  };

  bool isNewest(const std::string& path, const platform::Array& messages) const;
  // Calls, on the main loop, those whose lists the file now holds.
  static void tellWaiters(std::vector<Waiter> waiters);
  static void writeWaiting(State& state, const WriteFile& writeFile);
  // False once the program's end leaves the job (see above).
  static bool goesOnAtEnd(State& state, const Job& job);

  WriteFile writeFile_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
  platform::DispatchQueue queue_{"messages.store-writer"};  // last: its end waits for its blocks
};
