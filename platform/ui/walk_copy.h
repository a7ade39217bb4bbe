#pragma once
// A copy of a node's children for a walk down the tree that may change it (layout adds and removes
// subviews, drawing code may change the layers). The copies live in lists kept between walks, one
// for each level of the walk in progress, so that a walk allocates nothing once its depth has been
// reached: the update pass walks every visible window after each turn that changed anything, which
// an animation's frames make many times a second, and a fresh list at every node made most of its
// cost. A copy holds its children until it goes. Main thread only.

#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

namespace platform {

template <typename Node>
class WalkCopy {
 public:
  using List = std::vector<std::shared_ptr<Node>>;

  explicit WalkCopy(const List& children) : list_(take()) { list_.assign(children.begin(), children.end()); }
  // Emptied before its level is given back, so that a node released here that walks a tree of its
  // own as it goes takes the next level's list, not this one.
  ~WalkCopy() {
    list_.clear();
    --depth();
  }
  WalkCopy(const WalkCopy&) = delete;
  WalkCopy& operator=(const WalkCopy&) = delete;

  const List& nodes() const { return list_; }

 private:
  static List& take() {
    // A deque keeps the lists in place as deeper levels are added under walks still going.
    static auto* lists = new std::deque<List>;
    if (lists->size() <= depth()) lists->emplace_back();
    return (*lists)[depth()++];
  }
  static std::size_t& depth() {
    static std::size_t level = 0;
    return level;
  }

  List& list_;
};

}  // namespace platform
