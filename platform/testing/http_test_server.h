#pragma once
// The tests' loopback server is the fixture library's (platform/fixtures/loopback_server.h), under
// the names the tests have always used.

#include "platform/fixtures/loopback_server.h"

namespace platform::testing {

using HeaderList = fixtures::HeaderList;
using ServedRequest = fixtures::ServedRequest;
using Reply = fixtures::Reply;
using Trickle = fixtures::Trickle;
using HttpTestServer = fixtures::LoopbackServer;

}  // namespace platform::testing
