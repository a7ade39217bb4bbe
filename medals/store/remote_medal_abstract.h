#pragma once
// One server-defined medal: its texts in several languages ("rn" names, "rdp" descriptions, "rsc"
// share texts), three image addresses ("rip" big, "rlip" small, "rbip" background, may be empty;
// keys of the medal pictures, MedalPictures), a validity window ("ret", "rit", seconds since 1970), the lowest
// application version that may award it ("rsav") and its rule items ("re"), judged on every medal
// event. Its server id ("id") becomes the sub id of the owned record of medal id 200.
//
// A value of the wrong type reads as missing: "ret" or "rit" that is no number as 0, "rsav" that
// is no text as no lowest version, "re" that is no array as no items (a non-dictionary item is
// passed over).
//
// Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/value.h"

class MedalExpressionItem;

namespace platform {
class Image;
}

class RemoteMedalAbstract {
 public:
  using Items = std::vector<std::shared_ptr<MedalExpressionItem>>;

  // The server's dictionary (nil or another value gives a medal without keys).
  explicit RemoteMedalAbstract(const platform::Value& dictionary);

  // The stored form: the dictionary with "re" as item dictionaries, satisfied flags included.
  platform::Dictionary toDictionary() const;

  int remoteMedalId() const { return 200; }
  int remoteMedalSubId() const;
  platform::Value remoteMedalNames() const { return key("rn"); }
  platform::Value remoteMedalDescriptions() const { return key("rdp"); }
  platform::Value shareRemoteMedalContent() const { return key("rsc"); }
  const Items& remoteMedalExpressions() const { return expressions_; }
  double effectiveTime() const;
  double invalidTime() const;
  std::string remoteMedalImagePath() const;
  std::string remoteMedalLittleImagePath() const;
  std::string remoteMedalBackgroundImagePath() const;
  std::string suitableAppVersion() const;

  // The version allows it and now lies strictly inside the window.
  bool isInWindowAndVersion() const;
  // ...and its pictures are kept: the big, the small and, when it has one, the background. Nothing
  // is read or decoded: a damaged file counts until a decode finds it out and removes it.
  bool isValid() const;
  // Every rule item satisfied; a medal without items counts as satisfied.
  bool isCoincidence() const;

  // The pictures decoded, for drawing.
  std::shared_ptr<platform::Image> remoteMedalAbstractImage() const;
  std::shared_ptr<platform::Image> remoteMedalAbstractLittleImage() const;
  std::shared_ptr<platform::Image> remoteMedalAbstractBackgroundImage() const;
  // Fetches the pictures not kept yet; failed is told once one cannot arrive.
  void downLoadRemoteMedalImage(std::function<void()> failed = {});
  // One of its pictures was refused for its size: the medal can never be shown.
  bool hasRefusedPicture() const;

 private:
  platform::Value key(std::string_view name) const { return platform::valueFor(remoteMedalAbstract_, name); }
  std::string text(std::string_view name) const;

  platform::Dictionary remoteMedalAbstract_;
  Items expressions_;
};
