#include "net/fixture_servers.h"

#include "net/stats/stat_fixture_answer.h"
#include "net/stats/tqm_stat.h"
#include "platform/fixtures/share_platform_answers.h"

std::unique_ptr<platform::fixtures::FixtureServer> startFixtureServers(platform::fixtures::FixtureServerOptions options,
                                                                       std::string* error) {
  std::unique_ptr<platform::fixtures::FixtureServer> server =
      platform::fixtures::FixtureServer::start(std::move(options), error);
  if (!server) return nullptr;
  StatFixtureAnswer::install(*server, TqmStat::keyFillerSetting());
  platform::fixtures::SharePlatformAnswers::install(*server);
  server->pointHostsAtSelf();
  return server;
}
