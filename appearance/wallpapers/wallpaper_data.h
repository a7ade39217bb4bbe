#pragma once
// The new list's page cache (WallpaperData) and the random list's page order (WallpaperRandomData),
// both owned by the wallpaper service.
//
// WallpaperData records every successful page of the new list as it is announced, whoever asked
// for it: page p at position p − 1, appended only when it is the next page, all dropped by a
// refresh of page 1. A later request for a held page is answered from memory on the next turn of
// the main loop, through the same notification, with the asker's ui user info and
// "from_wp_data" YES. Nothing is saved; the cache lives as long as the service.
//
// WallpaperRandomData turns the new list's size into server pages of 30 (numbered from 0) and
// hands each out once, in random order, until the next fresh draw refills them; when none is left
// it answers page 1. It draws from the first kMaximumPages pages at most.
//
// Main thread only.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/foundation/member_timer.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/value.h"

class WallpaperData {
 public:
  WallpaperData();
  ~WallpaperData();
  WallpaperData(const WallpaperData&) = delete;
  WallpaperData& operator=(const WallpaperData&) = delete;

  // YES when the page is held; it is then posted on a later turn of the main loop.
  bool getWallpaperDataWithPage(std::int32_t page, const platform::Value& uiUserInfo);
  // Records one announced page (the notification's user info).
  void fetchWallpaperReturn(const platform::Dictionary& info);

  const std::vector<platform::Dictionary>& dataArray() const { return dataArray_; }

 private:
  void postWallpaperNotification(std::int32_t page, const platform::Value& uiUserInfo);

  std::vector<platform::Dictionary> dataArray_;
  platform::WeakSelf weakSelf_{this};
  platform::ScopedObservation observation_;
};

class WallpaperRandomData {
 public:
  // The most server pages the order draws from (30,000 wallpapers; the simulated list has 95): a
  // list size of 2^31 − 1 would otherwise hold 71 million page numbers. A larger size is cut to it.
  static constexpr std::int32_t kMaximumPages = 1000;

  // Sets the page count once, from a list of that many wallpapers; fewer than 30 leave it open.
  void setTotal(std::int32_t wallpaperCount);
  void initializeRandomArray();
  // The server page of the next random fetch; a fresh draw ("fetch_type" 1) refills first.
  std::int32_t getRandomData(const platform::Value& uiUserInfo);

  std::int32_t total() const { return total_; }
  const std::optional<std::vector<std::int32_t>>& randomArray() const { return randomArray_; }

 private:
  std::optional<std::vector<std::int32_t>> randomArray_;
  std::int32_t total_ = 0;
};
