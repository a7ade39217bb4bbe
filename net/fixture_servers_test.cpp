// The project's fixture answers against the application: every server name it uses is answered,
// and every route's body file or handler exists.

#include "net/fixture_servers.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "net/config/commom_url.h"
#include "net/request/background_download_task_manager.h"
#include "net/stats/stat_fixture_answer.h"
#include "platform/fixtures/market_app_answers.h"
#include "platform/fixtures/market_search_answers.h"
#include "platform/fixtures/share_platform_answers.h"
#include "platform/fixtures/weather_answers.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/resources.h"
#include "platform/net/server_hosts.h"

namespace {

using platform::fixtures::FixtureRouteTable;

// The names of the information file's "$(server:NAME)" addresses.
std::vector<std::string> infoFileServerNames() {
  std::vector<std::string> names;
  const std::string text =
      platform::files::readText(platform::Resources::pathForResource("cvnapp", "info")).value_or("");
  constexpr std::string_view kOpen = "$(server:";
  for (std::size_t at = text.find(kOpen); at != std::string::npos; at = text.find(kOpen, at + 1)) {
    const std::size_t start = at + kOpen.size();
    names.push_back(text.substr(start, text.find(')', start) - start));
  }
  return names;
}

TEST(FixtureServers, EveryServerNameOfTheApplicationIsAnsweredAndPointedAtTheServer) {
  std::string error;
  auto server = startFixtureServers({.logSink = [](const std::string&) {}}, &error);
  ASSERT_TRUE(server) << error;
  using namespace server_host;
  std::vector<std::string> wanted = {kConfig, kMarket, kMarketImage, kMarketTest, kMarketPage, kClick,
                                     kPush,   kSecondPush, kLog, kStatistics, kWallpaper, kCpa, kAdPing,
                                     kAppStore, kWeiboRedirect, BackgroundDowloadTaskManager::kDownloadHost};
  for (const char* kind : {kConfig, kMarket}) wanted.push_back(std::string(kind) + kInternationalSuffix);
  std::vector<std::string> fromInfo = infoFileServerNames();
  ASSERT_FALSE(fromInfo.empty());
  wanted.insert(wanted.end(), fromInfo.begin(), fromInfo.end());
  const std::vector<std::string> names = server->serverNames();
  for (const std::string& name : wanted) {
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    EXPECT_EQ(platform::ServerHosts::shared().baseUrl(name), server->baseUrl(name)) << name;
  }
}

TEST(FixtureServers, EveryRouteOfTheProjectsAnswersHasItsBodyOrHandler) {
  const std::string answers = platform::fixtures::FixtureServer::defaultAnswersFolder();
  const std::vector<std::string> handlers = {
      StatFixtureAnswer::kKeyExchangeHandler, StatFixtureAnswer::kUploadHandler,
      platform::fixtures::SharePlatformAnswers::kStatusHandler, platform::fixtures::SharePlatformAnswers::kPicturePostHandler,
      platform::fixtures::SharePlatformAnswers::kShareHandler, kSuggestionArchiveHandler,
      platform::fixtures::WeatherAnswers::kForecastHandler, platform::fixtures::WeatherAnswers::kAlertHandler,
      platform::fixtures::WeatherAnswers::kCitySearchHandler, platform::fixtures::MarketSearchAnswers::kSearchHandler,
      platform::fixtures::MarketAppAnswers::kDetailHandler, platform::fixtures::MarketAppAnswers::kRelatedHandler};
  int routes = 0;
  for (const std::string& name : platform::files::list(answers)) {
    std::string error;
    std::optional<FixtureRouteTable> table = FixtureRouteTable::load(answers + "/" + name, &error);
    ASSERT_TRUE(table) << error;
    for (const platform::fixtures::FixtureRoute& route : table->routes()) {
      ++routes;
      if (!route.bodyFile.empty()) {
        EXPECT_TRUE(platform::files::exists(answers + "/" + name + "/" + route.bodyFile)) << name << route.path;
      }
      if (!route.handler.empty()) {
        EXPECT_NE(std::find(handlers.begin(), handlers.end(), route.handler), handlers.end()) << route.handler;
      }
      const bool redirects = route.status >= 300 && route.status < 400;
      EXPECT_TRUE(!route.bodyFile.empty() || route.generated || !route.handler.empty() || redirects) << name << route.path;
    }
  }
  EXPECT_GT(routes, 30);
}

}  // namespace
