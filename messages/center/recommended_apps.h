#pragma once
// The maker's four other apps that the message center recommends, by the subType (1 to 4) of their
// recommended-app message (type 11): their App Store ids, the picture of their module preview (none
// for the third) and the name their presses are counted under. The producers and the top tips read
// the one table, so a module pressed in the grid and a preview's store sheet name the same app.

#include <array>
#include <cstdint>

namespace recommended_apps {

struct RecommendedApp {
  int subType;
  std::int64_t appId;
  const char* previewImage;
  const char* analysisName;
};

inline constexpr std::array<RecommendedApp, 4> kApps = {{
    {1, 604327812, "recommendApp_preview1.png", "recommendApp.tessolin"},
    {2, 604327813, "recommendApp_preview2.png", "recommendApp.quillmere"},
    {3, 604327814, "", "recommendApp.vantrelAssist"},
    {4, 604327815, "recommendApp_preview4.png", "recommendApp.market"},
}};

// Null for another subType.
inline const RecommendedApp* forSubType(int subType) {
  for (const RecommendedApp& app : kApps) {
    if (app.subType == subType) return &app;
  }
  return nullptr;
}

}  // namespace recommended_apps
