#pragma once
// For the tests of the screens that share through the kit: the open panel's targets, a tap on the
// chat target with the chat app answering, what the chat app was handed, and the panel's texts.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "messages/share/share_data.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/value.h"
#include "platform/services/chat_app.h"
#include "platform/services/service_journal.h"
#include "platform/testing/settle.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

namespace sharer_testing {

inline void collectShareTargets(const platform::View& view, std::vector<std::shared_ptr<platform::Button>>& found) {
  for (const auto& subview : view.subviews()) {
    if (auto button = std::dynamic_pointer_cast<platform::Button>(subview)) {
      for (const void* target : button->allTargets()) {
        const auto actions = button->actionsForTarget(target, platform::ControlEvent::kTouchUpInside);
        if (std::find(actions.begin(), actions.end(), "_on_select:") != actions.end()) found.push_back(button);
      }
    }
    collectShareTargets(*subview, found);
  }
}

// The target buttons of a panel open under the view, in the order they were laid out.
inline std::vector<std::shared_ptr<platform::Button>> shareTargets(const platform::View& view) {
  std::vector<std::shared_ptr<platform::Button>> found;
  collectShareTargets(view, found);
  return found;
}

// The chat app installed, answering each message with the code (0 sent, -2 cancelled).
inline void useChatApp(int answer) {
  platform::ChatApp& chat = platform::ChatApp::shared();
  chat.registerApp("wx-test");
  chat.setInstalled(true);
  chat.setResponseCode(answer);
}

// Where the chat target stands in the panels of the interface's language.
inline std::size_t chatTargetIndex() {
  const std::vector<CvnShareItem> items = CvnShareItem::itemsFromList(platform::localizedString("share_items", ""));
  const auto chat = std::find_if(items.begin(), items.end(),
                                 [](const CvnShareItem& item) { return item.opName == share_target::kWeiXin; });
  return static_cast<std::size_t>(chat - items.begin());
}

// Taps the chat target of the first panel open under the view and lets the chat app's answer come
// back; false when no panel is open there.
inline bool shareToChat(const platform::View& view) {
  platform::testing::settleFor(1);
  std::vector<std::shared_ptr<platform::Button>> targets = shareTargets(view);
  const std::size_t chat = chatTargetIndex();
  if (chat >= targets.size()) return false;
  targets[chat]->sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  platform::testing::settleFor(1);
  return true;
}

// The last message handed to the chat app ("title", "description", "thumbnail", "object"); empty
// when none was.
inline platform::Dictionary lastChatMessage() {
  std::vector<platform::ServiceCall> sent = platform::ServiceJournal::shared().calls("chatapp", "sendRequest");
  return sent.empty() ? platform::Dictionary() : sent.back().arguments;
}

// Whether a label under the view shows exactly the text.
inline bool showsLabel(const platform::View& view, const std::string& text) {
  for (const auto& subview : view.subviews()) {
    auto label = std::dynamic_pointer_cast<platform::Label>(subview);
    if ((label && label->text() == text) || showsLabel(*subview, text)) return true;
  }
  return false;
}

}  // namespace sharer_testing
