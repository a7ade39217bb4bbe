#include "shell/intro/eula_view_controllers.h"

#include "appearance/skin/skin_color.h"
#include "appearance/skin/skin_manager.h"
#include "common/helpers/language_check.h"
#include "common/helpers/utility_helper.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/animation.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/gesture_recognizer_drag.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/timing_function.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/window.h"
#include "shell/context/cvn_app.h"

using platform::Color;
using platform::Rect;

std::string introductionEulaFileFor(const std::string& language) {
  if (language == "zh-Hans") return "EULA_zh";
  if (language == "zh-Hant") return "EULA_tw";
  return "EULA_enus";
}

std::string settingsEulaFile() {
  if (LanguageCheck::isSimplifiedChinese()) return "EULA_zh";
  if (LanguageCheck::isTraditionalChinese()) return "EULA_tw";
  return {};
}

std::string eulaFileURL(const std::string& fileName) {
  if (fileName.empty()) return {};
  const std::string path = platform::Resources::pathForResource(fileName, "html");
  return path.empty() ? std::string() : "file://" + path;
}

void pushEulaTextAcrossWindow(const platform::View& view, bool coming) {
  const std::shared_ptr<platform::Window> window = view.window();
  if (!window) return;
  const platform::TransitionSubtype from =
      coming ? platform::TransitionSubtype::FromRight : platform::TransitionSubtype::FromLeft;
  auto push = platform::TransitionAnimation::make(platform::TransitionType::Push, from);
  push->duration = 0.3;
  push->timingFunction = coming ? platform::TimingFunction::linear() : platform::TimingFunction::easeInEaseOut();
  push->removedOnCompletion = true;
  window->layer().addAnimation(*push, kEulaTextTransitionKey);
}

// --- From the introduction ----------------------------------------------------------------------------

std::shared_ptr<IntroductionEulaViewController> IntroductionEulaViewController::create() {
  return std::make_shared<IntroductionEulaViewController>();
}

void IntroductionEulaViewController::viewDidLoad() {
  view()->setBackgroundColor(Color::whiteColor());
  configTopBar();
  configEulaWebView();
}

void IntroductionEulaViewController::configTopBar() {
  const double width = view()->bounds().size.width;
  auto bar = std::make_shared<platform::Toolbar>(Rect(0, 0, width, 44));
  // A tool bar keeps to the foot of its page by default; this one is the page's top bar, and stays
  // there when the page takes its final height.
  bar->setAutoresizingMask(platform::Autoresizing::kFlexibleWidth | platform::Autoresizing::kFlexibleBottomMargin);
  if (auto image = platform::Image::named("navigationviewbackground.png")) {
    auto background = std::make_shared<platform::ImageView>(image);
    background->setFrame(bar->bounds());
    bar->addSubview(background);
  }
  auto back = std::make_shared<platform::Button>(Rect(0, 0, 58, 30), platform::ButtonType::Custom);
  const std::pair<const char*, platform::ControlStates> images[] = {
      {"kNavigationButtonBackward.png", platform::ControlState::kNormal},
      {"kNavigationButtonBackward_selected.png", platform::ControlState::kHighlighted}};
  for (const auto& [name, state] : images) {
    if (auto image = UIImage_Skin::imageForName(name)) back->setBackgroundImage(image->stretchable(15, 1), state);
  }
  back->setTitle(platform::localizedString("charge_screen_saver_setting_return"), platform::ControlState::kNormal);
  back->setTitleEdgeInsets(platform::EdgeInsets{0, 6, 0, 0});
  back->titleLabel().setFont(platform::Font::systemFont(14));
  const platform::Value style = SkinManager::sharedManager().textAttributesForKey("KEY_TEXT_TABBAR_navigationBackItem");
  back->setTitleColor(SkinColorValue::colorIn(style).value_or(Color::whiteColor()), platform::ControlState::kNormal);
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  back->addTarget(
      shared_from_this(), "goBack:",
      [weak](platform::Control&) {
        if (auto page = std::static_pointer_cast<IntroductionEulaViewController>(weak.lock())) page->goBack();
      },
      platform::ControlEvent::kTouchUpInside);
  auto title =
      platform::BarButtonItem::withTitle(platform::localizedString("EULA"), platform::BarButtonItemStyle::Plain);
  bar->setItems({platform::BarButtonItem::withCustomView(back), title,
                 platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::FlexibleSpace)});
  view()->addSubview(bar);
}

void IntroductionEulaViewController::configEulaWebView() {
  const platform::Size size = view()->bounds().size;
  setWebView(std::make_shared<platform::WebView>(Rect(0, 44, size.width, size.height - 44)));
  webView_->setAutoresizingMask(platform::Autoresizing::kFlexibleWidth | platform::Autoresizing::kFlexibleHeight);
  view()->addSubview(webView_);
  const std::string url = eulaFileURL(introductionEulaFileFor(CvnApp::currentApp().currentLanguage()));
  if (url.empty()) return;
  platform::URLRequest request;
  request.url = url;
  webView_->loadRequest(std::move(request));
}

void IntroductionEulaViewController::goBack() {
  pushEulaTextAcrossWindow(*view(), false);
  dismissViewController(false);
}

// --- From the settings --------------------------------------------------------------------------------

std::shared_ptr<EULAViewController> EULAViewController::create() {
  auto page = std::make_shared<EULAViewController>();
  page->setHidesBottomBarWhenPushed(true);
  return page;
}

EULAViewController::~EULAViewController() { platform::cancelPerformRequests(this); }

unsigned EULAViewController::supportedInterfaceOrientations() const {
  return platform::InterfaceOrientationMask::kPortrait;
}

void EULAViewController::viewDidLoad() {
  setTitle(platform::localizedString("eula_title"));
  const Color slate = Color::fromRGB255(48, 50, 58);
  view()->setBackgroundColor(slate);
  setWebView(std::make_shared<platform::WebView>(view()->bounds()));
  webView_->setBackgroundColor(slate);
  auto self = std::static_pointer_cast<EULAViewController>(shared_from_this());
  webView_->setDelegate(std::shared_ptr<platform::WebViewDelegate>(self, self.get()));
  view()->addSubview(webView_);
  auto cover = std::make_shared<platform::View>(Rect(0, 0, 320, platform::Screen::main().bounds().size.height));
  cover->setBackgroundColor(slate);
  cover->setTag(kCoverTag);
  view()->addSubview(cover);
  const std::string url = eulaFileURL(settingsEulaFile());
  if (!url.empty()) {
    platform::URLRequest request;
    request.url = url;
    webView_->loadRequest(std::move(request));
  }
  webView_->setAlpha(0.5);
  std::shared_ptr<platform::WebView> web = webView_;
  platform::View::animate(0.2, [web] { web->setAlpha(1); });
  std::weak_ptr<EULAViewController> weak = self;
  platform::addGestureRecognizer(
      *view(), UtilityHelper::swipLeft(shared_from_this(), "swipeRight", [weak](platform::GestureRecognizer&) {
        if (auto page = weak.lock()) page->swipeRight();
      }));
}

void EULAViewController::swipeRight() {
  if (std::shared_ptr<platform::NavigationController> navigation = navigationController()) {
    navigation->popViewControllerAnimated(true);
  }
}

void EULAViewController::webViewDidFinishLoad(platform::WebView&) {
  std::weak_ptr<platform::View> cover = view()->viewWithTag(kCoverTag);
  platform::performAfterDelay(this, "removeCover", platform::Value(), 0.2, [cover] {
    if (auto view = cover.lock()) view->removeFromSuperview();
  });
}
