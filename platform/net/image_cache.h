#pragma once
// Pictures from URLs, kept in memory and on disk (Library/Caches/images, one file a URL) and
// downloaded when neither has them. The key of a picture is its URL's text.
//
// A view asks for a picture at the pixels it draws it at (its size times the screen's scale), and
// the picture is decoded no larger than it needs to cover them (Image::sidesToDraw); the file on
// disk stays as it was downloaded. The memory layer holds one copy a URL, at the largest size asked
// for so far: it answers every ask it is large enough for, and an ask for more decodes the file
// again at that size, which then takes its place.
//
// The disk layer keeps a file until it is kDefaultMaxDiskAge old (cleanDisk, which the launch runs)
// and holds at most kDiskMaximumBytes in kDiskMaximumFiles files: a picture written past either
// removes the files written longest ago until kDiskTrimmedBytes in kDiskTrimmedFiles are left, and
// cleanDisk trims to the bounds. Both walk the folder on a queue of their own, never on the main
// thread, and give up when the background jobs are asked to finish. A picture a store keeps
// (keep()) stands apart, out of both, until that store removes it.
//
// The pictures come from servers, so what one costs is bounded: a picture whose header declares
// more than kPictureMaximumBytes of decoded pixels is refused before any pixel is decoded, and is
// neither stored nor kept; its address is then refused at once, without a download, until the
// cache is reset or the address removed (the server would send the same bytes). The memory layer holds decoded pictures up to kMemoryLayerMaximumBytes
// in all, dropping the least recently used first, and empties itself on the application's memory
// warning; a picture a view still shows stays alive through the view, and the layer answers that
// same picture when it is asked for again, rather than decoding a second copy beside it.
//
// A picture fetched only to be kept for later (prefetch: the medals', the launch pictures') is judged
// without decoding a pixel: its header for the size limit and its end (Image::canDecode), then the
// file is written; nothing enters the memory layer. Damage that only a decode finds is found by the
// first read that draws the picture, which removes the file.
//
// A requester (any object, compared by address and never dereferenced) has at most one pending
// load or prefetch: asking again for the same requester cancels the earlier one, which is never
// answered; when it asks again for the address it was waiting for, that download goes on and
// answers the new ask (a view set twice to one picture asks the server once). Requesters asking
// for an address already on its way share its one download; it is decoded once, at the largest size
// any requester drawing it asked for, and not at all when every requester only keeps it. It is
// cancelled only when the last of them cancels. A picture is decoded on a worker, a download or a
// file of the disk layer alike, one decode of an address at a time shared by everyone waiting for
// it (SharedWork), two addresses at once; a decode under way ends part way once the program's end
// asks the background jobs to finish, and is then neither a result nor a damaged file. Only
// readNow() decodes on the calling thread. Results come on the main loop, always on a later turn
// than the call that asked. Main thread only.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/dispatch.h"
#include "platform/foundation/observer_list.h"
#include "platform/foundation/shared_work.h"
#include "platform/graphics/image.h"
#include "platform/net/disk_trim.h"
#include "platform/net/http_queue.h"

namespace platform {

enum class ImageLoadFailure {
  downloadFailed,  // no answer, or an HTTP error status
  notAnImage,      // bytes arrived but do not decode as a picture
  tooLarge,        // the picture's header declares more pixels than kPictureMaximumBytes allows
};

class ImageCache {
 public:
  using Finished = std::function<void(std::shared_ptr<Image>)>;
  using Failed = std::function<void(ImageLoadFailure)>;
  using Kept = std::function<void()>;

  static constexpr double kDefaultMaxDiskAge = 7 * 24 * 60 * 60;
  // The disk layer's files in all. A screen of pictures as servers send them is some hundreds of
  // kilobytes (a wallpaper, a list's icons), and the largest body a picture may have is 4 MiB
  // (HttpRequestOptions::kDefaultMemoryBodyBytes): room for hundreds of screens, where a message
  // list scrolled through in one launch wrote 406 MB of 4 MiB icons, bounded only by their age.
  static constexpr std::uint64_t kDiskMaximumBytes = std::uint64_t{128} << 20;
  // What a write past the bound leaves, so that the files are listed again only after a quarter of
  // the bound more is written, not at every picture.
  static constexpr std::uint64_t kDiskTrimmedBytes = kDiskMaximumBytes / 4 * 3;
  // The disk layer's files in number. A screen of pictures is some tens of files, and the fixture
  // servers hold 276 pictures in all; within the byte bound alone a host's 100-byte pictures could
  // number 1.34 million, each taking a block of the disk and a look at every walk.
  static constexpr std::size_t kDiskMaximumFiles = 8192;
  static constexpr std::size_t kDiskTrimmedFiles = kDiskMaximumFiles / 4 * 3;
  // One screen of the tallest phone, 640 × 1136 pixels of 4 bytes: what a picture costs decoded.
  static constexpr std::size_t kScreenBytes = std::size_t{640} * 1136 * 4;
  // A few screens: more than any picture shown here (a wallpaper is one screen), far less than a
  // hostile host's 4000 × 4000 PNG of 53 KB, which decodes to 64 MB.
  static constexpr std::size_t kPictureMaximumBytes = 4 * kScreenBytes;
  // The market's icons and the wallpaper thumbnails of a few pages; about 46 MB.
  static constexpr std::size_t kMemoryLayerMaximumBytes = 16 * kScreenBytes;
  // Addresses refused for their size that are remembered; a host naming more makes the oldest go.
  static constexpr std::size_t kRefusedAddressesMaximum = 512;

  static ImageCache& shared();

  // A server's picture fetched some other way (the skins' previews), judged as load() judges one:
  // null when its header declares more than kPictureMaximumBytes decoded (logged; nothing is
  // decoded) or when it does not decode.
  static std::shared_ptr<Image> decodeWithinLimit(std::string_view bytes, double scale = 1);
  static std::shared_ptr<Image> decodeWithinLimit(const Data& bytes, double scale = 1);
  // Whether the picture's header declares more than kPictureMaximumBytes decoded (logged): what a
  // download that is kept for a page to decode later is refused for.
  static bool declaresTooManyPixels(std::string_view bytes);
  // As above, decoded no larger than it needs to cover `drawn` pixels (Image::sidesToDraw).
  static std::shared_ptr<Image> decodeWithinLimit(std::string_view bytes, double scale, PixelSides drawn);
  static std::shared_ptr<Image> decodeWithinLimit(const Data& bytes, double scale, PixelSides drawn);

  // The picture for the URL from memory, else disk, else the network, no larger than it needs to be
  // to cover `drawn` pixels; an empty box asks for the whole picture.
  void load(const std::string& url, PixelSides drawn, const void* requester, Finished finished, Failed failed = {});
  void load(const std::string& url, const void* requester, Finished finished, Failed failed = {});
  // As load(), from memory or disk only, for a view that saves the network's traffic: nothing is
  // downloaded, and failed (downloadFailed) is told when neither holds the picture.
  void loadCached(const std::string& url, PixelSides drawn, const void* requester, Finished finished, Failed failed = {});
  // As loadCached, for a view that draws the picture fitted inside `box` pixels, all of it shown: a
  // copy no smaller than the rectangle it fills there (Image::sidesToFit), decoded no larger than
  // that when the file is read for it alone.
  void loadFitted(const std::string& url, PixelSides box, const void* requester, Finished finished);
  // The picture for the URL fetched to be kept on disk, for a requester that draws nothing now: kept
  // is told once memory or disk holds it (a look-up, as hasCachedImage(), when they already do),
  // failed as load() fails. Nothing is decoded, unless a requester sharing the download draws it.
  void prefetch(const std::string& url, const void* requester, Kept kept = {}, Failed failed = {});
  // Cancels the requester's pending load or prefetch; nothing more is said to it.
  void cancel(const void* requester);
  bool hasPendingLoad(const void* requester) const;

  // The picture from memory (the layer, or a copy something still holds) when it covers `drawn`
  // pixels; null otherwise. Nothing is read or decoded: a picture on disk comes through load(), a
  // turn later.
  std::shared_ptr<Image> cachedImage(const std::string& url, PixelSides drawn = {});
  // As cachedImage, for a view that draws the picture fitted inside `box` pixels, all of it shown:
  // a copy no smaller than the fitted rectangle (Image::sidesToFit), which a picture of another
  // shape than the box leaves short of it on one side.
  std::shared_ptr<Image> cachedImageFitted(const std::string& url, PixelSides box);
  // Memory, then disk, the file read and decoded now on the main thread, no larger than it needs to
  // be to cover `drawn` pixels (an empty box: the whole picture) and under kPictureMaximumBytes: for a
  // picture that must be drawn in the turn that asks for it (the launch picture, a kept one, and the
  // image views' URL setter, which shows a cached picture at once); null when neither holds it or it
  // does not decode (its file is then removed).
  std::shared_ptr<Image> readNow(const std::string& url, PixelSides drawn = {});
  // Whether memory or disk holds the picture, answered without reading or decoding it: a list of
  // pictures is judged complete for the cost of a look-up each. A damaged file counts until a
  // cachedImage() or load() of it finds the damage and removes it.
  bool hasCachedImage(const std::string& url) const;
  // The pixels a view of that size in points draws on a screen of that scale: what it asks for.
  static PixelSides pixelsDrawn(Size points, double scale);
  void remove(const std::string& url);
  // Keeps the picture of the URL until remove(): its file stands apart (Library/Caches/images/kept),
  // out of the byte bound's trim and the age clean, so that no other store's pictures push it out.
  // One already on disk moves there; one still to come is written there. For a store that shows
  // something only once all its pictures are in (the launch pictures): that store bounds how many
  // it keeps, and removes them when it is done with them.
  void keep(const std::string& url);
  // For such a store: the picture fetched as prefetch() does, on a requester of the URL's own, so
  // that asking for several does not cancel all but the last, and asking again for one on its way
  // leaves its download going. removeKept() is remove() that also calls that download off.
  void prefetchKept(const std::string& url, Kept kept = {});
  void removeKept(const std::string& url);
  // Empties the memory layer. With the layer switched off, pictures are read from disk every time.
  void clearMemory();
  void setMemoryLayerEnabled(bool enabled);
  // Removes the disk files not written for maxAgeSeconds (by platform::Clock), then those written
  // longest ago while the rest pass kDiskMaximumBytes or kDiskMaximumFiles; on the trim queue, so
  // on a later turn.
  void cleanDisk(double maxAgeSeconds = kDefaultMaxDiskAge);

 private:
  struct Pending {
    std::uint64_t token = 0;
    std::string downloading;  // the address of the download it waits for; empty for a cached picture
  };
  // A requester waiting for a download: one that draws the picture, or one that only keeps it.
  struct Waiter {
    const void* requester = nullptr;
    std::uint64_t token = 0;
    PixelSides drawn;
    Finished finished;
    Failed failed;
    bool keepsOnly = false;
    Kept kept;
    bool cachedOnly = false;  // never downloads: a file that fails is a failure
    bool fitted = false;      // `drawn` is the box the picture is fitted inside
  };
  // One address's download or decode and everyone waiting for it.
  struct InFlight {
    std::shared_ptr<HttpRequest> request;
    std::vector<Waiter> waiters;
    std::shared_ptr<const std::string> body;  // the download being decoded; none for a file on disk
    bool decoding = false;
  };
  // A picture decoded on a worker, with its own sides; no image when it was refused or did not decode.
  struct Decoded {
    std::shared_ptr<Image> image;
    PixelSides whole;
  };
  // A picture of the memory layer, with its decoded size and its place in the recency list.
  struct Remembered {
    std::shared_ptr<Image> image;
    PixelSides whole;  // the picture's own sides, of which the image may be a shrunk copy
    std::size_t bytes = 0;
    std::list<std::string>::iterator recency;
  };
  // A picture the layer handed out, which something may still hold.
  struct HandedOut {
    std::weak_ptr<Image> image;
    PixelSides whole;
  };

  ImageCache() = default;
  void reset();
  std::string folder() const;
  std::string keptFolder() const;
  std::string pathFor(const std::string& url) const;
  bool isKept(const std::string& url) const;
  std::shared_ptr<Image> fromMemory(const std::string& url, PixelSides drawn);
  std::shared_ptr<Image> stillHeld(const std::string& url, PixelSides drawn);
  bool hasFileOnDisk(const std::string& url) const;
  void remember(const std::string& url, const std::shared_ptr<Image>& image, PixelSides whole);
  void forget(const std::string& url);
  void watchMemoryWarnings();
  // Cancels the requester's pending load and makes a new one pending; the token names it. A
  // requester about to wait again for the address it waited for (`rejoining`) keeps that download.
  std::uint64_t startPending(const void* requester, const std::optional<std::string>& rejoining);
  // Drops the requester's pending load, and its download when no one else waits for it, unless it
  // is the one the requester is rejoining.
  void withdraw(const void* requester, const std::optional<std::string>& rejoining);
  // Adds the waiter to the address's flight, starting one when there is none.
  void fetch(const std::string& url, Waiter waiter);
  // Starts the flight's decode of the file on disk, else its download.
  void startFlight(const std::string& url);
  // Decodes the download, else the file on disk, on a worker, for the flight's waiters.
  // With `fitted`, `drawn` is the box every waiter fits the picture inside.
  void decode(const std::string& url, std::shared_ptr<const std::string> body, PixelSides drawn, bool fitted = false);
  // Judges the download, then decodes it for the waiters that draw it or stores it for those that
  // keep it; no response for a failed download.
  void downloadEnded(const std::string& url, const HttpResponse* response);
  // Stores and remembers the decoded picture and answers the waiters it covers; those it does not
  // cover start the flight again.
  void decodeEnded(const std::string& url, const Decoded& decoded);
  // The worker's decode: the bytes judged by their header, then decoded to cover `drawn`.
  static Decoded decodedPicture(std::string_view bytes, PixelSides drawn, bool fitted);
  // Whether the decoded copy serves the waiter.
  static bool serves(const Decoded& decoded, const Waiter& waiter);
  bool isPending(const Waiter& waiter) const;
  // Answers each waiter still pending: the picture, kept, or the failure when nothing was stored.
  void answer(const std::vector<Waiter>& waiters, const std::shared_ptr<Image>& image, bool stored,
              ImageLoadFailure failure);
  // The size one decoded copy needs to serve every waiter that draws (an empty box: the whole
  // picture); nothing when every waiter only keeps the picture.
  static std::optional<PixelSides> largestDrawn(const std::vector<Waiter>& waiters);
  // The downloaded picture judged without decoding and stored; false with the reason (a file that
  // cannot be written counts as a failed download: for a keeper the file is the whole result).
  bool keptUndecoded(const std::string& url, std::string_view bytes, ImageLoadFailure& failure);
  // The body of a successful answer whose header allows its size; nothing with the reason.
  std::optional<std::string_view> acceptedBody(const std::string& url, const HttpResponse& response,
                                               ImageLoadFailure& failure);
  // Writes the picture's file; false (logged) when it cannot be written.
  bool store(const std::string& url, std::string_view bytes);
  // The disk layer's files as counted.
  struct DiskCount {
    std::uint64_t bytes = 0;
    std::size_t files = 0;
  };
  // Counts a picture's file written, and trims the folder once it passes a bound.
  void countWritten(std::uint64_t bytes);
  // Removes, on the trim queue, the files the bounds leave out, those written longest ago first; the
  // count of what is left comes back to the main loop (diskTrimmed) with what was written meanwhile.
  void trimDisk(const DiskTrimBounds& bounds);
  void diskTrimmed(const DiskTrim& trim, DiskCount writtenBefore);
  void refuseFromNowOn(const std::string& url);
  // Answers the requester's load on a later turn, as a download would.
  void answerLater(const void* requester, std::uint64_t token, std::function<void()> answer);
  // True when the token is still the requester's pending load, which it then stops being.
  bool takePending(const void* requester, std::uint64_t token);

  std::map<std::string, Remembered> memory_;
  std::list<std::string> recency_;  // the memory layer's URLs, the most recently used first
  std::size_t memoryBytes_ = 0;     // the decoded sizes of the memory layer's pictures
  // The layer's pictures, also those it let go of that something may still hold.
  std::map<std::string, HandedOut> handedOut_;
  std::set<std::string> refusedForSize_;
  // The disk layer's files as last counted, plus those written since; unknown until first counted.
  std::optional<DiskCount> diskCount_;
  DiskCount written_;  // every picture written in this run, for the count of a walk under way
  int trimsUnderWay_ = 0;
  std::uint64_t resets_ = 0;  // a walk's count that comes back after a reset is of the run before
  DispatchQueue trimQueue_{"net.image-cache.trim"};  // one walk of the folder at a time, in order
  std::set<std::string> keptUrls_;  // asked to be kept in this run; earlier runs' stand in keptFolder()
  std::set<std::string> keptRequesters_;  // prefetchKept()'s requesters: one a URL, each its own URL
  std::deque<std::string> refusedOrder_;  // the refused addresses, the oldest first
  bool memoryEnabled_ = true;
  ScopedObservation memoryWarnings_;  // from the first picture kept; a reset ends it
  std::map<const void*, Pending> pending_;
  std::map<std::string, InFlight> inFlight_;
  std::uint64_t nextToken_ = 0;
  HttpQueue queue_{4};
  // Two at once, so that one picture slow to decode (the dearest the bounds allow takes tenths of a
  // second, more on a busy machine) holds back no other address; each decode under way holds up to
  // kPictureMaximumBytes of pixels.
  static constexpr int kDecodeWorkers = 2;
  SharedWork<Decoded> decodes_{kDecodeWorkers};
};

}  // namespace platform
