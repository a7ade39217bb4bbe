#include "market/screens/market_screens_module.h"

#include "market/data/check_free_limited_count.h"
#include "shell/home/home_links.h"

void installMarketScreensModule() {
  HomeLinks& links = HomeLinks::shared();
  links.startFreeLimitedCount = [](std::function<void(bool, int, std::string)> done) {
    std::shared_ptr<CheckFreeLimitedCount> check = CheckFreeLimitedCount::create();
    check->setCompletion([done = std::move(done)](bool success, int count, const std::string& name) {
      if (done) done(success, count, name);
    });
    return check->start();
  };
  links.setMarketHasNew = [](bool hasNew) { CheckFreeLimitedCount::setMarketHasNew(hasNew); };
}
