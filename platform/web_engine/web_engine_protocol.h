#pragma once
// The messages between the application and the web engine process (batterycare-web-engine), which
// owns WebKitGTK so that the application itself never links it.
//
// Both sides hold one end of a local stream socket. A message is a 4-byte length (of what follows,
// native byte order: both ends are on one machine), a 1-byte kind, a 4-byte page number, then the
// kind's fields in order: integers as 4 bytes, numbers as 8-byte doubles, texts as a 4-byte length
// and their bytes. A reader that finds a field running past its message's end marks the message bad
// and reads empty values from then on.
//
// A load's end is told by LoadFinished or LoadFailed, but a load overtaken by another also fails,
// and a Reload, GoBack or GoForward may start none. So the application, after each command that may
// start a load, sends AwaitRest: the engine answers it once the page has no load under way and has
// sent the end of its last one. Each AwaitRest of a page that still stands is answered exactly once.
//
// Standard library only: the engine process includes no other header of the application.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace web_engine {

// The memory each of the engine's WebKit processes may hold, in MB, unless the application names
// another bound (--memory-limit N): a page of the program's own takes a few tens of MB, and a process
// past the bound ends with its pages.
inline constexpr unsigned kDefaultMemoryLimitMegabytes = 512;
// The processor time each of the engine's web processes may use within a minute, in seconds,
// unless the application names another bound (--cpu-limit-ms N): a page of the program's own takes a
// fraction of a second of it to load, and a process past the bound ends with its pages.
inline constexpr double kDefaultCpuLimitSeconds = 5;

// The most bytes one message may hold: a page picture of 2048 × 2048 pixels and its fields.
inline constexpr std::uint32_t kMaximumMessageBytes = 2048u * 2048u * 4u + 4096u;

enum class Kind : std::uint8_t {
  // To the engine.
  CreatePage = 1,   // width, height (points), scale
  ResizePage,       // width, height
  DestroyPage,      //
  LoadURL,          // url
  LoadHTML,         // html, base url
  Stop,             //
  Reload,           //
  GoBack,           //
  GoForward,        //
  Evaluate,         // request number, script
  Decide,           // decision number, use (0 or 1)
  Tap,              // x, y (points)
  ScrollBy,         // dx, dy (points)
  InsertText,       // text ("\b" deletes backwards)
  SetProxy,         // proxy url ("" for none)
  AwaitRest,        // request number: answered with AtRest once the page is at rest after all sent before
  SetLanguages,     // the interface's languages, preferred first, joined by ","
  // From the engine.
  Ready = 64,       // (page 0) the engine runs
  Frame,            // width, height (pixels), pixels (rows of 0xAARRGGBB, premultiplied)
  DecidePolicy,     // decision number, url, navigation type (the phone's numbering), main frame
  LoadStarted,      // url
  LoadCommitted,    // url, can go back, can go forward
  LoadFinished,     // url, title
  LoadFailed,       // url, error code (the phone's numbering)
  EvaluateResult,   // request number, answered (0 or 1), text
  AtRest,           // request number (of AwaitRest): no load under way, the last one's end already sent
};

// The phone's URL error codes the engine reports.
inline constexpr int kErrorCancelled = -999;
inline constexpr int kErrorBadURL = -1000;
inline constexpr int kErrorUnsupportedURL = -1002;
inline constexpr int kErrorCannotFindHost = -1003;
inline constexpr int kErrorCannotConnectToHost = -1004;
inline constexpr int kErrorTimedOut = -1001;
inline constexpr int kErrorFileDoesNotExist = -1100;
inline constexpr int kErrorUnknown = -1;
// The page's answer was not one the web view can show (a download, an unknown type).
inline constexpr int kErrorFrameLoadInterrupted = 102;

class MessageWriter {
 public:
  MessageWriter(Kind kind, std::uint32_t page) {
    bytes_.resize(4);
    bytes_.push_back(static_cast<char>(kind));
    putRaw(&page, 4);
  }
  MessageWriter& integer(std::int32_t value) {
    putRaw(&value, 4);
    return *this;
  }
  MessageWriter& number(double value) {
    putRaw(&value, 8);
    return *this;
  }
  MessageWriter& text(std::string_view value) {
    const auto size = static_cast<std::uint32_t>(value.size());
    putRaw(&size, 4);
    bytes_.append(value);
    return *this;
  }
  // A text field of `size` bytes for the caller to fill before take(): a page's picture is written
  // in place rather than copied in.
  char* textToFill(std::size_t size) {
    const auto length = static_cast<std::uint32_t>(size);
    putRaw(&length, 4);
    const std::size_t start = bytes_.size();
    bytes_.resize(start + size);
    return bytes_.data() + start;
  }
  // The finished message, its length in front.
  std::string take() {
    const auto size = static_cast<std::uint32_t>(bytes_.size() - 4);
    std::memcpy(bytes_.data(), &size, 4);
    return std::move(bytes_);
  }

 private:
  void putRaw(const void* data, std::size_t size) { bytes_.append(static_cast<const char*>(data), size); }
  std::string bytes_;
};

// Reads one message's body (what follows the length).
class MessageReader {
 public:
  explicit MessageReader(std::string_view body) : body_(body) {
    std::uint8_t kind = 0;
    raw(&kind, 1);
    kind_ = static_cast<Kind>(kind);
    raw(&page_, 4);
  }
  Kind kind() const { return kind_; }
  std::uint32_t page() const { return page_; }
  bool isBad() const { return bad_; }

  std::int32_t integer() {
    std::int32_t value = 0;
    raw(&value, 4);
    return value;
  }
  double number() {
    double value = 0;
    raw(&value, 8);
    return value;
  }
  std::string text() { return std::string(textView()); }
  // The next text's bytes where they lie in the body, valid while the body is: a page's picture is
  // read without a copy of its own.
  std::string_view textView() {
    std::uint32_t size = 0;
    raw(&size, 4);
    if (bad_ || size > body_.size() - offset_) {
      bad_ = true;
      return {};
    }
    std::string_view value = body_.substr(offset_, size);
    offset_ += size;
    return value;
  }

 private:
  void raw(void* out, std::size_t size) {
    if (bad_ || size > body_.size() - offset_) {
      bad_ = true;
      return;
    }
    std::memcpy(out, body_.data() + offset_, size);
    offset_ += size;
  }

  std::string_view body_;
  std::size_t offset_ = 0;
  Kind kind_{};
  std::uint32_t page_ = 0;
  bool bad_ = false;
};

// Collects bytes from the socket and hands out whole message bodies.
class MessageBuffer {
 public:
  void append(const char* data, std::size_t size) { bytes_.append(data, size); }
  // The next whole message's body, if one is there; `tooLarge` when a length is past the limit (the
  // stream cannot be trusted after that).
  bool next(std::string& body, bool& tooLarge) {
    tooLarge = false;
    if (bytes_.size() - start_ < 4) return false;
    std::uint32_t size = 0;
    std::memcpy(&size, bytes_.data() + start_, 4);
    if (size > kMaximumMessageBytes || size < 5) {
      tooLarge = true;
      return false;
    }
    if (bytes_.size() - start_ - 4 < size) return false;
    body.assign(bytes_, start_ + 4, size);
    start_ += 4 + size;
    if (start_ == bytes_.size()) {
      bytes_.clear();
      start_ = 0;
    } else if (start_ > (1u << 20)) {
      bytes_.erase(0, start_);
      start_ = 0;
    }
    return true;
  }

 private:
  std::string bytes_;
  std::size_t start_ = 0;
};

}  // namespace web_engine
