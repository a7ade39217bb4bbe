/*
 * Saves images as numbered files in a root folder and lists that folder and its albums. A save
 * passes the access check, the format check and the album name check, is written once to a
 * temporary file, and then gets its final names as hard links to that file. The work is done
 * during the call and recorded in the journal; only the completion waits for the main run loop.
 * Both public operations share checkAccess(), which may itself change the authorization status.
 */
#include "platform/services/photo_library.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/services/service_journal.h"

namespace platform {

namespace {

constexpr const char* kPhotoLibraryService = "photos";
constexpr mode_t kPhotoMode = S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH;

// The file extension for the image's encoding, or empty for bytes that are neither PNG nor JPEG.
std::string extensionFor(const Data& image) {
  static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (image.size() >= sizeof kPng && std::memcmp(image.data(), kPng, sizeof kPng) == 0) return ".PNG";
  // JPEG is known by its first three bytes alone, since the fourth varies between files.
  if (image.size() >= 3 && image[0] == 0xFF && image[1] == 0xD8 && image[2] == 0xFF) return ".JPG";
  return {};
}

// Keeps an album directly inside the root: a slash or ".." could lead elsewhere. Names starting
// with a dot are refused on saving and passed over on listing.
bool isAlbumName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos && name[0] != '.';
}

bool isPhotoName(const std::string& name) { return name.starts_with("IMG_"); }

// The number after the highest IMG_nnnn in the folder.
std::size_t nextPhotoNumber(const std::string& folder) {
  std::size_t highest = 0;
  for (const std::string& name : files::list(folder)) {
    // Parsing starts after "IMG_" and stops at the first non-digit, so IMG_0012.JPG gives 12. The
    // extension plays no part: PNG and JPEG files share one sequence.
    if (isPhotoName(name)) highest = std::max<std::size_t>(highest, std::strtoull(name.c_str() + 4, nullptr, 10));
  }
  return highest + 1;
}

// Links the written file under a new IMG_nnnn name; link() fails rather than replace an existing
// name, so a save never takes the name of a photo saved meanwhile.
std::string linkUnderFreeName(const std::string& temporary, const std::string& folder, const std::string& extension,
                              std::string& error) {
  // The listing only gives a starting point; a name taken since then fails with EEXIST and the
  // next number is tried.
  for (std::size_t number = nextPhotoNumber(folder);; ++number) {
    char name[32];
    // Four digits is a minimum: 7 gives IMG_0007, and 12345 gives IMG_12345.
    std::snprintf(name, sizeof name, "IMG_%04zu", number);
    const std::string target = folder + "/" + name + extension;
    if (::link(temporary.c_str(), target.c_str()) == 0) return target;
    // Another error, such as missing permission, would not go away with a new number, so the loop
    // has to end here.
    if (errno != EEXIST) {
      error = "cannot save in " + folder + ": " + std::strerror(errno);
      return {};
    }
  }
}

std::size_t photoCount(const std::string& folder) {
  std::size_t count = 0;
  for (const std::string& name : files::list(folder)) count += isPhotoName(name);
  return count;
}

}  // namespace

PhotoLibrary& PhotoLibrary::shared() {
  static PhotoLibrary* instance = [] {
    auto* created = new PhotoLibrary;
    // The reset clears the object in place, so references obtained from shared() remain valid.
    registerReset("services.photos", [created] {
      created->rootPath_.clear();
      created->status_ = PhotoAuthorizationStatus::Authorized;
    });
    return created;
  }();
  return *instance;
}

void PhotoLibrary::setRootPath(std::string path) { rootPath_ = std::move(path); }

std::string PhotoLibrary::rootPath() const {
  // Worked out on each call, so the default follows the current sandbox.
  return rootPath_.empty() ? Sandbox::current().home() + "/Pictures" : rootPath_;
}

bool PhotoLibrary::checkAccess(int& errorCode, std::string& errorText) {
  switch (status_) {
    case PhotoAuthorizationStatus::Denied:
      errorCode = kPhotoErrorAccessUserDenied;
      errorText = "access to the photos denied by the user";
      return false;
    case PhotoAuthorizationStatus::Restricted:
      errorCode = kPhotoErrorAccessGloballyDenied;
      errorText = "access to the photos restricted on this device";
      return false;
    case PhotoAuthorizationStatus::NotDetermined:
      // Stands in for the person's consent; the new status stays for later calls.
      status_ = PhotoAuthorizationStatus::Authorized;
      return true;
    case PhotoAuthorizationStatus::Authorized:
      return true;
  }
  // Reached only when status_ holds a number outside the enumeration.
  return true;
}

PhotoSaveResult PhotoLibrary::save(const Data& image, const std::string& albumName) {
  PhotoSaveResult result;
  if (!checkAccess(result.errorCode, result.errorText)) return result;
  const std::string extension = extensionFor(image);
  // The image and the album name are checked before any folder is made, so a refused save leaves
  // nothing on disk.
  if (extension.empty()) return {{}, kPhotoErrorInvalidData, "the image is neither PNG nor JPEG"};
  if (!albumName.empty() && !isAlbumName(albumName)) return {{}, kPhotoErrorWriteFailed, "invalid album name"};
  const std::string root = rootPath();
  const std::string album = albumName.empty() ? std::string() : root + "/" + albumName;
  if (!files::createDirectories(root) || (!album.empty() && !files::createDirectories(album))) {
    return {{}, kPhotoErrorWriteFailed, "cannot create " + (album.empty() ? root : album)};
  }
  const std::string_view bytes(reinterpret_cast<const char*>(image.data()), image.size());
  // Written inside the root because hard links cannot cross file systems. The final name appears
  // only once the contents are complete.
  const std::string temporary = files::writeTemporaryFile(root, "photo", bytes, kPhotoMode, &result.errorText);
  if (temporary.empty()) return {{}, kPhotoErrorWriteFailed, result.errorText};
  result.assetPath = linkUnderFreeName(temporary, root, extension, result.errorText);
  // The album numbers its photos separately, so IMG_0002 in the root may be IMG_0001 in the album.
  // If the album link fails, the root link is taken back, so the save succeeds in both places or
  // in neither.
  if (!result.assetPath.empty() && !album.empty() && linkUnderFreeName(temporary, album, extension, result.errorText).empty()) {
    files::remove(result.assetPath);
    result.assetPath.clear();
  }
  ::unlink(temporary.c_str());
  // By now the temporary name is gone on success and failure alike; an empty path is what marks a
  // failed link, and errorText already holds the reason.
  if (result.assetPath.empty()) result.errorCode = kPhotoErrorWriteFailed;
  return result;
}

void PhotoLibrary::saveImage(const Data& image, const std::string& albumName, SaveCompletion completion) {
  PhotoSaveResult result = save(image, albumName);
  recordServiceCall(kPhotoLibraryService, "saveImage",
                    {{"bytes", image.size()},
                     {"album", albumName},
                     {"path", result.assetPath},
                     {"errorCode", result.errorCode},
                     {"errorText", result.errorText}});
  if (!completion) return;
  // The result moves into the callback, which therefore depends on nothing from this call. The
  // journal entry above had to be made before that move.
  RunLoop::main().post([completion = std::move(completion), result = std::move(result)] { completion(result); });
}

void PhotoLibrary::enumerateGroups(GroupsCompletion completion) {
  PhotoGroupsResult result;
  // When access is refused the list stays empty, but the call is still recorded and its completion
  // still runs with the error.
  if (checkAccess(result.errorCode, result.errorText)) {
    const std::string root = rootPath();
    result.groups.push_back({kSavedPhotosGroupName, root, photoCount(root)});
    for (const std::string& name : files::list(root)) {
      bool folder = false;
      // Photos lie in the same folder as the albums, so the name alone is not enough: the entry
      // must also be a directory.
      if (isAlbumName(name) && files::exists(root + "/" + name, &folder) && folder) {
        result.groups.push_back({name, root + "/" + name, photoCount(root + "/" + name)});
      }
    }
  }
  recordServiceCall(kPhotoLibraryService, "enumerateGroups", {{"groups", result.groups.size()}, {"errorCode", result.errorCode}});
  if (!completion) return;
  RunLoop::main().post([completion = std::move(completion), result = std::move(result)] { completion(result); });
}

}  // namespace platform
