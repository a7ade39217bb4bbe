#pragma once
// A view that keeps an object pool of its own, for views whose helpers must live as long as the
// view or until it drains them. Main thread only (the pool itself takes objects from any thread).

#include <memory>

#include "common/foundation/cvn_auto_release_pool.h"
#include "platform/ui/view.h"

class UIViewBase : public platform::View, public CvnAutoReleasePoolProtocol {
 public:
  explicit UIViewBase(const platform::Rect& frame = {}) : View(frame) {}

  void addObjectToPool(std::shared_ptr<void> object, const std::shared_ptr<void>& replaceObj) override {
    pool_.addObjectToPool(std::move(object), replaceObj);
  }
  void drain() override { pool_.drain(); }

 private:
  CvnAutoReleasePool pool_;
};
