/*
 * Gives the page directory a factory that makes a new message center page on each call, and
 * installs a port object that passes the hiding of the top tip on to the tip's shared manager.
 */
#include "messages/screens/messages_screens_module.h"

#include <memory>

#include "messages/center/top_tip_port.h"
#include "messages/screens/new_message_center_view_controller.h"
#include "messages/screens/top_tip_view_manage.h"
#include "shell/tabs/k_page_directory.h"

namespace {

class MessagesTopTip final : public TopTipPort {
 public:
  void topViewHide() override { TopTipViewManage::sharedSingleton().topViewHide(); }
};

}  // namespace

void installMessagesScreensModule() {
  KPageDirectory::shared().registerPage(NewMessageCenterViewController::kPageClass,
                                        [] { return NewMessageCenterViewController::create(); });
  topTipPort().install(std::make_shared<MessagesTopTip>());
}
