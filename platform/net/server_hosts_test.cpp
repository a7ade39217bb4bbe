#include "platform/net/server_hosts.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(ServerHostsTest, JoinsBaseAndPathWithOneSlash) {
  struct Case {
    std::string base;
    std::string path;
    std::string expected;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8080", "/api/x", "http://127.0.0.1:8080/api/x"},
      {"http://host/", "/api/x", "http://host/api/x"},
      {"http://host/root", "x.json", "http://host/root/x.json"},
      {"http://host", "?a=1", "http://host?a=1"},
      {"http://host/", "", "http://host/"},
  };
  ServerHosts& hosts = ServerHosts::shared();
  for (const Case& c : cases) {
    hosts.set("api", c.base);
    EXPECT_EQ(hosts.url("api", c.path), c.expected) << c.base << " + " << c.path;
  }
}

TEST(ServerHostsTest, LaterSourcesOverrideEarlierOnesAndNamesIgnoreCase) {
  ServerHosts& hosts = ServerHosts::shared();
  hosts.setFromDictionary({{"api", Value("http://info/api")},
                           {"weather", Value("http://info/weather")},
                           {"ignored", Value(3)}});
  const char* environment[] = {"PATH=/bin", "BATTERYCARE_SERVER_WEATHER=http://env/weather",
                               "BATTERYCARE_SERVER_PUSH=http://env/push", "BATTERYCARE_SERVER_=http://nameless", nullptr};
  hosts.applyEnvironment(environment);
  hosts.applyCommandLine({"app", "--server", "Push=http://cli/push", "--server=market=http://cli/market", "--verbose",
                          "--server"});

  EXPECT_EQ(hosts.baseUrl("api"), "http://info/api");
  EXPECT_EQ(hosts.baseUrl("WEATHER"), "http://env/weather");
  EXPECT_EQ(hosts.baseUrl("push"), "http://cli/push");
  EXPECT_EQ(hosts.baseUrl("market"), "http://cli/market");
  EXPECT_EQ(hosts.baseUrl("ignored"), std::nullopt);
  EXPECT_EQ(hosts.baseUrl(""), std::nullopt);
}

TEST(ServerHostsTest, UnsetNameGivesAMarkerThatIsRecognised) {
  ServerHosts& hosts = ServerHosts::shared();
  hosts.set("api", "http://127.0.0.1:9/");
  const std::string unset = hosts.url("medal", "/list?x=1");
  EXPECT_TRUE(ServerHosts::isUnsetHostUrl(unset)) << unset;
  EXPECT_FALSE(ServerHosts::isUnsetHostUrl(hosts.url("api", "/list")));
  EXPECT_TRUE(ServerHosts::isUnsetHostUrl("http://user@Example.INVALID:80/x"));
  EXPECT_FALSE(ServerHosts::isUnsetHostUrl("http://invalid.example.com/x"));
  EXPECT_FALSE(ServerHosts::isUnsetHostUrl("not a url"));
}

TEST(ServerHostsTest, AnOriginIsConfiguredOnlyWithTheSameSchemeHostAndPort) {
  ServerHosts& hosts = ServerHosts::shared();
  hosts.set("api", "https://api.example.com/v2");
  hosts.set("local", "http://127.0.0.1:8080");
  const std::pair<const char*, bool> cases[] = {
      {"https://api.example.com/page.html?x=1", true},
      {"HTTPS://API.example.com:443/", true},
      {"http://api.example.com/page.html", false},
      {"https://api.example.com.evil.test/", false},
      {"https://evil.test@api.example.com/", false},
      {"http://127.0.0.1:8080/a", true},
      {"http://127.0.0.1/a", false},
      {"file:///etc/passwd", false},
      {"", false},
  };
  for (const auto& [url, configured] : cases) EXPECT_EQ(hosts.isConfiguredOrigin(url), configured) << url;
}

}  // namespace
}  // namespace platform
