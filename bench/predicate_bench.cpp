// What a rule costs: the medal engine parses and evaluates every pending rule on every event, and
// the market lists filter their items on each load.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/foundation/predicate.h"

namespace {

// Times parsing and evaluation apart, using one rule of ten ANDed comparisons and an object that
// satisfies it, then times a prebuilt predicate over a list of strings.
constexpr const char* kAllFunctionsRule =
    "(environment.isUseStateFuction!=0)AND(environment.isUseChargingFuction!=0)AND(environment."
    "isUseClearFuction!=0)AND(environment.isUseMoreFuction!=0)AND(environment.isUseSystemFuction!=0)AND("
    "environment.isUseAppChargingRankFuction!=0)AND(environment.isUseChargingHistoryFuction!=0)AND("
    "environment.isUseMessageCenterFuction!=0)AND(environment.isUseSettingsFuction!=0)AND(environment."
    "isUseMarketFuction!=0)";

platform::Value ruleObject() {
  platform::Dictionary environment;
  // These spellings must match the rule's key paths exactly, "Fuction" included. With each flag at
  // 1, all ten != 0 comparisons hold, so no false clause can settle the AND early.
  for (const char* flag : {"isUseStateFuction", "isUseChargingFuction", "isUseClearFuction", "isUseMoreFuction",
                           "isUseSystemFuction", "isUseAppChargingRankFuction", "isUseChargingHistoryFuction",
                           "isUseMessageCenterFuction", "isUseSettingsFuction", "isUseMarketFuction"}) {
    environment[flag] = 1;
  }
  // The flags sit one level down because the rule reaches them through "environment.".
  return platform::Value::dictionary({{"environment", platform::Value(environment)}});
}

void BM_ParseRule(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(platform::Predicate::parse(kAllFunctionsRule));
}
BENCHMARK(BM_ParseRule);

void BM_EvaluateRule(benchmark::State& state) {
  // Parsed before the loop, so the timing covers evaluation alone.
  auto predicate = platform::Predicate::parse(kAllFunctionsRule);
  platform::Value object = ruleObject();
  for (auto _ : state) benchmark::DoNotOptimize(predicate->evaluate(object));
}
BENCHMARK(BM_EvaluateRule);

void BM_FilterCaseInsensitive(benchmark::State& state) {
  platform::Array words;
  for (int i = 0; i < state.range(0); ++i) words.emplace_back("Battery word " + std::to_string(i));
  // The [c] option lets "WORD 99" match the lower-case "word"; with 1000 items, 11 pass: number 99
  // and 990 to 999.
  auto predicate = platform::Predicate::parse("SELF CONTAINS[c] %@", {"WORD 99"});
  for (auto _ : state) benchmark::DoNotOptimize(platform::filter(words, *predicate));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FilterCaseInsensitive)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
