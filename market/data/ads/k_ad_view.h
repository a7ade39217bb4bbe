#pragma once
// The ad strip of the home tab: the maker's web ad page (40 high; the ad's attributes come from the
// page's "vantrel-app-ad" meta element) or the ad network's banner (50 high), with a close button
// once the ad shows. Every load the page asks for is counted as an ad click, its own first load
// too; only the loads after that first one open anything: web links (in the application when the ad
// says "inside", else with the system) or the store page of the ad's "appid". A closed web ad's id
// is never shown again.
//
// The host (the home tab) is held weakly and told when the ad shows, hides or failed. Main thread.

#include <memory>
#include <string>

#include "common/helpers/keeps_own_fonts.h"
#include "platform/services/ad_banner.h"
#include "platform/ui/view.h"
#include "platform/ui/web_view.h"

namespace platform {
class Button;
}

class kADView;

class kADViewDelegate {
 public:
  virtual ~kADViewDelegate() = default;
  virtual void adViewWillShow(kADView&) {}
  virtual void adViewWillHide(kADView&) {}
  virtual void adViewLoadingFail(kADView&) {}
  // The medals sit above the market's data: the host posts the medal event of an ad click.
  virtual void adViewPostClickMedalEvent(kADView&) {}
};

class kADView final : public platform::View,
                      public platform::WebViewDelegate,
                      public platform::AdBannerDelegate,
                      public KeepsOwnFonts {
 public:
  static constexpr const char* kMetaScript =
      "(function(){var m=document.querySelector('meta[name=\"vantrel-app-ad\"]');if(!m)return '';var o={};"
      "['adid','adurlscheme','appid','predicate','inside'].forEach(function(k){var v=m.getAttribute(k);"
      "if(v)o[k]=v;});return JSON.stringify(o);})()";
  static constexpr double kWebAdHeight = 40;
  static constexpr double kBannerHeight = 50;

  explicit kADView(const platform::Rect& frame);
  ~kADView() override;

  void InitViewWithStyle(int mode, const void* hostController);
  double getAdViewHeight() const { return adViewHeight_; }
  void setDelegate(std::weak_ptr<kADViewDelegate> delegate) { delegate_ = std::move(delegate); }
  void closeButtonDidClicked();

  void webViewDidFinishLoad(platform::WebView& view) override;
  void didFailLoadWithError(platform::WebView& view, const platform::WebError& error) override;
  bool shouldStartLoadWithRequest(platform::WebView& view, const platform::URLRequest& request,
                                  platform::WebViewNavigationType type) override;
  void adBannerDidReceiveAd(platform::AdBanner&) override;
  void adBannerDidFailToReceiveAd(platform::AdBanner&, const std::string& error) override;

  platform::WebView* adWebView() const { return adWebView_.get(); }
  platform::AdBanner* banner() const { return bannerView_.get(); }
  platform::Button* closeButton() const { return closeButton_.get(); }
  bool jump() const { return jump_; }
  const std::string& strAdId() const { return strAdId_; }
  bool inside() const { return inside_; }

 private:
  void readAdAttributes(const std::string& answer);
  bool adPasses() const;
  void showContent(const std::shared_ptr<platform::View>& content);
  void countClick();
  void openClick(const std::string& url);
  template <class Call>
  void tellHost(Call call);

  std::shared_ptr<platform::WebView> adWebView_;
  std::shared_ptr<platform::AdBanner> bannerView_;
  std::shared_ptr<platform::View> bannerPlaceholder_;
  std::shared_ptr<platform::Button> closeButton_;
  std::weak_ptr<kADViewDelegate> delegate_;
  bool jump_ = false;
  std::string strAdId_, strURLScheme_, strAppId_, strPredicate_;
  bool inside_ = false;
  double adViewHeight_ = 0;
};
