// The device information screen's header: the two rings, the storage bar, their captions and
// figures, the first animation and the timer's refreshes.

#include <cmath>
#include <vector>

#include "common/helpers/common.h"
#include "platform/foundation/format.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_animation.h"
#include "tools/deviceinfo/device_gauges.h"
#include "tools/deviceinfo/device_info_process_state.h"
#include "tools/deviceinfo/device_information_view_controller.h"
#include "tools/deviceinfo/device_readings.h"

namespace {

constexpr float kDeviceCpuRingFloor = 0.15f;
constexpr double kDeviceCpuVisibleChange = 0.1;
constexpr double kDeviceHeaderFirstAnimationDelay = 0.5;
constexpr double kDeviceMemoryRingDelay = 0.3;
constexpr double kDeviceStorageBarDelay = 1.1;
constexpr double kDeviceGibibyte = 1024.0 * 1024 * 1024;
constexpr double kDeviceRefreshGateDelay = 5;
constexpr double kDeviceCpuRingDelay = 1.0;
constexpr double kDeviceFreeSizeRightEdge = 306;
constexpr double kDeviceStorageLabelGap = 5;
constexpr double kDeviceUsedCaptionLeft = 14;
constexpr double kDeviceStorageGroupGap = 12;
constexpr double kDeviceStorageCaptionFont = 13;
constexpr double kDeviceStorageFigureFont = 15;
constexpr double kDeviceStorageLeastScale = 0.6;
constexpr double kDeviceStorageScaleStep = 0.05;
const platform::Rect kDeviceCpuRingFrame(36, 14, 102, 102);
const platform::Rect kDeviceMemoryRingFrame(180, 14, 102, 102);

std::shared_ptr<platform::Label> headerLabel(const platform::Rect& frame, const platform::Font& font,
                                             const platform::Color& color,
                                             platform::TextAlignment alignment = platform::TextAlignment::Left) {
  auto label = std::make_shared<platform::Label>(frame);
  label->setBackgroundColor(platform::Color::clearColor());
  label->setFont(font);
  label->setTextColor(color);
  label->setTextAlignment(alignment);
  return label;
}

platform::Font figureFont(double size) { return platform::Font::named("Gotham Rounded", size); }

std::string unknownFigure() { return platform::localizedString("device_info_unknown_figure"); }

platform::Font storageLineFont(bool figure, double scale) {
  return figure ? figureFont(kDeviceStorageFigureFont * scale)
                : platform::Font::systemFont(kDeviceStorageCaptionFont * scale);
}

// The storage line holds two groups (caption, per cent, size: used from the left, free up to the
// right edge) with their gaps. A long caption (the Japanese "used") or a large disk's figures made
// the groups meet: the line's fonts shrink together, in steps, until a gap is left between them.
void fitStorageLineFonts(const std::vector<platform::Label*>& captions, const std::vector<platform::Label*>& figures) {
  const double room = kDeviceFreeSizeRightEdge - kDeviceUsedCaptionLeft - kDeviceStorageGroupGap -
                      kDeviceStorageLabelGap * static_cast<double>(captions.size() + figures.size() - 2);
  for (double scale = 1;; scale -= kDeviceStorageScaleStep) {
    double width = 0;
    for (platform::Label* caption : captions) {
      caption->setFont(storageLineFont(false, scale));
      width += platform::measureText(caption->text(), caption->font()).width;
    }
    for (platform::Label* figure : figures) {
      figure->setFont(storageLineFont(true, scale));
      width += platform::measureText(figure->text(), figure->font()).width;
    }
    if (width <= room || scale - kDeviceStorageScaleStep < kDeviceStorageLeastScale) return;
  }
}

void sizeLabelToText(platform::Label& label) {
  const platform::Size size = label.sizeThatFits({1000, 100});
  platform::Rect frame = label.frame();
  frame.size = size;
  label.setFrame(frame);
}

// The share of the memory in use, 1 − free; 0 when the reading failed.
float memoryInUseShare(const std::optional<MemoryReading>& memory) {
  return memory ? static_cast<float>(1 - memory->free) : 0;
}

}  // namespace

DeviceInfoProcessState& DeviceInfoProcessState::shared() {
  return platform::Singleton<DeviceInfoProcessState>::get("tools.DeviceInfoProcessState");
}

DeviceInformationViewController::RefreshTick DeviceInformationViewController::advanceRefreshCounter(int& counter) {
  RefreshTick tick;
  if (counter == 3) tick.memoryAndDisk = true;
  if (counter == 4) tick.cpu = true;
  if (counter == 9) {
    tick.cpu = true;
    counter = 0;
  }
  ++counter;
  return tick;
}

float DeviceInformationViewController::firstCpuRingTarget(double userShare) {
  return std::max(static_cast<float>(userShare), kDeviceCpuRingFloor);
}

std::string DeviceInformationViewController::firstCpuFigure(double userShare) {
  return platform::format("%.0f%%", {userShare == 0 ? kDeviceCpuRingFloor * 100.0 : userShare * 100});
}

bool DeviceInformationViewController::cpuChangeIsVisible(float previous, double userShare) {
  return std::fabs(static_cast<double>(previous) - userShare) > kDeviceCpuVisibleChange;
}

void DeviceInformationViewController::configHeaderView() {
  if (!vTableHeader_) {
    vTableHeader_ = std::make_shared<platform::View>(platform::Rect(0, 0, 320, 290));
    vTableHeader_->setBackgroundColor(platform::Color::clearColor());
    buildHeaderCaptions();
    buildHeaderGauges();
    buildHeaderFigures();
  }
  if (auto table = std::dynamic_pointer_cast<platform::TableView>(viewIfLoaded())) {
    if (table->tableHeaderView() != vTableHeader_) table->setTableHeaderView(vTableHeader_);
  }
  platform::performAfterDelay(weak_from_this(), "refreshHeaderWhenFirstLoad", {}, kDeviceHeaderFirstAnimationDelay,
                              [this] { refreshHeaderWhenFirstLoad(); });
}

void DeviceInformationViewController::buildHeaderCaptions() {
  const platform::Color white = platform::Color::whiteColor();
  lblCPU_ = headerLabel(platform::Rect(kDeviceCpuRingFrame.origin.x - 10, 122, 122, 20), platform::Font::systemFont(16), white,
                        platform::TextAlignment::Center);
  lblCPU_->setText(platform::localizedString("device_info_new_cpu"));
  lblMem_ = headerLabel(platform::Rect(kDeviceMemoryRingFrame.origin.x - 10, 122, 122, 20), platform::Font::systemFont(16),
                        white, platform::TextAlignment::Center);
  lblMem_->setText(platform::localizedString("device_info_new_memory"));
  lblHDisk_ = headerLabel(platform::Rect(35, 176, 250, 20), platform::Font::systemFont(16), white);
  lblHDisk_->setText(platform::localizedString("device_info_new_harddisk"));
  ivHeaderLine_ = std::make_shared<platform::ImageView>(platform::Rect(0, 160, 320, 1));
  ivHeaderLine_->setImage(platform::Image::named("device_info_sep_line.png"));
  for (const auto& view : std::vector<std::shared_ptr<platform::View>>{lblCPU_, lblMem_, lblHDisk_, ivHeaderLine_}) {
    vTableHeader_->addSubview(view);
  }
}

void DeviceInformationViewController::buildHeaderGauges() {
  vProgressCPU_ = std::make_shared<DeviceProgressControl>(kDeviceCpuRingFrame, "device_info_green_round.png");
  vProgressMem_ = std::make_shared<DeviceProgressControl>(kDeviceMemoryRingFrame, "device_info_blue_round.png");
  auto mask = platform::Image::named("device_info_hdisk_mask.png");
  const platform::Size maskSize = mask ? mask->size() : platform::Size{250, 16};
  const platform::Rect maskFrame((320 - maskSize.width) / 2, 205, maskSize.width, maskSize.height + 2);
  vBarHDisk_ = std::make_shared<DeviceHDiskBarView>(
      platform::Rect(maskFrame.origin.x, maskFrame.origin.y, maskFrame.size.width, maskFrame.size.height - 2));
  ivHDBarMask_ = std::make_shared<platform::ImageView>(maskFrame);
  ivHDBarMask_->setImage(mask);
  for (const auto& view : std::vector<std::shared_ptr<platform::View>>{vProgressCPU_, vProgressMem_, vBarHDisk_, ivHDBarMask_}) {
    vTableHeader_->addSubview(view);
  }
  const struct {
    platform::Rect frame;
    bool storage;
  } areas[] = {{kDeviceCpuRingFrame, false}, {kDeviceMemoryRingFrame, false}, {maskFrame, true}};
  for (const auto& area : areas) {
    auto button = std::make_shared<platform::Button>(area.frame);
    const bool storage = area.storage;
    button->addTarget(this, storage ? "switchToStorageTab" : "switchToClearTab", [this, storage](platform::Control&) {
      storage ? switchToStorageTab() : switchToClearTab();
    }, platform::ControlEvent::kTouchUpInside);
    vTableHeader_->addSubview(button);
    hitAreas_.push_back(button);
  }
}

void DeviceInformationViewController::buildHeaderFigures() {
  const platform::Color white = platform::Color::whiteColor();
  auto ringFigure = [&](const platform::Rect& ring) {
    return headerLabel(platform::Rect(ring.origin.x + 15, ring.origin.y + 42, 75, 25), figureFont(20), white,
                       platform::TextAlignment::Center);
  };
  lblCPUPercent_ = ringFigure(kDeviceCpuRingFrame);
  lblMemSize_ = ringFigure(kDeviceMemoryRingFrame);
  lblHDDisavi_ = headerLabel(platform::Rect(14, 259, 60, 20), platform::Font::systemFont(13), white, platform::TextAlignment::Right);
  lblHDPercentDisavi_ = headerLabel(platform::Rect(0, 260, 60, 20), figureFont(15), platform::Color::fromRGB255(244, 146, 68));
  lblHDSizeDisavi_ = headerLabel(platform::Rect(0, 260, 60, 20), figureFont(15), white);
  lblHDAvi_ = headerLabel(platform::Rect(0, 259, 60, 20), platform::Font::systemFont(13), white);
  lblHDPercentAvi_ = headerLabel(platform::Rect(0, 260, 60, 20), figureFont(15), platform::Color::fromRGB255(151, 193, 60));
  lblHDSizeAvi_ = headerLabel(platform::Rect(0, 260, 60, 20), figureFont(15), white);
  // The figures fade in with their gauges; the "Used" and "Free" captions show as soon as they have
  // their words.
  for (const auto& label : {lblCPUPercent_, lblMemSize_, lblHDPercentDisavi_, lblHDSizeDisavi_, lblHDPercentAvi_, lblHDSizeAvi_}) {
    label->setAlpha(0);
    vTableHeader_->addSubview(label);
  }
  vTableHeader_->addSubview(lblHDDisavi_);
  vTableHeader_->addSubview(lblHDAvi_);
}

void DeviceInformationViewController::fadeIn(const std::vector<platform::Label*>& labels, double seconds) {
  platform::ViewAnimationOptions options;
  options.curve = platform::AnimationCurve::EaseOut;
  platform::View::animate(seconds, 0, options, [labels] {
    for (platform::Label* label : labels) label->setAlpha(1);
  });
}

void DeviceInformationViewController::refreshHeaderWhenFirstLoad() {
  DeviceInfoProcessState& state = DeviceInfoProcessState::shared();
  if (state.firstLoadDone) return;
  state.firstLoadDone = true;
  const std::optional<CpuReading> cpu = DeviceReadings::getCPUInfo();
  const std::optional<MemoryReading> memory = DeviceReadings::getMemoryInfo();
  const std::optional<DiskReading> disk = DeviceReadings::getDiskInfo();
  vProgressCPU_->setProgress(cpu ? firstCpuRingTarget(cpu->user) : 0);
  vProgressCPU_->beginAnimationOnce();
  lblCPUPercent_->setText(cpu ? firstCpuFigure(cpu->user) : unknownFigure());
  fadeIn({lblCPUPercent_.get()}, 0.8);
  vProgressMem_->setProgress(memoryInUseShare(memory));
  showMemoryAndDisk(memory, disk);
  auto owner = weak_from_this();
  platform::performAfterDelay(owner, "lblMemPercentEaseIn", {}, kDeviceMemoryRingDelay, [this] {
    vProgressMem_->beginAnimationOnce();
    fadeIn({lblMemSize_.get()}, 0.8);
  });
  platform::performAfterDelay(owner, "lblHDiskEaseIn", {}, kDeviceStorageBarDelay, [this, disk] {
    vBarHDisk_->showAnimated(true, disk ? 1 - disk->freeShare : 0, 1.0, 0.5, 0.5);
    fadeIn({lblHDPercentAvi_.get(), lblHDSizeAvi_.get(), lblHDPercentDisavi_.get(), lblHDSizeDisavi_.get()}, 1.0);
  });
  platform::performAfterDelay(owner, "openRefreshGate", {}, kDeviceRefreshGateDelay,
                              [] { DeviceInfoProcessState::shared().refreshGateOpen = true; });
}

void DeviceInformationViewController::showMemoryAndDisk(const std::optional<MemoryReading>& memory,
                                                        const std::optional<DiskReading>& disk) {
  lblHDAvi_->setText(platform::localizedString("device_info_memory_free"));
  lblHDDisavi_->setText(platform::localizedString("device_info_disk_used"));
  if (disk) {
    // The sizes from the bytes, as the storage tab and the home write them, so that the three
    // read alike to the last digit.
    const double free = disk->freeShare;
    lblHDPercentAvi_->setText(platform::format("%.1f%%", {free * 100}));
    lblHDSizeAvi_->setText(platform::format("%.1fGB", {disk->freeBytes / kDeviceGibibyte}));
    lblHDPercentDisavi_->setText(platform::format("%.1f%%", {(1 - free) * 100}));
    lblHDSizeDisavi_->setText(platform::format("%.1fGB", {(disk->totalBytes - disk->freeBytes) / kDeviceGibibyte}));
  } else {
    for (const auto& label : {lblHDPercentAvi_, lblHDSizeAvi_, lblHDPercentDisavi_, lblHDSizeDisavi_}) label->setText(unknownFigure());
  }
  lblMemSize_->setText(memory ? platform::format("%.0fM", {memory->total / 1024 / 1024 * (1 - memory->free)}) : unknownFigure());
  resetLblHDFrame();
}

void DeviceInformationViewController::resetLblHDFrame() {
  fitStorageLineFonts({lblHDAvi_.get(), lblHDDisavi_.get()},
                      {lblHDPercentAvi_.get(), lblHDSizeAvi_.get(), lblHDPercentDisavi_.get(), lblHDSizeDisavi_.get()});
  for (const auto& label : {lblHDAvi_, lblHDPercentAvi_, lblHDSizeAvi_, lblHDDisavi_, lblHDPercentDisavi_, lblHDSizeDisavi_}) {
    sizeLabelToText(*label);
  }
  auto placeAt = [](platform::Label& label, double x, double y) {
    label.setFrame(platform::Rect(x, y, label.frame().size.width, label.frame().size.height));
  };
  // The used caption keeps its x and takes the free caption's y.
  const double captionY = lblHDAvi_->frame().origin.y;
  placeAt(*lblHDDisavi_, lblHDDisavi_->frame().origin.x, captionY);
  placeAt(*lblHDPercentDisavi_, lblHDDisavi_->frame().origin.x + lblHDDisavi_->frame().size.width + kDeviceStorageLabelGap,
          lblHDPercentDisavi_->frame().origin.y);
  placeAt(*lblHDSizeDisavi_,
          lblHDPercentDisavi_->frame().origin.x + lblHDPercentDisavi_->frame().size.width + kDeviceStorageLabelGap,
          lblHDSizeDisavi_->frame().origin.y);
  placeAt(*lblHDSizeAvi_, kDeviceFreeSizeRightEdge - lblHDSizeAvi_->frame().size.width, lblHDSizeAvi_->frame().origin.y);
  placeAt(*lblHDPercentAvi_, lblHDSizeAvi_->frame().origin.x - kDeviceStorageLabelGap - lblHDPercentAvi_->frame().size.width,
          lblHDPercentAvi_->frame().origin.y);
  placeAt(*lblHDAvi_, lblHDPercentAvi_->frame().origin.x - kDeviceStorageLabelGap - lblHDAvi_->frame().size.width, captionY);
}

void DeviceInformationViewController::refreshState() {
  const RefreshTick tick = advanceRefreshCounter(DeviceInfoProcessState::shared().tickCounter);
  if (tick.memoryAndDisk) refreshMemoryAndDisk();
  if (tick.cpu) refreshCPU();
}

void DeviceInformationViewController::refreshCPU() {
  if (!DeviceInfoProcessState::shared().refreshGateOpen || !vProgressCPU_) return;
  const std::optional<CpuReading> cpu = DeviceReadings::getCPUInfo();
  if (!cpu || cpu->user == 0 || !cpuChangeIsVisible(preCPUPercent_, cpu->user)) return;
  preCPUPercent_ = static_cast<float>(cpu->user);
  const double share = cpu->user;
  platform::performAfterDelay(weak_from_this(), "setCPUProgress", platform::Value(share), kDeviceCpuRingDelay,
                              [this, share] { setCPUProgress(share); });
}

void DeviceInformationViewController::setCPUProgress(double userShare) {
  vProgressCPU_->setProgress(static_cast<float>(userShare));
  vProgressCPU_->beginAnimationNotFromZeroOnce();
  lblCPUPercent_->setText(platform::format("%.0f%%", {userShare * 100}));
}

void DeviceInformationViewController::refreshMemoryAndDisk() {
  if (!DeviceInfoProcessState::shared().refreshGateOpen || !vProgressMem_) return;
  const std::optional<MemoryReading> memory = DeviceReadings::getMemoryInfo();
  const std::optional<DiskReading> disk = DeviceReadings::getDiskInfo();
  vProgressMem_->setProgress(memoryInUseShare(memory));
  vProgressMem_->beginAnimationNotFromZeroOnce();
  vBarHDisk_->showAnimated1(true, disk ? 1 - disk->freeShare : 0, 1.0, 0.5, 0.5);
  showMemoryAndDisk(memory, disk);
}
