// The project's fixture answers against the application: every server name it uses is answered,
// every route's body file or handler exists, and every address an answer gives is answered.

#include "net/fixture_servers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>

#include "net/config/commom_url.h"
#include "net/request/background_download_task_manager.h"
#include "net/stats/stat_fixture_answer.h"
#include "platform/fixtures/market_app_answers.h"
#include "platform/fixtures/market_genre_answers.h"
#include "platform/fixtures/market_search_answers.h"
#include "platform/fixtures/share_platform_answers.h"
#include "platform/fixtures/weather_answers.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/json.h"
#include "platform/foundation/resources.h"
#include "platform/net/http_request.h"
#include "platform/net/server_hosts.h"
#include "platform/ui/store_listings.h"
#include "platform/ui/store_sheet.h"
#include "shell/context/cvn_app.h"

namespace {

using platform::fixtures::FixtureRouteTable;
using platform::fixtures::FixtureServer;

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
      platform::fixtures::MarketAppAnswers::kDetailHandler, platform::fixtures::MarketAppAnswers::kRelatedHandler,
      platform::fixtures::MarketAppAnswers::kStorePageHandler,
      platform::fixtures::MarketGenreAnswers::kCategoriesHandler, platform::fixtures::MarketGenreAnswers::kGenreAppsHandler};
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

// The text of an answer file as the server sends it, its "$(server:NAME)" addresses naming this
// server; without its document type declarations, whose addresses are no links.
std::string answerText(const std::string& file, const FixtureServer& server) {
  std::string text = platform::files::readText(file).value_or("");
  for (std::size_t at = text.find("<!DOCTYPE"); at != std::string::npos; at = text.find("<!DOCTYPE", at)) {
    text.erase(at, text.find('>', at) - at + 1);
  }
  constexpr std::string_view kOpen = "$(server:";
  for (std::size_t at = text.find(kOpen); at != std::string::npos; at = text.find(kOpen, at)) {
    const std::size_t close = text.find(')', at);
    const std::string base = server.baseUrl(text.substr(at + kOpen.size(), close - at - kOpen.size()));
    text.replace(at, close + 1 - at, base);
  }
  return text;
}

// Every web address and store link the text bodies below the folder give, with the first file
// that gives it.
void collectAddresses(const std::string& folder, const FixtureServer& server, std::map<std::string, std::string>& found) {
  static const std::regex kAddress(R"((https?|itms(-apps)?)://[^\s"'<>\\]+)");
  for (const std::string& name : platform::files::list(folder)) {
    const std::string path = folder + "/" + name;
    bool isFolder = false;
    platform::files::exists(path, &isFolder);
    if (isFolder) {
      collectAddresses(path, server, found);
      continue;
    }
    const std::string type = platform::fixtures::contentTypeForFile(name);
    if (type.find("json") == std::string::npos && type.find("xml") == std::string::npos && !type.starts_with("text/")) continue;
    const std::string text = answerText(path, server);
    if (name.ends_with(".json") && !platform::parseJSON(text)) continue;  // a damaged answer gives nothing
    for (std::sregex_iterator at(text.begin(), text.end(), kAddress), end; at != end; ++at) found.try_emplace(at->str(), path);
  }
}

// A person can follow every address an answer gives: the servers' own are answered (a market app's
// "u" among them, the store's web page of the app), and a store link opens the store's page of an
// app it knows, each link its own app.
TEST(FixtureServers, EveryAddressAnAnswerGivesIsAnswered) {
  CvnApp::currentApp().initialize();  // the store knows the application's own page by its id
  std::string error;
  auto server = startFixtureServers({.logSink = [](const std::string&) {}}, &error);
  ASSERT_TRUE(server) << error;
  std::map<std::string, std::string> addresses;
  collectAddresses(FixtureServer::defaultAnswersFolder(), *server, addresses);
  std::map<std::string, std::string> storeApps;  // the app's name, the link that opens it
  std::set<std::string> webStorePages;
  for (const auto& [address, file] : addresses) {
    if (const std::optional<platform::StoreItem> item = platform::storeLinkItem(address)) {
      const std::optional<platform::StoreListing> app = platform::StoreListings::listing(item->itemId);
      EXPECT_TRUE(app) << address << " in " << file;
      if (!app) continue;
      const auto [opened, first] = storeApps.try_emplace(app->name, address);
      EXPECT_TRUE(first) << address << " and " << opened->second << " both open " << app->name;
      continue;
    }
    // Another host is never asked: the fixture servers refuse it as the program's proxy.
    if (!address.starts_with(server->baseUrl(""))) {
      ADD_FAILURE() << address << " in " << file << " is no address of the fixture servers";
      continue;
    }
    EXPECT_EQ(platform::HttpRequest::create(address)->sendSynchronously().status, 200) << address << " in " << file;
    if (address.starts_with(server->baseUrl("appstore") + "/app/id")) webStorePages.insert(address);
  }
  EXPECT_GT(addresses.size(), 200u);
  EXPECT_GT(storeApps.size(), 10u) << "the web market's, the suggestions' and the messages' store links";
  EXPECT_GT(webStorePages.size(), 30u) << "the market's apps, each its store's web page";
}

}  // namespace
