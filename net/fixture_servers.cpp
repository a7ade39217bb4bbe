/*
 * Starts one local server that stands in for the hosts the application talks to. Each group of
 * answers installs itself on the server, and the suggestion list gets a handler of its own,
 * because its archive has to be built for the running server. That handler reads the list from the
 * answers folder, fills in the server's address, packs the result and sends the bytes.
 */
#include "net/fixture_servers.h"

#include <atomic>
#include <filesystem>

#include <unistd.h>

#include "net/stats/stat_fixture_answer.h"
#include "net/stats/tqm_stat.h"
#include "platform/codec/zip_writer.h"
#include "platform/fixtures/market_app_answers.h"
#include "platform/fixtures/market_genre_answers.h"
#include "platform/fixtures/market_search_answers.h"
#include "platform/fixtures/share_platform_answers.h"
#include "platform/fixtures/weather_answers.h"
#include "platform/foundation/file_manager.h"

namespace {

namespace fixtures = platform::fixtures;

constexpr const char* kSuggestionListFile = "/market/data/newtop3000.plist";
constexpr std::string_view kMarketImagePlaceholder = "$(server:marketimage)";

std::string answersFolderOf(const fixtures::FixtureServer& server) {
  const std::string& chosen = server.options().answersFolder;
  return chosen.empty() ? fixtures::FixtureServer::defaultAnswersFolder() : chosen;
}

// The suggestion list names this server's icons, whose port is known only while it runs, so the
// archive holding it is packed as it is asked for.
fixtures::Reply suggestionArchive(const fixtures::ServedRequest&, fixtures::FixtureServer& server) {
  std::optional<std::string> list = platform::files::readText(answersFolderOf(server) + kSuggestionListFile);
  if (!list) return fixtures::Reply{.status = 404, .body = "no suggestion list in the answers"};
  const std::string images = server.baseUrl("marketimage");
  // The search resumes behind the inserted address, so the inserted text is not scanned again. For
  // a placeholder found at 100 and an address of 30 characters it goes on at 130.
  for (std::size_t at = list->find(kMarketImagePlaceholder); at != std::string::npos;
       at = list->find(kMarketImagePlaceholder, at + images.size())) {
    list->replace(at, kMarketImagePlaceholder.size(), images);
  }
  // The process id keeps two processes apart and the atomic counter two requests within one. In
  // process 4321 the first archive is "bc-fixture-newtop3000-4321-1.zip".
  static std::atomic<int> packed{0};
  const std::string archive = (std::filesystem::temp_directory_path() /
                               ("bc-fixture-newtop3000-" + std::to_string(::getpid()) + "-" + std::to_string(++packed) + ".zip"))
                                  .string();
  std::string error;
  if (!platform::codec::writeZip(archive, {{.name = "newtop3000.plist", .contents = *list}}, &error)) {
    return fixtures::Reply{.status = 500, .body = "the suggestion archive could not be packed: " + error};
  }
  std::optional<std::string> bytes = platform::files::readText(archive);
  // Removed before the result of the read is looked at, so a failed read leaves no archive behind
  // either.
  platform::files::remove(archive);
  if (!bytes) return fixtures::Reply{.status = 500, .body = "the suggestion archive could not be read back"};
  return fixtures::Reply{.headers = {{"Content-Type", "application/zip"}}, .body = std::move(*bytes)};
}

}  // namespace

std::unique_ptr<fixtures::FixtureServer> startFixtureServers(fixtures::FixtureServerOptions options, std::string* error) {
  std::unique_ptr<fixtures::FixtureServer> server = fixtures::FixtureServer::start(std::move(options), error);
  // Without a server there is nothing to install on, and the hosts stay as they were.
  if (!server) return nullptr;
  StatFixtureAnswer::install(*server, TqmStat::keyFillerSetting());
  platform::fixtures::SharePlatformAnswers::install(*server);
  platform::fixtures::WeatherAnswers::install(*server);
  platform::fixtures::MarketSearchAnswers::install(*server);
  platform::fixtures::MarketAppAnswers::install(*server);
  platform::fixtures::MarketGenreAnswers::install(*server);
  server->registerHandler(kSuggestionArchiveHandler, suggestionArchive);
  // Comes after the installs and the handler, so that the answers are in place once the
  // application's requests are led here.
  server->pointHostsAtSelf();
  return server;
}
