#pragma once
// The pictures of the server medals, kept with the medal store: Documents/.medalPictures, one file
// an address (named by the MD5 of the address's text), out of the image cache. The image cache
// trims itself to a byte bound that a list of medals at its bound, each picture at the largest body
// the cache takes, passed several times over: the pictures pushed each other out as they arrived,
// and were fetched again at every launch, without end.
//
// Here the medal bounds bound the pictures: kMostPictureBytes a picture, kPicturesPerMedal a medal,
// RemoteMedalsMgr::kMostOwnedServerMedals medals held and listed together, so kMostFolderBytes in
// all; keepOnly() removes the files of medals neither held nor listed. A picture whose body passes
// kMostPictureBytes, or whose header declares more pixels than kMostPicturePixels, is refused and
// logged with the bound it passed; its address is remembered across launches (the server would send
// the same bytes), up to kMostRefusedAddresses, and the list refuses medals that name it. A
// download that fails otherwise (no answer, an error status, bytes that are no picture) is not
// asked for again until the next launch.
//
// Main thread only, but for image(), which the medals page calls on workers: it reads and decodes a
// kept file (removing one that does not decode) and touches none of the members.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "medals/store/remote_medals_mgr.h"
#include "platform/graphics/image.h"
#include "platform/net/http_queue.h"

class MedalPictures {
 public:
  static constexpr const char* kFolderName = ".medalPictures";
  static constexpr const char* kRefusedFileName = "refused";
  // A medal's picture is drawn at most 140 points square (280 pixels; the fixtures' are 11 KB as
  // PNG), and its background fills the screen at most: half a megabyte holds either as the server
  // would send it, where the image cache takes 4 MiB.
  static constexpr std::int64_t kMostPictureBytes = std::int64_t{512} << 10;
  // One screen of the tallest phone.
  static constexpr std::int64_t kMostPicturePixels = std::int64_t{640} * 1136;
  // The big picture, the small one and the background.
  static constexpr std::size_t kPicturesPerMedal = 3;
  static constexpr std::uint64_t kMostFolderBytes =
      RemoteMedalsMgr::kMostOwnedServerMedals * kPicturesPerMedal * static_cast<std::uint64_t>(kMostPictureBytes);
  // Every picture of the medals a full list and the held medals name, with room to spare.
  static constexpr std::size_t kMostRefusedAddresses = 512;
  static constexpr int kDownloadsAtOnce = 2;

  static MedalPictures& shared();
  MedalPictures();
  ~MedalPictures();
  MedalPictures(const MedalPictures&) = delete;
  MedalPictures& operator=(const MedalPictures&) = delete;

  // Whether the picture is kept: a look-up, nothing read or decoded.
  bool has(const std::string& url) const;
  // The kept picture, decoded no larger than it needs to cover `drawn` pixels (the whole picture for
  // an empty box); null when none is kept or the file does not decode (it is then removed).
  std::shared_ptr<platform::Image> image(const std::string& url, platform::PixelSides drawn = {});
  // Whether the address was refused for its size, in this launch or an earlier one.
  bool isRefused(const std::string& url) const;
  // Fetches the pictures not kept yet, each address once: one already on its way is joined, one
  // that failed or was refused is not asked again. `failed` is told once, on a later turn of the
  // main loop, when any of them cannot arrive.
  void fetch(const std::vector<std::string>& urls, std::function<void()> failed);
  // Removes every kept file whose address is not named.
  void keepOnly(const std::set<std::string>& named);

 private:
  struct Download;

  std::string folder() const;
  std::string pathFor(const std::string& url) const;
  void start(const std::string& url);
  void finished(const std::string& url, const std::shared_ptr<Download>& download);
  // Whether the bytes are a whole picture of a kind this program decodes.
  static bool isPicture(const platform::Data& body);
  // Why a picture's bytes may not be kept for their size; empty when they may.
  static std::string refusalOf(const platform::Data& body);
  void refuse(const std::string& url, const std::string& reason);
  void fail(const std::string& url, const std::string& reason);
  void readRefused();
  void writeRefused() const;

  std::map<std::string, std::shared_ptr<Download>> inFlight_;
  std::set<std::string> failedThisLaunch_;
  std::deque<std::string> refused_;  // oldest first
  platform::HttpQueue queue_{kDownloadsAtOnce};
};
