#pragma once
// The photo album: images saved by the application and the albums that group them. Saved photos
// are files in a folder (by default <home>/Pictures), an album is a sub-folder holding links to its
// photos, and every file is written whole under a new name (IMG_0001.JPG, ...) that never replaces
// another. Access is governed by an authorization status that tests and the host set, so the
// denied errors the application handles can be produced. Completions run on a later turn of the
// main loop. Calls are recorded (service "photos"). Main thread only.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/foundation/value.h"

namespace platform {

// The phone's numbering.
enum class PhotoAuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

// The phone's error codes, which the application tells apart.
inline constexpr int kPhotoErrorInvalidData = -3302;
inline constexpr int kPhotoErrorWriteFailed = -3304;
inline constexpr int kPhotoErrorAccessGloballyDenied = -3310;
inline constexpr int kPhotoErrorAccessUserDenied = -3311;

struct PhotoSaveResult {
  std::string assetPath;  // the saved file, empty on error
  int errorCode = 0;
  std::string errorText;
};

struct PhotoAlbumGroup {
  std::string name;  // kSavedPhotosGroupName for the saved photos themselves
  std::string path;
  std::size_t assetCount = 0;
};

struct PhotoGroupsResult {
  std::vector<PhotoAlbumGroup> groups;  // the saved photos first, then the albums by name
  int errorCode = 0;
  std::string errorText;
};

inline constexpr const char* kSavedPhotosGroupName = "Saved Photos";

class PhotoLibrary {
 public:
  using SaveCompletion = std::function<void(const PhotoSaveResult&)>;
  using GroupsCompletion = std::function<void(const PhotoGroupsResult&)>;

  static PhotoLibrary& shared();

  // The folder of the saved photos; empty puts back <home>/Pictures of the current sandbox.
  void setRootPath(std::string path);
  std::string rootPath() const;

  // Authorized unless set otherwise. Not determined counts as the person allowing access when it
  // is first needed, and becomes Authorized.
  PhotoAuthorizationStatus authorizationStatus() const { return status_; }
  void setAuthorizationStatus(PhotoAuthorizationStatus status) { status_ = status; }

  // Saves PNG or JPEG bytes to the saved photos and, when an album is named, to that album,
  // which is made when missing.
  void saveImage(const Data& image, const std::string& albumName, SaveCompletion completion);
  void enumerateGroups(GroupsCompletion completion);

  PhotoLibrary(const PhotoLibrary&) = delete;
  PhotoLibrary& operator=(const PhotoLibrary&) = delete;

 private:
  PhotoLibrary() = default;
  bool checkAccess(int& errorCode, std::string& errorText);
  PhotoSaveResult save(const Data& image, const std::string& albumName);

  std::string rootPath_;
  PhotoAuthorizationStatus status_ = PhotoAuthorizationStatus::Authorized;
};

}  // namespace platform
