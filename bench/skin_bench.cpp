// Costs of the skin registry's lookups, which nearly every picture and text colour of a screen goes
// through: a picture of the application (the named-image cache answers), a picture of an installed
// skin (read from its file at every call, as the registry keeps no cache), and a text style.

#include <benchmark/benchmark.h>

#include <string>

#include "appearance/skin/skin_manager.h"
#include "bench/bench_home.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"

namespace {

// A home of its own with one installed skin "Dusk" that carries one picture and a style file.
struct SkinBenchEnvironment {
  SkinBenchEnvironment() {
    platform::RunLoop::main().bindToCurrentThread();
    platform::Sandbox::setHome(home.path());
    const std::string folder = platform::Sandbox::current().documentsPath() + "/skins/dusk";
    platform::files::createDirectories(folder);
    platform::GraphicsContext context({48, 48}, 1, false);
    context.setFillColor(platform::Color::redColor());
    context.fillRect(platform::Rect(0, 0, 48, 48));
    std::optional<platform::Data> png = context.makeImage()->pngData();
    platform::files::writeFile(folder + "/tab_icon_charge.png", std::string(png->begin(), png->end()));
    platform::writePropertyList(
        platform::Value::dictionary({{"skin", platform::Value::dictionary({{"KEY_TEXT_SETTING_cell", "cell"}})},
                                     {"styles", platform::Value::dictionary({{"cell", platform::Value::dictionary(
                                                                                          {{"color", "255,0,0,255"}})}})}}),
        folder + "/skin.plist");
    platform::writePropertyList(
        platform::Value::dictionary(
            {{"id", "7"},
             {"sname", "Dusk"},
             {"KEY_LOCAL_IMAGE_DICT", platform::Value::dictionary({{"tab_icon_charge.png", "tab_icon_charge.png"}})}}),
        folder + "/info.plist");
  }
  BenchHome home{"bc-skin-bench"};
};

SkinManager& managerWithSkin(const char* name) {
  static SkinBenchEnvironment environment;
  platform::UserDefaults::standard().setObject(name, SkinManager::kCurrentSkinNameKey);
  SkinManager& manager = SkinManager::sharedManager();
  manager.initialize();
  return manager;
}

void BM_ApplicationPictureThroughTheDefaultSkin(benchmark::State& state) {
  managerWithSkin("no such skin");
  for (auto _ : state) benchmark::DoNotOptimize(UIImage_Skin::imageForName("tab_icon_charge.png"));
}
BENCHMARK(BM_ApplicationPictureThroughTheDefaultSkin)->Unit(benchmark::kMicrosecond);

void BM_InstalledSkinPictureReadFromItsFile(benchmark::State& state) {
  managerWithSkin("Dusk");
  for (auto _ : state) benchmark::DoNotOptimize(UIImage_Skin::imageForName("tab_icon_charge"));
}
BENCHMARK(BM_InstalledSkinPictureReadFromItsFile)->Unit(benchmark::kMicrosecond);

void BM_TextStyleOfAnInstalledSkin(benchmark::State& state) {
  SkinManager& manager = managerWithSkin("Dusk");
  for (auto _ : state) benchmark::DoNotOptimize(manager.textAttributesForKey("KEY_TEXT_SETTING_cell"));
}
BENCHMARK(BM_TextStyleOfAnInstalledSkin)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
