/*
 * Drives the photo library against real files in the test's home folder: numbering, albums,
 * refusals and the authorization status. Completions are only posted, so the tests run the main
 * loop until idle before they look at results. The library is one shared object, so a root path or
 * status set by one test must be reset before the next.
 */
#include "platform/services/photo_library.h"

#include <gtest/gtest.h>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/run_loop.h"
#include "platform/testing/test_environment.h"

namespace platform {
namespace {

// The full 8-byte PNG signature and the start of a header chunk; the library looks only at the
// signature, so no real picture is needed.
const Data kPng = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
const Data kJpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F'};

// Collects results in the order they arrive. The completion captures this, so a Saves object must
// stay in place until the main loop has run.
struct Saves {
  std::vector<PhotoSaveResult> results;
  PhotoLibrary::SaveCompletion completion() {
    return [this](const PhotoSaveResult& r) { results.push_back(r); };
  }
};

// Makes the asynchronous listing look synchronous: the callback writes to a local variable, which
// is sound because the loop is drained before returning.
PhotoGroupsResult groups() {
  PhotoGroupsResult found;
  PhotoLibrary::shared().enumerateGroups([&](const PhotoGroupsResult& r) { found = r; });
  RunLoop::main().runUntilIdle();
  return found;
}

TEST(PhotoLibrary, SavesUnderNewNamesAndIntoAlbums) {
  PhotoLibrary& photos = PhotoLibrary::shared();
  EXPECT_EQ(photos.rootPath(), testing::homePath() + "/Pictures");
  Saves saves;
  photos.saveImage(kJpeg, "", saves.completion());
  photos.saveImage(kPng, "Wallpapers", saves.completion());
  photos.saveImage(kJpeg, "Wallpapers", saves.completion());
  // The files are already written at this point; only the callbacks are waiting.
  EXPECT_TRUE(saves.results.empty()) << "completions come on a later turn";
  RunLoop::main().runUntilIdle();

  ASSERT_EQ(saves.results.size(), 3u);
  const std::string root = testing::homePath() + "/Pictures";
  EXPECT_EQ(saves.results[0].assetPath, root + "/IMG_0001.JPG");
  // The number goes on from the JPEG before it although the extension differs.
  EXPECT_EQ(saves.results[1].assetPath, root + "/IMG_0002.PNG");
  EXPECT_EQ(saves.results[2].assetPath, root + "/IMG_0003.JPG");
  for (const PhotoSaveResult& r : saves.results) EXPECT_EQ(r.errorCode, 0) << r.errorText;
  EXPECT_EQ(files::readFile(root + "/IMG_0002.PNG"), kPng);
  // The album counts for itself: the second and third photos of the root are its first and second.
  EXPECT_EQ(files::list(root + "/Wallpapers"), (std::vector<std::string>{"IMG_0001.PNG", "IMG_0002.JPG"}));
  EXPECT_EQ(files::readFile(root + "/Wallpapers/IMG_0002.JPG"), kJpeg);

  const PhotoGroupsResult found = groups();
  ASSERT_EQ(found.groups.size(), 2u);
  EXPECT_EQ(found.groups[0].name, kSavedPhotosGroupName);
  // Three, not four: the Wallpapers folder lies in the root as well but lacks the IMG_ prefix.
  EXPECT_EQ(found.groups[0].assetCount, 3u);
  EXPECT_EQ(found.groups[1].name, "Wallpapers");
  EXPECT_EQ(found.groups[1].assetCount, 2u);
}

TEST(PhotoLibrary, ExistingPhotosAreNeverReplaced) {
  const std::string root = testing::homePath() + "/elsewhere";
  PhotoLibrary::shared().setRootPath(root);
  ASSERT_TRUE(files::createDirectories(root));
  // Number 1 is left free on purpose. The save must take 3, one past the highest, and not fill the
  // gap.
  ASSERT_TRUE(files::writeFile(root + "/IMG_0002.JPG", "someone else's"));
  Saves saves;
  PhotoLibrary::shared().saveImage(kJpeg, "", saves.completion());
  RunLoop::main().runUntilIdle();
  ASSERT_EQ(saves.results.size(), 1u);
  EXPECT_EQ(saves.results[0].assetPath, root + "/IMG_0003.JPG");
  EXPECT_EQ(files::readText(root + "/IMG_0002.JPG"), "someone else's");
}

// Runs one table of refused saves, each with the code it must give. The status is set anew for
// each case, since it stays on the shared library.
TEST(PhotoLibrary, RefusalsCarryThePhonesCodes) {
  const struct {
    const char* name;
    PhotoAuthorizationStatus status;
    Data image;
    std::string album;
    int code;
  } cases[] = {
      {"denied by the person", PhotoAuthorizationStatus::Denied, kPng, "", kPhotoErrorAccessUserDenied},
      {"restricted device", PhotoAuthorizationStatus::Restricted, kPng, "A", kPhotoErrorAccessGloballyDenied},
      {"not an image", PhotoAuthorizationStatus::Authorized, Data{'G', 'I', 'F', '8'}, "", kPhotoErrorInvalidData},
      {"album with a slash", PhotoAuthorizationStatus::Authorized, kPng, "a/b", kPhotoErrorWriteFailed},
      {"album of dots", PhotoAuthorizationStatus::Authorized, kPng, "..", kPhotoErrorWriteFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PhotoLibrary::shared().setAuthorizationStatus(c.status);
    Saves saves;
    PhotoLibrary::shared().saveImage(c.image, c.album, saves.completion());
    RunLoop::main().runUntilIdle();
    // A refused save must still call its completion exactly once.
    ASSERT_EQ(saves.results.size(), 1u);
    EXPECT_EQ(saves.results[0].errorCode, c.code);
    EXPECT_FALSE(saves.results[0].errorText.empty());
    EXPECT_TRUE(saves.results[0].assetPath.empty());
  }
  // None of the refused saves may leave a photo, an album folder or a temporary file behind.
  EXPECT_TRUE(files::list(testing::homePath() + "/Pictures").empty());
  PhotoLibrary::shared().setAuthorizationStatus(PhotoAuthorizationStatus::Denied);
  // Listing goes through the same access check as saving, so it must report the same code.
  EXPECT_EQ(groups().errorCode, kPhotoErrorAccessUserDenied);
}

TEST(PhotoLibrary, UndeterminedAccessIsGrantedOnFirstUse) {
  PhotoLibrary::shared().setAuthorizationStatus(PhotoAuthorizationStatus::NotDetermined);
  Saves saves;
  PhotoLibrary::shared().saveImage(kPng, "", saves.completion());
  RunLoop::main().runUntilIdle();
  ASSERT_EQ(saves.results.size(), 1u);
  EXPECT_EQ(saves.results[0].errorCode, 0);
  // The first use changes the stored status; it does not merely let this one save through.
  EXPECT_EQ(PhotoLibrary::shared().authorizationStatus(), PhotoAuthorizationStatus::Authorized);
}

}  // namespace
}  // namespace platform
