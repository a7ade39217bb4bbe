#pragma once
// The fixture server as the programs start it: the answers of platform/fixtures with every handler
// the application's servers need (the statistics key exchange and upload, the open platforms' posts,
// the weather of every city, the market's app pages, categories, search and suggestion archive),
// and every server name pointed at it.

#include <memory>
#include <string>

#include "platform/fixtures/fixture_server.h"

// The route handler packing the market's suggestion archive (market/data/newtop3000.plist, with
// this server's icon addresses) as it is asked for.
inline constexpr const char* kSuggestionArchiveHandler = "market.suggestionArchive";

// The server, listening and set as every host; nothing, with the reason, when it cannot start.
std::unique_ptr<platform::fixtures::FixtureServer> startFixtureServers(platform::fixtures::FixtureServerOptions options,
                                                                       std::string* error);
