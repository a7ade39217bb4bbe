#pragma once
// SkinManager: the skin registry, one for the life of the process. It knows the installed skins
// (the default skin first, then the folders of Documents/skins), the cached downloadable skins of
// Documents/remoteSkins (at most kMostRemoteSkins), and which skin is current, remembered by its
// display name under the user default "skin.CurrentSkinName". It answers the two questions every
// screen asks: the picture for an image name (UIImage_Skin::imageForName) and the text style for a
// UI key (textAttributesForKey: a dictionary whose "color" and "shadowColor" are SkinColorValue
// objects).
// Choosing a skin posts "skin.notification.didChange" on the default center before setSkin returns.
//
// The entry function calls initialize() before the run loop starts. Main thread only: the lists are
// read and changed on the main thread, and background work (the skin downloads) hands its results
// over on the main loop, so the lists need no lock. Making the registry narrows the HTTP client's
// shared queue to one request at a time, for every subsystem; the skin downloads' size requests
// and packages go on that queue.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "appearance/skin/skin_online_object.h"
#include "platform/foundation/value.h"

namespace platform {
class Image;
}

class SkinManager;

// The one screen that listens to the registry and its records (the skin list); all optional.
class SkinRemoteDelegate {
 public:
  virtual ~SkinRemoteDelegate() = default;
  virtual void skinManagerDidGetRemoteSkin(SkinManager&) {}
  virtual void skinOnlineObjectDidDownloadIcon(SkinOnlineObject&) {}
  virtual void skinOnlineObjectDidDownloadPreviewImageAtIndex(SkinOnlineObject&, int /*index*/) {}
  virtual void skinOnlineObjectDidDownloadSkinZip(SkinOnlineObject&) {}
  virtual void skinOnlineObjectDidUncompress(SkinOnlineObject&) {}
};

class SkinManager final : public SkinOnlineObjectDelegate {
 public:
  static constexpr std::string_view kDidChangeNotification = "skin.notification.didChange";
  static constexpr std::string_view kCurrentSkinNameKey = "skin.CurrentSkinName";
  // The folder of the temporary folder that removed skins wait in to be deleted.
  static constexpr const char* kRemovedSkinsFolder = "removed-skins";
  // The most entries a remote skin list may hold, and the most records the remote list keeps; a
  // real list holds a few. Each entry offered is an icon download, a size probe and a cached
  // folder, which every later launch reads back before the first screen: a list of 4,096 made
  // 8,192 requests and 8,192 files and held the next launch's first screen for over 5 s. A list
  // holding more, or whose new entries find no room, is refused whole (SkinDownloads), and a cache
  // of more entries is dropped as it loads.
  static constexpr std::size_t kMostRemoteSkins = 64;
  // The folder of the temporary folder that a dropped cache is deleted from on a worker. Not the
  // removed skins' folder, which the launch clears on the main thread: a cache of thousands of
  // files took it 8 s and more.
  static constexpr const char* kDroppedRemoteSkinsFolder = "dropped-remote-skins";

  // Made on first use; the test reset drops it. Making it narrows the HTTP client's shared queue
  // to one request at a time, for every subsystem's requests from then on.
  static SkinManager& sharedManager();

  // The one rule for an installed skin's folder name, stored or made: a plain name (letters,
  // digits, ".", "_", "-"; not "." or "..") inside the skins folder. A stored record whose folder
  // is anything else (an absolute path, a path with "/") is refused, so that neither reading nor
  // removing it reaches outside the skins folder.
  static bool isPlainFolderName(std::string_view name);

  SkinManager();
  ~SkinManager() override;
  SkinManager(const SkinManager&) = delete;
  SkinManager& operator=(const SkinManager&) = delete;

  // Creates the skin folders, reads the installed and the cached skins, and makes the skin of the
  // stored name current (the default skin when none matches). Always true.
  bool initialize();

  // The current skin's picture for the name, else the application's own; null when neither exists.
  std::shared_ptr<platform::Image> imageForName(std::string_view name) const;
  // A copy of the current skin's style for the UI key, or nil.
  platform::Value textAttributesForKey(std::string_view key) const;
  platform::Value viewAttributesForKey(std::string_view key) const { return textAttributesForKey(key); }
  std::string pathForResource(std::string_view name, std::string_view type) const;

  // Makes the installed skin equal to the record current (the default skin for null or a record
  // that is not installed), stores its name and posts the change. False, with nothing changed, for
  // the current record itself and while a change is being posted.
  bool setSkin(const std::shared_ptr<SkinOnlineObject>& skin);
  // Takes every record of the skin out of the local list and deletes its folder. The current skin
  // is left as it is (the list screen never offers it).
  void removeSkin(const std::shared_ptr<SkinOnlineObject>& skin);

  // Adds an installed skin to the local list and drops it from the remote list (the downloads call
  // this on the main loop when a package has been unpacked).
  void addInstalledSkin(const std::shared_ptr<SkinOnlineObject>& skin);
  // Appends a downloadable record to the remote list with the registry as its delegate; false, with
  // the list as it was, when the record is installed or its id is listed already.
  bool addRemoteSkin(const std::shared_ptr<SkinOnlineObject>& skin);
  // Drops from the remote list every record that is installed.
  void filterRemoteSkins();
  // Whether the record's skin is installed or in the remote list already.
  bool isInstalledOrListed(const SkinOnlineObject& skin) const;
  // Takes the record out of the remote list and deletes its cache folder (a plain name inside the
  // cache) on a worker: the skin downloads make room so for the entries of a newer list.
  void dropRemoteSkin(const std::shared_ptr<SkinOnlineObject>& skin, const std::string& cacheFolder);

  const std::vector<std::shared_ptr<SkinOnlineObject>>& localSkins() const;
  const std::vector<std::shared_ptr<SkinOnlineObject>>& remoteSkins() const;
  const std::shared_ptr<SkinOnlineObject>& currentSkin() const { return currentSkin_; }
  const std::string& skinDirectory() const { return skinDirectory_; }
  const std::string& remoteSkinDirectory() const { return remoteSkinDirectory_; }
  bool isRetina() const { return isRetina_; }
  int deviceType() const { return deviceType_; }
  float dataVersion() const { return 1.0f; }
  // Not owned: the skin list screen sets itself and clears it when it goes.
  SkinRemoteDelegate* delegate() const { return delegate_; }
  void setDelegate(SkinRemoteDelegate* delegate) { delegate_ = delegate; }

  // Records pass their download progress on to the listening screen.
  void skinOnlineObjectDidDownloadIcon(SkinOnlineObject& skin) override;
  void skinOnlineObjectDidDownloadPreviewImageAtIndex(SkinOnlineObject& skin, int index) override;
  void skinOnlineObjectDidDownloadSkinZip(SkinOnlineObject& skin) override;
  void skinOnlineObjectDidUncompress(SkinOnlineObject& skin) override;

 private:
  std::shared_ptr<SkinOnlineObject> makeDefaultSkin();
  void initLocalSkins();
  void initRemoteSkins();
  // Moves the cache of the remote list aside, leaving an empty one, and deletes it on a worker.
  void dropRemoteSkinCache();
  std::shared_ptr<SkinOnlineObject> readSkinFolder(const std::string& folder, const std::string& entry,
                                                   std::string_view folderKey);
  bool isLocalSkin(const SkinOnlineObject& skin) const;
  // Reads the current skin's "skin.plist"; false (and no styles) when it is missing or unreadable.
  bool parseSkinStyles();
  void dropStyles();

  bool isChangingSkin_ = false;
  std::string skinDirectory_;
  std::string remoteSkinDirectory_;
  bool isRetina_ = false;
  int deviceType_ = 0;
  platform::Value styles_;  // style name to style, colours converted; nil without styles
  platform::Value skin_;    // UI key to style name; nil without styles
  std::shared_ptr<SkinOnlineObject> currentSkin_;
  std::vector<std::shared_ptr<SkinOnlineObject>> localSkins_;
  std::vector<std::shared_ptr<SkinOnlineObject>> remoteSkins_;
  SkinRemoteDelegate* delegate_ = nullptr;  // not owned: the skin list screen clears it
};

// The application-wide themed picture lookup.
namespace UIImage_Skin {
std::shared_ptr<platform::Image> imageForName(std::string_view name);
}
