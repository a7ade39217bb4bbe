// What an answer costs once it is here: a GET served from the disk cache (read, parse, inflate) as
// the application's repeated requests are, and reading a GBK page as UTF-8.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_home.h"
#include "platform/codec/gzip.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/sandbox.h"
#include "platform/net/http_cache.h"
#include "platform/net/http_request.h"
#include "platform/net/text_encoding.h"

namespace {

// A JSON-like answer of about 100 KB.
std::string catalogueText() {
  std::string text = "{\"list\":[";
  for (int i = 0; text.size() < 100 * 1024; ++i) {
    text += "{\"appid\":" + std::to_string(100000 + i) + ",\"name\":\"Battery Helper " + std::to_string(i) +
            "\",\"icon\":\"http://img.example.com/icons/" + std::to_string(i) + ".png\"},";
  }
  // Each entry ends in a comma, and the loop runs at least once, so the last character is a comma.
  // Turning it into the bracket closes the array as valid JSON.
  text.back() = ']';
  return text + "}";
}

void BM_GetServedFromTheDiskCache(benchmark::State& state) {
  const BenchHome home("bc-net-bench");
  platform::Sandbox::setHome(home.path());
  const std::string url = "http://127.0.0.1:9/catalogue.json";
  platform::HttpHeaders headers;
  // Fresh for an hour from the time stored below, so the repeated requests can be answered without
  // a server.
  headers.set("Cache-Control", "max-age=3600");
  headers.set("Content-Encoding", "gzip");
  platform::HttpCache::shared().store({url, 200, headers, *platform::codec::gzip(catalogueText()), platform::nowSince1970()});

  for (auto _ : state) {
    auto request = platform::HttpRequest::create(url);
    request->options().cachePolicy = platform::CachePolicy::useCache;
    platform::HttpResponse response = request->sendSynchronously();
    // The text is at least 102,400 bytes before compression, so the size check also shows that the
    // body came back inflated. A miss ends the benchmark with an error instead of reporting a
    // misleading time.
    if (!response.fromCache || response.body.size() < 100 * 1024) state.SkipWithError("not served from the cache");
    benchmark::DoNotOptimize(response.body.data());
  }
  platform::Sandbox::setHome({});
}
BENCHMARK(BM_GetServedFromTheDiskCache)->Unit(benchmark::kMicrosecond);

void BM_DecodeGbkPage(benchmark::State& state) {
  // Each round adds 24 bytes, 8 of them GBK, so the page stops at 4,267 rounds or 102,408 bytes.
  std::string page;
  while (page.size() < 100 * 1024) page += "\xB5\xE7\xB3\xD8\xD6\xFA\xCA\xD6 battery helper ";  // 电池助手
  // A view of the page's own bytes, not a copy: page must stay unchanged while it is in use.
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(page.data()), page.size());
  for (auto _ : state) benchmark::DoNotOptimize(platform::decodeText(bytes, "GBK"));
  // Throughput counts the GBK bytes read, not the longer UTF-8 text produced.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(page.size()));
}
BENCHMARK(BM_DecodeGbkPage);

}  // namespace

BENCHMARK_MAIN();
