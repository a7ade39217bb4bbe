#pragma once
// The eight share targets. The two microblogs and QQ Space open the composer page; the two chat
// targets hand a message to the chat app and report its own answer (0 sent, 1 cancelled in the
// chat app, 2 failed, 5 no usable chat app); the short message uses the system's composer (2 when
// the device cannot send text); Facebook and Twitter open a web page in the browser (0 when the
// browser took it, 2 when not).

#include <memory>
#include <string>

#include "messages/share/share_operation.h"
#include "platform/services/chat_app.h"
#include "platform/services/open_platform.h"

class kDailyAppSharePageViewController;

// The composer targets, which differ in their page title and class.
class CvnShareComposerOperation : public CvnShareOperation {
 public:
  void shareWithData(const std::shared_ptr<CvnShareData>& data, const std::shared_ptr<platform::ViewController>& controller,
                     CvnShareOperationCallback callback) override;
  // The page on screen, while there is one.
  const std::shared_ptr<kDailyAppSharePageViewController>& sharePageViewController() const { return sharePage_; }

 protected:
  CvnShareComposerOperation(std::string pageTitle, platform::OpenPlatformKind kind)
      : pageTitle_(std::move(pageTitle)), kind_(kind) {}
  platform::OpenPlatformKind kind() const { return kind_; }

 private:
  std::string pageTitle_;
  platform::OpenPlatformKind kind_;
  std::shared_ptr<kDailyAppSharePageViewController> sharePage_;
};

class CvnShareSinaWeiboOperation : public CvnShareComposerOperation {
 public:
  CvnShareSinaWeiboOperation();
  std::string getOperationName() const override { return "SinaWeibo"; }
  bool isAccountBinded() const override;
  void bindAccount(bool bind) override;
};

class CvnShareTencentWeiboOperation : public CvnShareComposerOperation {
 public:
  CvnShareTencentWeiboOperation();
  std::string getOperationName() const override { return "TencentWeibo"; }
  bool isAccountBinded() const override;
  void bindAccount(bool bind) override;
};

class CvnShareQQSpaceOperation : public CvnShareComposerOperation {
 public:
  CvnShareQQSpaceOperation();
  std::string getOperationName() const override { return "QQSpace"; }
  bool isAccountBinded() const override;
  // Binding asks the QQ Connect login; unbinding forgets the login and the QQ web domain's cookies.
  void bindAccount(bool bind) override;
};

class CvnShareWeiXinOperation : public CvnShareOperation {
 public:
  std::string getOperationName() const override { return "WeiXin"; }
  void shareWithData(const std::shared_ptr<CvnShareData>& data, const std::shared_ptr<platform::ViewController>& controller,
                     CvnShareOperationCallback callback) override;
};

class CvnShareWeChatFriendOperation : public CvnShareOperation {
 public:
  std::string getOperationName() const override { return "WeChatFriend"; }
  void shareWithData(const std::shared_ptr<CvnShareData>& data, const std::shared_ptr<platform::ViewController>& controller,
                     CvnShareOperationCallback callback) override;
};

class CvnShareShortMessageOperation : public CvnShareOperation {
 public:
  std::string getOperationName() const override { return "ShortMessage"; }
  bool isNeedNetwork() const override { return false; }
  void shareWithData(const std::shared_ptr<CvnShareData>& data, const std::shared_ptr<platform::ViewController>& controller,
                     CvnShareOperationCallback callback) override;
};

class CvnShareFacebookOperation : public CvnShareOperation {
 public:
  std::string getOperationName() const override { return "Facebook"; }
  void shareWithData(const std::shared_ptr<CvnShareData>& data, const std::shared_ptr<platform::ViewController>& controller,
                     CvnShareOperationCallback callback) override;
};

class CvnShareTwitterOperation : public CvnShareOperation {
 public:
  std::string getOperationName() const override { return "Twitter"; }
  void shareWithData(const std::shared_ptr<CvnShareData>& data, const std::shared_ptr<platform::ViewController>& controller,
                     CvnShareOperationCallback callback) override;
};

// The chat-app link of a share: an image when imageData holds bytes, else the link: when the
// official site is asked for, its address, else the data's url, else ""; otherwise the data's url,
// else "" for the chat and the maker's home page for Moments.
platform::ChatSendRequest weChatShareRequest(const CvnShareData& data, platform::ChatScene scene);
