#pragma once
// Skin folders for the registry's tests: installed skins with pictures, an image index and styles,
// written into the test's own Documents/skins, and the application's resources in the test home.

#include <string>
#include <vector>

#include "appearance/skin/skin_online_object.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/sandbox.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"
#include "platform/testing/test_environment.h"

namespace skin_testing {

inline std::string skinsFolder() { return platform::Sandbox::current().documentsPath() + "/skins"; }

// A PNG of one colour and that many pixels.
inline std::string pngBytes(int width, int height, platform::Color color = platform::Color::redColor()) {
  platform::GraphicsContext context({double(width), double(height)}, 1, false);
  context.setFillColor(color);
  context.fillRect(platform::Rect(0, 0, width, height));
  std::optional<platform::Data> bytes = context.makeImage()->pngData();
  return std::string(bytes->begin(), bytes->end());
}

inline void writeFile(const std::string& path, const std::string& bytes) {
  platform::files::createDirectories(path.substr(0, path.find_last_of('/')));
  platform::files::writeFile(path, bytes);
}

// An installed skin: its files (relative path to bytes), an index built by the record itself, and
// "info.plist" with id and name; "skin.plist" when styles are given.
inline void writeInstalledSkin(const std::string& folder, const std::string& id, const std::string& name,
                               const std::vector<std::pair<std::string, std::string>>& files,
                               const platform::Value& styleFile = {}) {
  const std::string root = skinsFolder() + "/" + folder;
  platform::files::createDirectories(root);
  for (const auto& [relative, bytes] : files) writeFile(root + "/" + relative, bytes);
  if (!styleFile.isNil()) platform::writePropertyList(styleFile, root + "/skin.plist");
  platform::Value info = platform::Value::dictionary({{"id", id}, {"sname", name}, {"sv", "1.0"}, {"sdv", "1.0"},
                                                      {std::string(SkinOnlineObject::kImageIndexKey),
                                                       platform::Dictionary{}},
                                                      {"skinFolder", folder}});
  SkinOnlineObject record(info, skinsFolder());
  record.initImageDict();
  platform::Value written = record.info();
  written.remove("skinFolder");
  platform::writePropertyList(written, root + "/info.plist");
}

// The application's resources: a folder of the test home holding the named PNGs.
inline void useResources(const std::vector<std::string>& pngNames) {
  const std::string root = platform::testing::homePath() + "/app-resources";
  platform::files::createDirectories(root);
  for (const std::string& name : pngNames) writeFile(root + "/" + name, pngBytes(2, 2, platform::Color::blueColor()));
  platform::Resources::setRoot(root);
}

}  // namespace skin_testing
