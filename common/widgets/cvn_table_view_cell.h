#pragma once
// The base cell of the declarative table-cell framework: settings-like tables whose screen makes
// one cell a row up front (never reused), gives each a title, a user-info value and handlers for
// named events, and hands the cells in groups to a CvnTableViewCellCollection.
//
// Events: a cell reports what happens to it by name ("TouchDown", "TouchUp", "TouchCancel",
// "ValueChanged") instead of through the table's row selection; its touches never reach the
// platform cell, so the table never selects these rows itself. Handlers run in the order added,
// each with the cell; a handler's target is held weakly and skipped once gone.
//
// Value flow: setValue accepts a value unless it equals the present one and a change was already
// accepted (the very first assignment always goes through; nil never equals anything); an
// accepted change calls onValueChanged, which raises "ValueChanged". Inside a beginInit/endInit
// batch (which nests) "ValueChanged" is dropped, so a screen can refresh cells from its model
// without hearing its own changes back; the other events are raised in a batch too.
//
// Making cells: CvnTableViewCell::create<Cell>() (or createWithTitle) builds the cell, sets the
// base defaults, then runs the subclass's onInitControls, then sets the title, so a subclass's
// controls exist when its title arrives. Subclasses override onInitControls (calling the base's
// first), the title, the hooks, and setSelected/setHighlighted with the background rule.
//
// Main thread only; a raise from another thread waits until the main thread ran each handler.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/value.h"
#include "platform/graphics/color.h"
#include "platform/ui/control.h"
#include "platform/ui/table_view_cell.h"

class CvnTableViewCell;

using CvnTableViewCellAction = std::function<void(CvnTableViewCell& cell)>;

// One registered handler of a named event.
class CvnTableViewCellEvent {
 public:
  CvnTableViewCellEvent(platform::ActionTarget target, CvnTableViewCellAction action, std::string event)
      : target_(std::move(target)), action_(std::move(action)), event_(std::move(event)) {}

  const platform::ActionTarget& target() const { return target_; }
  const CvnTableViewCellAction& action() const { return action_; }
  const std::string& event() const { return event_; }

 private:
  platform::ActionTarget target_;
  CvnTableViewCellAction action_;
  std::string event_;
};

class CvnTableViewCell : public platform::TableViewCell {
 public:
  static constexpr std::string_view kTouchDown = "TouchDown";
  static constexpr std::string_view kTouchUp = "TouchUp";
  static constexpr std::string_view kTouchCancel = "TouchCancel";
  static constexpr std::string_view kValueChanged = "ValueChanged";

  template <class Cell = CvnTableViewCell>
  static std::shared_ptr<Cell> create(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
                                      std::string reuseIdentifier = {}) {
    auto cell = std::make_shared<Cell>(style, std::move(reuseIdentifier));
    cell->initCell();
    return cell;
  }
  template <class Cell = CvnTableViewCell>
  static std::shared_ptr<Cell> createWithTitle(std::string_view title) {
    auto cell = create<Cell>();
    cell->setTitle(title);
    return cell;
  }

  // Use create: the constructor alone skips the defaults and onInitControls.
  explicit CvnTableViewCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
                            std::string reuseIdentifier = {});
  ~CvnTableViewCell() override;

  virtual std::string title();
  virtual void setTitle(std::string_view title);

  void beginInit() { ++initDeep_; }
  void endInit() {
    if (initDeep_ > 0) --initDeep_;
  }
  int initDepth() const { return initDeep_; }

  const platform::Value& value() const { return value_; }
  void setValue(platform::Value value);
  // Changes accepted since the cell was made.
  int valueChangedTimes() const { return valueChangedTimes_; }

  void addTarget(platform::ActionTarget target, CvnTableViewCellAction action, std::string_view event);
  void addValueChangedTarget(platform::ActionTarget target, CvnTableViewCellAction action);
  void addTouchDownTarget(platform::ActionTarget target, CvnTableViewCellAction action);
  void addTouchUpTarget(platform::ActionTarget target, CvnTableViewCellAction action);
  void addTouchCancelTarget(platform::ActionTarget target, CvnTableViewCellAction action);

  void raiseEvent(std::string_view event);
  void raiseValueChanged() { raiseEvent(kValueChanged); }
  void raiseTouchDown() { raiseEvent(kTouchDown); }
  void raiseTouchUp() { raiseEvent(kTouchUp); }
  void raiseTouchCancel() { raiseEvent(kTouchCancel); }

  // Colour 1 is white, 2 grey (0.6); others none. Kept per cell after the first request.
  std::optional<platform::Color> getColor(int number);

  const platform::Value& userInfo() const { return userInfo_; }
  void setUserInfo(platform::Value userInfo) { userInfo_ = std::move(userInfo); }
  const platform::Value& tmpData() const { return tmpData_; }
  void setTmpData(platform::Value data) { tmpData_ = std::move(data); }
  bool canHightBackground() const { return canHightBackground_; }
  void setCanHightBackground(bool can) { canHightBackground_ = can; }

  void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
  void touchesMoved(const platform::TouchSet& touches, const platform::Event& event) override;
  void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
  void touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) override;

 protected:
  virtual void onInitControls() {}
  virtual void onValueChanged(const platform::Value& value);
  virtual void onTouchDown();
  virtual void onTouchUp();
  virtual void onTouchCancel();

 private:
  // The base defaults, then onInitControls (create's second step).
  void initCell();

  std::map<std::string, std::vector<CvnTableViewCellEvent>, std::less<>> eventDict_;
  std::map<int, platform::Color> colorDict_;
  int valueChangedTimes_ = 0;
  int initDeep_ = 0;
  bool canHightBackground_ = false;
  platform::Value value_;
  platform::Value userInfo_;
  platform::Value tmpData_;
};
