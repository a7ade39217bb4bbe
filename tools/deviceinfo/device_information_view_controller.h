#pragma once
// The device information screen (page "deviceinfo"): a header with two ring gauges (processor
// user load, memory in use) and a storage bar with their figures, over a table of the model, the
// system, the addresses, the carrier, the boot and running time and the model's processor and
// hardware facts. The gauges animate when the screen first loads and are refreshed by a one-second
// timer while the screen shows; a ring opens memory boost, the bar storage cleaning. A figure the
// system cannot read shows as unknown. Main thread only.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/member_timer.h"
#include "platform/foundation/observer_list.h"
#include "platform/foundation/value.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "shell/delegate/app_control_observer.h"
#include "shell/tabs/k_view_controller_protocol.h"

namespace platform {
class Button;
class ImageView;
class Label;
}  // namespace platform

class DeviceProgressControl;
class DeviceHDiskBarView;
struct CpuReading;
struct DiskReading;
struct MemoryReading;

struct DeviceInfoRow {
  int kind = 4;
  std::string title;
  // The value; for a processor share (kind 2) its percentage, for a memory share (kind 3) its size.
  std::string value;
  // Share rows only: the share from 0 to 1, the bar's image, and (kind 3) the percentage.
  double share = 0;
  std::string barImage;
  std::string percentText;
};
using DeviceInfoSection = std::vector<DeviceInfoRow>;

class DeviceInformationViewController : public platform::ViewController,
                                        public KViewControllerProtocol,
                                        public AppControlObserver,
                                        public platform::TableViewDataSource,
                                        public platform::TableViewDelegate {
 public:
  static constexpr const char* kPageName = "deviceinfo";
  static constexpr double kRefreshInterval = 1.0;

  // What one tick of the refresh timer does with the process-wide counter (3: memory and storage;
  // 4 and 9: processor, 9 starting the count again).
  struct RefreshTick {
    bool memoryAndDisk = false;
    bool cpu = false;
  };
  static RefreshTick advanceRefreshCounter(int& counter);
  // The first show's processor ring target (at least 0.15) and figure (a share of exactly 0 reads 15 %).
  static float firstCpuRingTarget(double userShare);
  static std::string firstCpuFigure(double userShare);
  // Whether a processor refresh moves the ring: more than 0.1 from the share last shown.
  static bool cpuChangeIsVisible(float previous, double userShare);
  // The processor's share rows: user and idle, and before system version 5 the system's share.
  static DeviceInfoSection processorRows(const CpuReading& reading, bool withSystemShare);
  // "100%" for a whole share, else the share in percent to one decimal.
  static std::string processorShareText(double share);
  // The memory's share rows: wired, active, inactive, other and free, each in percent and MB.
  static DeviceInfoSection memoryRows(const MemoryReading& reading);

  DeviceInformationViewController();
  ~DeviceInformationViewController() override;

  std::shared_ptr<KTabBarItem> customTabBarItem() override;
  std::string name() const override { return kPageName; }
  std::string getRecordUsingName() const { return "system"; }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void appControlWillSuspend(const void*, const platform::Value&) override { startTimer(false); }
  void appControlWillResume(const void*, const platform::Value&) override { startTimer(true); }

  void startTimer(bool start);
  void refreshState();
  void switchToClearTab();
  void switchToStorageTab();
  // The processor's and the memory's share rows, read now, in place of sections 1 and 2, and the
  // table reloaded. Nothing calls them: the screen shows the gauges instead.
  void refreshCPUInfo();
  void refreshMemoryInfo();
  void reloadCpuProcess();
  void reloadMemoryProcess();

  // Table.
  int numberOfSectionsInTableView(platform::TableView&) override;
  int numberOfRowsInSection(platform::TableView&, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& table,
                                                                 const platform::IndexPath& path) override;
  double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return 41; }
  double heightForHeaderInSection(platform::TableView&, int) override { return 25; }
  std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView&, int section) override;
  void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;

  const std::vector<DeviceInfoSection>& currentDeviceInfo() const { return currentDeviceInfo_; }
  const std::vector<DeviceInfoSection>& allDeviceInfo() const { return allDeviceInfo_; }
  DeviceProgressControl* cpuRing() const { return vProgressCPU_.get(); }
  DeviceProgressControl* memoryRing() const { return vProgressMem_.get(); }
  DeviceHDiskBarView* storageBar() const { return vBarHDisk_.get(); }
  platform::Label* cpuFigure() const { return lblCPUPercent_.get(); }
  platform::Label* memoryFigure() const { return lblMemSize_.get(); }
  platform::Label* usedStorageCaption() const { return lblHDDisavi_.get(); }
  platform::Label* freeStorageCaption() const { return lblHDAvi_.get(); }
  platform::Label* usedStorageFigure() const { return lblHDPercentDisavi_.get(); }
  platform::Label* storageFreeFigure() const { return lblHDSizeAvi_.get(); }

 private:
  void delayLoad();
  void placeSection(std::size_t index, DeviceInfoSection rows);
  platform::Value languageEntry(const std::string& model);
  std::vector<DeviceInfoSection> buildSections(const platform::Value& facts, const std::string& modelName);
  std::shared_ptr<platform::View> sectionHeaderView(const std::string& title) const;
  // Header (device_information_header.cpp).
  void configHeaderView();
  void buildHeaderCaptions();
  void buildHeaderGauges();
  void buildHeaderFigures();
  void refreshHeaderWhenFirstLoad();
  // The memory in use is read live on every refresh: the total less the kernel's free pages.
  void showMemoryAndDisk(const std::optional<MemoryReading>& memory, const std::optional<DiskReading>& disk);
  void resetLblHDFrame();
  void refreshCPU();
  void setCPUProgress(double userShare);
  void refreshMemoryAndDisk();
  static void fadeIn(const std::vector<platform::Label*>& labels, double seconds);

  std::vector<DeviceInfoSection> allDeviceInfo_;
  std::vector<std::shared_ptr<platform::View>> allHeaderView_;
  std::vector<DeviceInfoSection> currentDeviceInfo_;
  bool hasDeviceInfo_ = false;
  bool isLoading_ = false;
  platform::MemberTimer timer_;
  std::shared_ptr<platform::View> vTableHeader_;
  std::shared_ptr<DeviceProgressControl> vProgressCPU_;
  std::shared_ptr<DeviceProgressControl> vProgressMem_;
  float preCPUPercent_ = -1;
  std::shared_ptr<DeviceHDiskBarView> vBarHDisk_;
  std::shared_ptr<platform::Label> lblCPU_, lblMem_, lblHDisk_;
  std::shared_ptr<platform::ImageView> ivHeaderLine_, ivHDBarMask_;
  std::shared_ptr<platform::Label> lblCPUPercent_, lblMemSize_;
  std::shared_ptr<platform::Label> lblHDAvi_, lblHDPercentAvi_, lblHDSizeAvi_;
  std::shared_ptr<platform::Label> lblHDDisavi_, lblHDPercentDisavi_, lblHDSizeDisavi_;
  std::vector<std::shared_ptr<platform::Button>> hitAreas_;
  // Ends this object's notification subscriptions with it.
  std::vector<platform::ScopedObservation> observations_;
};
