#pragma once
// A share target: its name, whether it needs the network, how it sends the share, and, for the
// targets with a login, whether the account is bound and how to bind or unbind it. The manager
// keeps the eight targets by name.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "messages/share/share_data.h"

// The status of the share; called once, now or later.
using CvnShareOperationCallback = std::function<void(int status)>;

class CvnShareOperation {
 public:
  virtual ~CvnShareOperation() = default;
  virtual std::string getOperationName() const { return {}; }
  virtual void shareWithData(const std::shared_ptr<CvnShareData>& /*data*/,
                             const std::shared_ptr<platform::ViewController>& /*controller*/,
                             CvnShareOperationCallback /*callback*/) {}
  virtual bool isAccountBinded() const { return false; }
  virtual void bindAccount(bool /*bind*/) {}
  virtual bool isNeedNetwork() const { return true; }
};

class CvnShareOperationManager {
 public:
  // One of each target, in the design's order.
  static std::shared_ptr<CvnShareOperationManager> createDefault();

  void addOperation(std::shared_ptr<CvnShareOperation> operation);
  void removeOperationByName(const std::string& name);
  std::shared_ptr<CvnShareOperation> getOperationByName(const std::string& name) const;

 private:
  std::map<std::string, std::shared_ptr<CvnShareOperation>> operations_;
};
