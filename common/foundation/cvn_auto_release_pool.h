#pragma once
// A small ownership pool: it keeps the objects handed to it alive until it is drained or ends.
// The system's base view and view-controller classes keep a pool of their own and forward the two
// operations of CvnAutoReleasePoolProtocol to it.
//
// Ownership is shared: handing an object to the pool moves the caller's hold into the pool, so an
// object whose only other holders let go lives exactly as long as the pool keeps it. The
// protocol's name takes a suffix because the class that implements it has the protocol's name.
// The pool's release-scope operations (keep, autorelease:) have no counterpart here: there are no
// release scopes, a caller's own shared_ptr keeps an object alive.

#include <memory>
#include <mutex>
#include <set>

class CvnAutoReleasePoolProtocol {
 public:
  virtual ~CvnAutoReleasePoolProtocol() = default;
  // Drops the pool's hold on the earlier object (when given), then takes over the object (when given).
  virtual void addObjectToPool(std::shared_ptr<void> object, const std::shared_ptr<void>& replaceObj) = 0;
  // Drops every object.
  virtual void drain() = 0;
};

class CvnAutoReleasePool : public CvnAutoReleasePoolProtocol {
 public:
  CvnAutoReleasePool() = default;
  ~CvnAutoReleasePool() override;

  void addObjectToPool(std::shared_ptr<void> object, const std::shared_ptr<void>& replaceObj) override;
  void drain() override;
  bool contains(const std::shared_ptr<void>& object) const;

  CvnAutoReleasePool(const CvnAutoReleasePool&) = delete;
  CvnAutoReleasePool& operator=(const CvnAutoReleasePool&) = delete;

 private:
  // Recursive: an object that ends while the pool lets go of it may hand things to the same pool.
  mutable std::recursive_mutex lock_;
  std::set<std::shared_ptr<void>> set_;
};

namespace NSObject_CvnExtension {

// Hands the object to the pool in place of the earlier one and returns it.
template <class T>
std::shared_ptr<T> autorelease(std::shared_ptr<T> object, CvnAutoReleasePoolProtocol& pool,
                               const std::shared_ptr<void>& replaceObj = nullptr) {
  pool.addObjectToPool(object, replaceObj);
  return object;
}

}  // namespace NSObject_CvnExtension
