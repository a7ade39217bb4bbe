#pragma once
// What the medals give the rest of the application at start-up.
//
// installMedalsModule joins the medals to the screens below them: the charging tab, the history
// page and the device tools report their use to the medal event source, and server rules read the
// usage counters under "environment"; it also installs the check value that signs rank requests.
// Near the end of the deferred launch the application delegate asks for the server medal list and
// then for the ranks, through the two calls below.
// What sits above the medals (the home tab, the settings pages, the rank page, the market roots,
// the message center) calls the reports and the owned-medal records below directly.
//
// Main thread only.

#include <string>

#include "platform/foundation/value.h"

void installMedalsModule();
// Asks the server for its medal list.
void medalsDownloadNewRemoteMedals();
// Asks for the ranks and beats of owned medals that have none yet.
void medalsSynRankAndBeats();

// A main screen was shown (its function number: the home tab 0, the settings 9, ...).
void medalsOnUseSystemFuction(int function);
// Feedback went out: "feedback.email" or "feedback.weixin".
void medalsOnFeedBackByChannel(const std::string& channel);

// Owned-medal records as the message store keeps them: the record's dictionary form, a record
// rebuilt from that form, and the record's name. A value that is not a record (or not a
// dictionary) gives nil, or an empty name.
platform::Value medalRecordToDictionary(const platform::Value& record);
platform::Value medalRecordFromDictionary(const platform::Value& dictionary);
std::string medalRecordName(const platform::Value& record);
