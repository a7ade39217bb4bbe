#pragma once
// One medal the user holds, as the owned-medal store keeps it and the pop-up, the medal list and
// the message center show it: built-in medals (ids 1 to 20, 1001, 1002, 1004) and server-defined
// ones (id 200). Everything stored lives in one dictionary, which is also the stored form:
//
//   "id" medal id, "sid" level or record (the server's medal id for 200), "new" not yet shown,
//   "rank" and "beat" from the server (-1 until known), "date" award time (seconds since 1970),
//   and for server medals "ns", "des", "scon" (language packs), "pic", "r.i", "b.p" (image addresses).
//
// Names, descriptions, the rank text and the pictures are worked out from the id and sub id on
// each request, from the string tables and the "<stem>_big.png" pictures, or for server medals
// from the texts and the medal pictures (MedalPictures).
//
// NextMedalAbstract is the hint for the next level of a level medal: its name, picture and how
// much is still missing.
//
// Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/value.h"

class MedalAbstract;
class RemoteMedalAbstract;

namespace platform {
class Image;
struct PixelSides;
}

class MedalUiAbstract final : public platform::ValueObject {
 public:
  static constexpr int kRemoteMedalId = 200;

  // A new record of the definition's medal, rank and beat unknown, no date, not new.
  static std::shared_ptr<MedalUiAbstract> uiAbstractWithMedalAbstract(const MedalAbstract& medal);
  // A new record of a server medal (id 200, its server id as sub id) with its texts and image
  // addresses, rank and beat unknown.
  static std::shared_ptr<MedalUiAbstract> uiAbstractWithRemoteMedalAbstract(const RemoteMedalAbstract& medal);
  // A record over a copy of a stored dictionary.
  static std::shared_ptr<MedalUiAbstract> UiMedalfromDictionary(const platform::Dictionary& dictionary);

  const platform::Dictionary& medalAbstract() const { return medalAbstract_; }
  // A copy of the dictionary; without the six server keys when strip is YES.
  platform::Dictionary toDictionary(bool strip = false) const;

  int medalId() const;
  void setMedalId(int medalId);
  int medalSubId() const;
  void setMedalSubId(int subId);
  bool isNew() const;
  void setIsNew(bool isNew);
  // The absolute value of "rank"; 1 when unknown.
  int nRank() const;
  void setRank(int rank);
  // "beat"; -1 when unknown.
  float nBeat() const;
  void setBeat(float beat);
  std::optional<platform::Date> medalDate() const;
  void setMedalDate(platform::Date date);
  const std::string& strBeat() const { return strBeat_; }
  void setStrBeat(std::string beat) { strBeat_ = std::move(beat); }

  // Ids 1001 to 1999 are one medal whatever the sub id; ids 1 to 999 need the same sub id too;
  // other ids are never the same as anything.
  bool isTheSame(const MedalUiAbstract& other) const;
  bool isTheSame(int otherId, int otherSubId) const;
  // Takes the other record's server texts and image addresses (a missing one removes the key).
  void updateRemoteMedalInfoWith(const MedalUiAbstract& other);

  std::string name() const;
  std::string strDescription() const;
  // "aboutMedal_RankandBeat" for ranked medals whose rank and beat are known; else empty.
  std::string strRank() const;

  // The picture resource "<stem>_big.png" of a built-in medal; nothing for ids without one.
  std::optional<std::string> imageName() const;
  // The small picture, whole: what a share sends out.
  std::shared_ptr<platform::Image> image() const;
  // The small picture decoded no larger than a view drawing it at `drawn` pixels needs: a server
  // medal's comes from the medal pictures, which would decode a picture of any size it holds whole.
  std::shared_ptr<platform::Image> image(const platform::PixelSides& drawn) const;
  std::shared_ptr<platform::Image> bigImage() const;
  std::shared_ptr<platform::Image> bgImage() const;
  std::string remoteImageUrl() const;
  std::string remoteBigImageUrl() const;
  std::string remoteBackgroundImageUrl() const;

  bool isValidNames() const;
  // Every built-in medal; a server medal once it has names and both pictures are kept (a look-up
  // each, nothing decoded).
  bool isValid() const;
  // Fetches the big and the small picture when not kept; failed is told once one cannot arrive.
  void downLoadMedalImage(std::function<void()> failed = {});

  // The text that goes out when the medal is shared: the Chinese composition (with the beat) for
  // Chinese, else shareContentForegin. The format texts end with the product link.
  std::string shareContent() const;
  std::string shareContentForegin() const;
  static constexpr const char* kProductLink = "https://bcare.app/m";

  platform::Value valueForKey(std::string_view key) const override;
  std::string description() const override;

 private:
  platform::Value stored(std::string_view key) const { return platform::valueFor(medalAbstract_, key); }
  std::string remoteText(std::string_view key) const;

  platform::Dictionary medalAbstract_;
  std::string strBeat_;
};

class NextMedalAbstract {
 public:
  // The hint for the record of the next level; its description says how much is missing.
  static std::shared_ptr<NextMedalAbstract> nextMedalAbstractWithUiMedalAbstract(const MedalUiAbstract& next);

  const std::string& name() const { return name_; }
  const std::string& strDescription() const { return description_; }
  const std::shared_ptr<platform::Image>& image() const { return image_; }
  int medalId() const { return medalId_; }

 private:
  std::string name_;
  std::string description_;
  std::shared_ptr<platform::Image> image_;
  int medalId_ = 0;
};
