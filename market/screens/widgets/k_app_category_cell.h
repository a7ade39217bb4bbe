#pragma once
// The row of the newer market's category lists: the category's icon on a rounded background, its
// name, the number of its apps and a disclosure arrow. The screen handles the tap. A category
// whose app count is missing or not a text shows no count. Main thread.

#include <memory>
#include <string>

#include "platform/foundation/value.h"
#include "platform/ui/table_view_cell.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

class kAppCategoryCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "kAppCategoryCell";
  static constexpr double kRowHeight = 84;

  static std::shared_ptr<kAppCategoryCell> create(std::string reuseIdentifier = kReuseIdentifier);
  explicit kAppCategoryCell(std::string reuseIdentifier);

  void updateCellWithDic(const platform::Value& category);
  void updateCellWithDic(const platform::Value& category, const std::string& reportPos);

  platform::ImageView& icon() const { return *icon_; }
  platform::Label& titleLabel() const { return *titleLabel_; }
  platform::Label& countLabel() const { return *countLabel_; }
  const std::string& reportPos() const { return reportPos_; }

 private:
  void build();
  void initTitleLblWithStr(const std::string& text);
  void initNumLblWithStr(const std::optional<std::string>& count);

  std::shared_ptr<platform::ImageView> icon_;
  std::shared_ptr<platform::ImageView> arrow_;
  std::shared_ptr<platform::Label> titleLabel_;
  std::shared_ptr<platform::Label> countLabel_;
  std::string reportPos_;
};
