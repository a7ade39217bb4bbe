// The share texts of an owned medal (MedalUiAbstract::shareContent), composed from the medal's id,
// sub id, rank and beat, its name and the product link. Chinese texts carry the beat; the texts of
// other languages use the same keys without it.
#include <cmath>
#include <optional>

#include "common/helpers/language_check.h"
#include "common/widgets/digit_helper.h"
#include "medals/store/medal_ui_abstract.h"
#include "net/stats/async_report_result_helper.h"
#include "platform/foundation/format.h"
#include "platform/foundation/string_table.h"

using platform::Value;

namespace {

// A text of either language: with the beat (Chinese) or without it.
struct ShareComposition {
  bool chinese;
  int rank;
  float beat;
  std::string name;
};

std::string formatted(const char* key, std::initializer_list<Value> args) {
  return platform::format(platform::localizedString(key), args);
}

// Ranked texts: rank, name, beat (Chinese only), link; unranked ones name, link.
std::string rankedText(const ShareComposition& medal, bool ranked, const char* rankedKey, const char* plainKey) {
  if (!ranked) return formatted(plainKey, {Value(medal.name), Value(MedalUiAbstract::kProductLink)});
  if (!medal.chinese) {
    return formatted(rankedKey, {Value(medal.rank), Value(medal.name), Value(MedalUiAbstract::kProductLink)});
  }
  return formatted(rankedKey, {Value(medal.rank), Value(medal.name), Value(static_cast<double>(medal.beat)),
                               Value(MedalUiAbstract::kProductLink)});
}

// Sub id, name, link.
std::string recordText(const ShareComposition& medal, const char* key, int subId) {
  return formatted(key, {Value(subId), Value(medal.name), Value(MedalUiAbstract::kProductLink)});
}

// Record medals of one kind by period: the key of one (or of one hour) and of more.
struct PeriodKeys {
  int medalId;
  const char* one;
  const char* many;
};

constexpr PeriodKeys kUseTimeKeys[] = {
    {3, "medal_usetime_day_one_highest_share_body", "medal_usetime_day_highest_share_body"},
    {4, "medal_usetime_week_one_highest_share_body", "medal_usetime_week_highest_share_body"},
    {5, "medal_usetime_month_one_highest_share_body", "medal_usetime_month_highest_share_body"},
};
constexpr PeriodKeys kCountKeys[] = {
    {7, "medal_downloadapp_day_highest_share_body", "medal_downloadapp_day_highest_share_body"},
    {8, "medal_downloadapp_week_highest_share_body", "medal_downloadapp_week_highest_share_body"},
    {9, "medal_downloadapp_month_highest_share_body", "medal_downloadapp_month_highest_share_body"},
    {10, "medal_chargingtime_week_one_highest_share_body", "medal_chargingtime_week_highest_share_body"},
    {11, "medal_chargingtime_month_one_highest_share_body", "medal_chargingtime_month_highest_share_body"},
    {14, "medal_usequicken_day_one_highest_share_body", "medal_usequicken_day_highest_share_body"},
    {15, "medal_usequicken_week_one_highest_share_body", "medal_usequicken_week_highest_share_body"},
    {16, "medal_usequicken_month_one_highest_share_body", "medal_usequicken_month_highest_share_body"},
};
// Storage cleanings: with the megabytes freed, and the "_nomb_" keys while none were counted.
struct SweeporaKeys {
  int medalId;
  const char* one;
  const char* many;
  const char* oneNoMB;
  const char* manyNoMB;
};
constexpr SweeporaKeys kSweeporaKeys[] = {
    {18, "medal_usesweepora_day_one_highest_share_body", "medal_usesweepora_day_highest_share_body",
     "medal_usesweepora_day_one_highest_nomb_share_body", "medal_usesweepora_day_highest_nomb_share_body"},
    {19, "medal_usesweepora_week_one_highest_share_body", "medal_usesweepora_week_highest_share_body",
     "medal_usesweepora_week_one_highest_nomb_share_body", "medal_usesweepora_week_highest_nomb_share_body"},
    {20, "medal_usesweepora_month_one_highest_share_body", "medal_usesweepora_month_highest_share_body",
     "medal_usesweepora_month_one_highest_nomb_share_body", "medal_usesweepora_month_highest_nomb_share_body"},
};

template <class Row, std::size_t N>
const Row* rowOf(const Row (&rows)[N], int medalId) {
  for (const Row& row : rows) {
    if (row.medalId == medalId) return &row;
  }
  return nullptr;
}

std::string sweeporaText(const ShareComposition& medal, const SweeporaKeys& keys, int subId) {
  const double megabytes = AsyncReportResultHelper::storedTotalMB(AsyncReportResultHelper::kTotalStorageKey);
  if (megabytes == 0) return recordText(medal, subId != 0 ? keys.oneNoMB : keys.manyNoMB, subId);
  const std::string freed = DigitHelper::getTextWithMB(static_cast<int>(megabytes));
  return formatted(subId != 0 ? keys.one : keys.many,
                   {Value(subId), Value(freed), Value(medal.name), Value(MedalUiAbstract::kProductLink)});
}

// The record medals; nothing for other ids.
std::optional<std::string> periodText(const ShareComposition& medal, int medalId, int subId) {
  if (const PeriodKeys* keys = rowOf(kUseTimeKeys, medalId)) {
    const bool oneHour = subId >= 3600 && subId < 7200;
    return recordText(medal, oneHour ? keys->one : keys->many, subId / 3600);
  }
  if (const PeriodKeys* keys = rowOf(kCountKeys, medalId)) {
    // Chinese counts every record as "one" of its kind; other languages only a record of 1.
    const bool one = medal.chinese ? subId != 0 : subId == 1;
    return recordText(medal, one ? keys->one : keys->many, subId);
  }
  if (const SweeporaKeys* keys = rowOf(kSweeporaKeys, medalId)) return sweeporaText(medal, *keys, subId);
  return std::nullopt;
}

// The texts whose rank is known: rank 1 or more and a beat above 0.
bool isRanked(const ShareComposition& medal) { return medal.rank >= 1 && medal.beat > 0; }
// Boosts and storage cleanings accept a rank and a beat of 0.
bool isRankedOrZero(const ShareComposition& medal) { return medal.rank >= 0 && medal.beat >= 0; }

std::string rankedMedalText(const ShareComposition& medal, int medalId) {
  switch (medalId) {
    case 2:
      return rankedText(medal, isRanked(medal), "medal_usetimeonceinterval_share_body",
                        "medal_usetimeonceinterval_norankbeat_share_body");
    case 6:
      return rankedText(medal, isRanked(medal), "medal_downloadapp_share_body", "medal_downloadapp_share_norankbeat_body");
    case 12:
      return rankedText(medal, isRankedOrZero(medal), "medal_usequicken_share_body",
                        "medal_usequicken_share_norankbeat_body");
    case 17:
      return rankedText(medal, isRankedOrZero(medal), "medal_usesweepora_share_body",
                        "medal_usesweepora_share_norankbeat_body");
    case 1001:
      return rankedText(medal, isRanked(medal), "medal_allfuction_share_body", "medal_allfuction_share_norankbeat_body");
    case 1002:
    case 1004:
      return rankedText(medal, isRanked(medal), "medal_feedback_share_body", "medal_feedback_share_norankbeat_body");
    default:
      return std::string();
  }
}

std::string composedShareText(const MedalUiAbstract& record, bool chinese) {
  const int medalId = record.medalId();
  const int subId = record.medalSubId();
  const ShareComposition medal{chinese, record.nRank(), record.nBeat(), record.name()};
  if (medalId == 1) return recordText(medal, "medal_usecontunes_share_body", subId);
  if (std::optional<std::string> text = periodText(medal, medalId, subId)) return *text;
  return rankedMedalText(medal, medalId);
}

}  // namespace

std::string MedalUiAbstract::shareContent() const {
  if (medalId() == kRemoteMedalId) return remoteText("scon");
  return LanguageCheck::isChinese() ? composedShareText(*this, true) : shareContentForegin();
}

std::string MedalUiAbstract::shareContentForegin() const {
  if (medalId() == kRemoteMedalId) return remoteText("scon");
  return composedShareText(*this, false);
}
