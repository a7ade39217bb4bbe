#pragma once
// SkinOnlineObject: one skin, installed or downloadable. An installed skin is a folder under
// Documents/skins holding "info.plist" (the record, with the image index under
// "KEY_LOCAL_IMAGE_DICT"), an optional "skin.plist" of text styles, an optional "skin_icon.png" and
// any number of pictures at any depth. The default skin lives only in memory: no folder, no index,
// no styles. The download side of a record (package, previews, progress) is driven by the skin
// downloads, which build on the fields kept here.
//
// Records are shared (std::shared_ptr) between the registry's lists and the screens; the registry
// is the delegate of every record in its lists and holds them. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/observer_list.h"
#include "platform/foundation/value.h"
#include "platform/graphics/image.h"

// The states a screen shows; 5 is an installed skin. The download states between are set by the
// skin downloads.
inline constexpr std::int32_t kSkinStateNone = 0;
inline constexpr std::int32_t kSkinStateUnsuitable = 1;
inline constexpr std::int32_t kSkinStateInstalled = 5;

class SkinOnlineObject;

// What a record tells its delegate as its downloads progress; every operation is optional.
class SkinOnlineObjectDelegate {
 public:
  virtual ~SkinOnlineObjectDelegate() = default;
  virtual void skinOnlineObjectDidDownloadIcon(SkinOnlineObject&) {}
  virtual void skinOnlineObjectDidDownloadPreviewImageAtIndex(SkinOnlineObject&, int /*index*/) {}
  virtual void skinOnlineObjectDidDownloadSkinZip(SkinOnlineObject&) {}
  virtual void skinOnlineObjectDidUncompress(SkinOnlineObject&) {}
};

class SkinOnlineObject : public platform::ValueObject {
 public:
  static constexpr std::string_view kImageIndexKey = "KEY_LOCAL_IMAGE_DICT";
  // The side of the square, in points, that the skin lists draw an icon in.
  static constexpr double kIconSide = 57;
  // The pixels an icon is decoded at: no more than it takes to cover that square on the main
  // screen. A server's icon may be 1,700 pixels square; decoded whole, the 64 cached entries of a
  // list took 800 MB.
  static platform::PixelSides iconPixels();
  // The keys a record tells its observers of, with the new value already set: "icon",
  // "isEditing", "skinState" and "downloadPercent".
  using KeyObserver = std::function<void(std::string_view key)>;

  // skinsFolder is the registry's Documents/skins, where an installed skin's folder lies.
  static std::shared_ptr<SkinOnlineObject> objectWithDictionary(const platform::Value& dictionary,
                                                                const std::string& skinsFolder);
  // The record of a JSON object text; null when the text is not a JSON object.
  static std::shared_ptr<SkinOnlineObject> objectWithJson(std::string_view json, const std::string& skinsFolder);

  SkinOnlineObject(const platform::Value& dictionary, const std::string& skinsFolder);

  // Same skin: another record whose id equals this one's.
  bool isEqual(const platform::ValueObject& other) const override;
  std::string description() const override;

  // The absolute path of the skin's picture for an image name, or empty: only an installed skin
  // with an index answers. A name that does not contain ".png" is looked up with ".png" appended.
  std::string imagePathForName(std::string_view name) const;
  // The resource's path in the skin's folder, else in the application's resources; empty when
  // neither has it.
  std::string pathForResource(std::string_view name, std::string_view type) const;
  // Walks the skin's folder and stores the file name to relative path index in the record
  // ("__MACOSX" and ".DS_Store" items are passed over; a later file of the same name wins).
  void initImageDict();

  bool isInstalled() const { return !uncompressDirectory_.empty(); }
  const platform::Value& info() const { return info_; }
  const std::string& skinId() const { return skinId_; }
  const std::string& name() const { return name_; }
  float version() const { return version_; }
  float dataVersion() const { return dataVersion_; }
  const std::string& skinFolder() const { return skinFolder_; }
  const std::string& remoteCacheSkinFolder() const { return remoteCacheSkinFolder_; }
  const std::string& uncompressDirectory() const { return uncompressDirectory_; }
  const std::string& iconURL() const { return iconURL_; }

  // Calls the observer at once for each of the four keys (the initial values), then on every change
  // of one of them, until the token goes. Main thread.
  [[nodiscard]] platform::ScopedObservation observe(KeyObserver observer);
  // Records the caller's own fields in the saved record ("skinFolder" and the image index are the
  // registry's; the downloads add what the list entry left out).
  void setInfoValue(std::string_view key, platform::Value value) { info_.set(key, std::move(value)); }
  // Makes the record an installed skin of the folder (the downloads, once a package is unpacked).
  void setInstalledFolder(const std::string& skinsFolder, const std::string& folderName);

  // The icon; one noted by its file (setIconFile) is read and decoded at iconPixels() here, when
  // a list first draws it, and kept from then on. Null without one, or when the file does not
  // decode (logged).
  std::shared_ptr<platform::Image> icon() const;
  void setIcon(std::shared_ptr<platform::Image> icon);
  // Notes the icon of a cached or installed skin by its file, so that making the record decodes
  // nothing: the lists of every launch hold the records, and only the skin screen draws them.
  void setIconFile(std::string path);
  // Whether the record has an icon, in memory or noted by its file; nothing is read.
  bool hasIcon() const { return icon_ || !iconFile_.empty(); }
  // The registry sets itself and clears it when it drops the record.
  SkinOnlineObjectDelegate* delegate() const { return delegate_; }
  void setDelegate(SkinOnlineObjectDelegate* delegate) { delegate_ = delegate; }
  float downloadPercent() const { return downloadPercent_; }
  void setDownloadPercent(float percent);
  std::int32_t skinState() const { return skinState_; }
  void setSkinState(std::int32_t state);
  bool isEditing() const { return isEditing_; }
  void setEditing(bool editing);

 private:
  platform::Value info_;
  std::string skinId_;
  std::string name_;
  float version_ = 0;
  float dataVersion_ = 0;
  std::string iconURL_;
  std::string skinFolder_;
  std::string remoteCacheSkinFolder_;
  std::string uncompressDirectory_;
  mutable std::shared_ptr<platform::Image> icon_;
  mutable std::string iconFile_;  // the icon's file while it is not decoded yet
  SkinOnlineObjectDelegate* delegate_ = nullptr;  // not owned: the registry clears it
  float downloadPercent_ = 0;
  std::int32_t skinState_ = kSkinStateNone;
  bool isEditing_ = false;
  platform::ObserverList<KeyObserver> observers_;

  void tell(std::string_view key) const;
};
