#pragma once
// What the message center records of its use: each action goes to the analytics event, the
// analytics tracker's event (category "Operation", value 1) and the statistics record.

#include <string>

namespace messageCenterStatistics {

void pageShown();
void editionRecommendationListed();
void deleteButton();
void deleteAlertAnswered(bool confirmed);
void deletedAll();
void deletedOne(int type, int subType);
void opened(int type, int subType);
void pushTargetOpened(const std::string& typeUrl);
void weChatOpened(const std::string& typeUrl);
void editionPreviewShown(int subType);
void editionInstallTapped(int subType);
// A function of the statistics recorder only (`trackFuncUsing`).
void functionUsed(const std::string& name);

}  // namespace messageCenterStatistics
