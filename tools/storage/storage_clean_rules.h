#pragma once
// The rules of a storage clean's result: how a gain is shown, the star and total texts of the share,
// the beat percentage, the figures of the gigabyte count-down, and the once-per-7-days rule of the
// storage-full explanation. Pure computations on their inputs, the localised texts and (for the
// 7-day rule) the user default "lastShowDate".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/value.h"

enum class StorageGainResult { GoodState, Suggestion, MegabyteCountDown, GigabyteCountDown };

namespace StorageCleanRules {
constexpr std::int64_t kGigabyteCountDownBytes = 1048576000;

// Up to 1 MiB: the good state when at least a fifth of the volume is free, else the suggestion;
// then the megabyte count-down, from 1000 MiB the gigabyte one.
StorageGainResult classifyGain(std::int64_t gainBytes, float freeShare);
// The localised star title of a shown figure ("20MB", "1.5GB").
std::string getScordString(std::string_view shown);
// "0.0MB", "1023MB", "1.0GB", "1.0TB": the total of all cleans.
std::string getTotalCleanedMB(double totalMB);
// The share of users a gain of that many MiB beats, in percent.
int getBeatPercent(int mebibytes);
// The figures a gigabyte count-down shows: "%.1f" steps of one tenth down to "0".
std::vector<std::string> gigabyteCountDownFigures(float gigabytes);
// Whole calendar days between the starts of the two dates' days.
int daysBetweenDate(platform::Date from, platform::Date to);
// Due when never shown or shown 7 or more calendar days ago; a YES records the showing.
bool shouldShowStorageFullAlert();
}  // namespace StorageCleanRules
