#pragma once
// The rows of the power-drain rank: ChargeRankCell shows one app (icon, name, running time, drain
// figure, level bar and text), NotifyMessageCell is the tip row that opens under a tapped app, and
// LoadingMessageCell ends the last section while the loader still works. Each is 320 x 73 points
// and takes its backgrounds from the current skin. Main thread only.

#include <memory>
#include <string>

#include "apps/rank/app_rank_view_section.h"
#include "platform/foundation/value.h"
#include "platform/ui/table_view_cell.h"

namespace platform {
class ActivityIndicatorView;
class ImageView;
class Label;
class RichTextLabel;
}  // namespace platform

class ChargeRankCellDelegate {
 public:
  virtual ~ChargeRankCellDelegate() = default;
};

class ChargeRankCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "ChargeRankCell";
  static constexpr double kRowHeight = 73;
  enum Tag : int { kIconTag = 1, kNameTag = 2, kTimeTag = 3, kDrainTag = 4, kLevelBarTag = 5, kLevelTextTag = 6,
                   kCapIconTag = 7, kUpFlagTag = 11 };

  ChargeRankCell();

  void fillCellWithAppRankItem(const AppRankItem& item);
  void HideUpFlag();
  // Shows a hidden flag, hides a shown one.
  void DisplayUpFlag();

  std::shared_ptr<ChargeRankCellDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ChargeRankCellDelegate> delegate) { delegate_ = std::move(delegate); }

  platform::ImageView& iconView() const { return *iconView_; }
  platform::Label& nameLabel() const { return *nameLabel_; }
  platform::Label& timeLabel() const { return *timeLabel_; }
  platform::Label& drainLabel() const { return *drainLabel_; }
  platform::Label& levelLabel() const { return *levelLabel_; }
  platform::ImageView& levelBar() const { return *levelBar_; }
  platform::ImageView& capIcon() const { return *capIcon_; }
  platform::ImageView& upFlag() const { return *upFlag_; }
  // The name of the level bar's picture shown now.
  const std::string& levelBarImageName() const { return levelBarImageName_; }

  // The name in the user's language, else in English.
  static std::string _getLabelText(const platform::Value& record);
  // "ja", "Cn", "tw" or "en" from the interface and the first preferred language.
  static std::string getPreferredLanguageSimple();
  static std::string _getRunningTime(const platform::Value& process);
  // The drain figure's text: per minute for a user app ("ph" / 60), as is for a system app.
  static std::string drainText(const platform::Value& record);
  // "l" bounded to 1..5, 2 below 1.
  static int displayLevel(const platform::Value& record);
  // The application's picture of a system app, by its process name ("" without one).
  static std::string systemAppIconName(const AppRankItem& item);

 private:
  void buildViews();
  void fillIcon(const AppRankItem& item, bool systemApp);

  std::weak_ptr<ChargeRankCellDelegate> delegate_;
  std::shared_ptr<platform::ImageView> upFlag_, iconView_, timeIcon_, capIcon_, levelBg_, levelBar_;
  std::shared_ptr<platform::Label> nameLabel_, timeLabel_, drainLabel_, levelLabel_;
  std::string levelBarImageName_;
};

class NotifyMessageCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "NotifyMessageCell";

  NotifyMessageCell();

  // The title's colour markup is drawn by the rich-text label.
  void setTitle(const std::string& markup);
  void setTitleColor(const platform::Color& color);
  void setDes(const std::string& text);
  platform::RichTextLabel& labelTitle() const { return *labelTitle_; }
  platform::Label& labelDes() const { return *labelDes_; }

 private:
  std::shared_ptr<platform::RichTextLabel> labelTitle_;
  std::shared_ptr<platform::Label> labelDes_;
};

class LoadingMessageCell : public platform::TableViewCell {
 public:
  LoadingMessageCell();

  platform::Label& label() const { return *label_; }
  platform::ActivityIndicatorView& indicator() const { return *indicator_; }

 private:
  std::shared_ptr<platform::Label> label_;
  std::shared_ptr<platform::ActivityIndicatorView> indicator_;
};
