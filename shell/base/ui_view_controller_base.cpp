/*
 * Implements closing, the bar buttons and the object pool of a page. close() and the back button's
 * question both go through one delegate check, but only close() looks at the navigation stack and
 * pops. The right button is built here from skin images and a skin colour, each with a way on when
 * the skin lacks it, and is later retitled through the bar item that holds it.
 */
#include "shell/base/ui_view_controller_base.h"

#include "appearance/skin/skin_color.h"
#include "appearance/skin/skin_manager.h"
#include "platform/graphics/image.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"

namespace {

constexpr const char* kBaseRightButtonSkinKey = "KEY_TEXT_SETTING_rightButton_normal";

// Changes nothing when there is no item or its custom view is not a button, so a title can be set
// before a button exists.
void setBarItemTitle(const std::shared_ptr<platform::BarButtonItem>& item, const std::string& text) {
  if (!item) return;
  if (auto button = std::dynamic_pointer_cast<platform::Button>(item->customView())) {
    button->setTitle(text, platform::ControlState::kNormal);
  }
}

}  // namespace

bool UIViewControllerBase::close(const std::any& args) {
  auto navigation = navigationController();
  // The stack is checked before the delegate is asked: a page covered by another returns false
  // without its delegate hearing of it.
  if (!navigation || navigation->topViewController().get() != this) return false;
  if (!_doControllWillCloseWithArgs(args)) return false;
  navigation->popViewControllerAnimated(true);
  return true;
}

bool UIViewControllerBase::_doControllWillCloseWithArgs(const std::any& args) {
  // Locking keeps the delegate alive through the call, even if its last other owner lets go
  // meanwhile. With no delegate the answer is yes.
  std::shared_ptr<UIViewControllerBaseDelegate> listener = delegate_.lock();
  return !listener || listener->controllerWillCloseWithArgs(*this, args);
}

std::shared_ptr<platform::Button> UIViewControllerBase::configNavigationRightButton(const std::string& title) {
  auto button = platform::Button::make(platform::ButtonType::Custom);
  // A missing image leaves that state without a background; the button is still made and
  // installed.
  if (auto normal = UIImage_Skin::imageForName("kNavigationButton.png")) {
    button->setBackgroundImage(normal->stretchable(10, 15), platform::ControlState::kNormal);
  }
  if (auto highlighted = UIImage_Skin::imageForName("kNavigationButton1.png")) {
    button->setBackgroundImage(highlighted->stretchable(10, 15), platform::ControlState::kHighlighted);
  }
  button->setContentMode(platform::ContentMode::ScaleToFill);
  button->setFrame({0, 0, 60, 30});
  button->setAdjustsImageWhenDisabled(true);
  button->setAdjustsImageWhenHighlighted(true);
  button->setTitle(title, platform::ControlState::kNormal);
  button->titleLabel().setFont(platform::Font::systemFont(15));
  button->titleLabel().setTextColor(platform::Color::blackColor());
  auto skinned = SkinColorValue::colorIn(SkinManager::sharedManager().textAttributesForKey(kBaseRightButtonSkinKey));
  // Only the fallback sets a shadow colour: with a skin colour the title gets that colour alone,
  // otherwise title and shadow are both white.
  if (skinned) {
    button->setTitleColor(*skinned, platform::ControlState::kNormal);
  } else {
    button->setTitleColor(platform::Color::whiteColor(), platform::ControlState::kNormal);
    button->setTitleShadowColor(platform::Color::whiteColor(), platform::ControlState::kNormal);
  }
  button->titleLabel().setShadowOffset({0, 0.5});
  // Replaces any right item set before, so later title changes reach this button.
  navigationItem().setRightBarButtonItem(platform::BarButtonItem::withCustomView(button));
  return button;
}

void UIViewControllerBase::setNavigationLeftButtonText(const std::string& text) {
  setBarItemTitle(navigationItem().leftBarButtonItem(), text);
}

void UIViewControllerBase::setNavigationRightButtonText(const std::string& text) {
  setBarItemTitle(navigationItem().rightBarButtonItem(), text);
}

void UIViewControllerBase::addObjectToPool(std::shared_ptr<void> object, const std::shared_ptr<void>& replaceObj) {
  pool_.addObjectToPool(std::move(object), replaceObj);
}

void UIViewControllerBase::drain() { pool_.drain(); }
