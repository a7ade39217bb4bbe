// The links through which later subsystems supply what the message center calls of them.

#include "messages/center/message_center_links.h"

#include <mutex>

#include "common/ports/ports.h"
#include "platform/foundation/reset_registry.h"

using platform::Value;

namespace {

// Keeps one process-wide table of callbacks through which other subsystems serve the message
// center without it depending on them. A subsystem installs its callback through a link method.
// Each forwarding method then copies the callback out under the table's mutex, releases the mutex,
// and calls the copy or falls back to a harmless default when the slot is empty. The table is also
// cleared by a named reset and listed to the ports registry, so its state can be wiped and
// inspected.
struct MessageCenterLinkTable {
  std::mutex mutex;
  std::function<const AppModuleSource*()> appModules;
  MedalRecordLink medalRecords;
  AppModuleGridLink appModuleGrid;
  std::function<void()> topViewHide;
};

// The table is created on first use and never deleted, so the pointer captured by the reset stays
// valid for the whole process. Initialising the static runs once even with several threads, hence
// the reset is registered once.
MessageCenterLinkTable& messageCenterLinks() {
  static MessageCenterLinkTable* shared = [] {
    auto* created = new MessageCenterLinkTable;
    platform::registerReset("messages.links", [created] {
      // The slots are emptied in place under the mutex. A call that has already copied its link
      // still finishes with the old callback.
      std::lock_guard lock(created->mutex);
      created->appModules = nullptr;
      created->medalRecords = {};
      created->appModuleGrid = {};
      created->topViewHide = nullptr;
    });
    return created;
  }();
  return *shared;
}

// A copy of the link, so that it is called without the table's lock held.
template <class Link>
Link linkedMessageCenterLink(Link MessageCenterLinkTable::*slot) {
  MessageCenterLinkTable& table = messageCenterLinks();
  // The return value is copied before the lock is released, so a concurrent install cannot tear
  // it.
  std::lock_guard lock(table.mutex);
  return table.*slot;
}

// Replaces the whole slot, so installing a struct link with some members empty also drops the
// earlier ones.
template <class Link>
void installMessageCenterLink(Link MessageCenterLinkTable::*slot, Link link) {
  MessageCenterLinkTable& table = messageCenterLinks();
  std::lock_guard lock(table.mutex);
  table.*slot = std::move(link);
}

}  // namespace

void MessageCenterLinks::linkAppModules(std::function<const AppModuleSource*()> source) {
  installMessageCenterLink(&MessageCenterLinkTable::appModules, std::move(source));
}

// The source is asked anew on each call and nothing is cached. Callers must expect null, both when
// no source is linked and when the source itself returns null.
const AppModuleSource* MessageCenterLinks::appModules() {
  auto source = linkedMessageCenterLink(&MessageCenterLinkTable::appModules);
  return source ? source() : nullptr;
}

void MessageCenterLinks::linkMedalRecords(MedalRecordLink link) {
  installMessageCenterLink(&MessageCenterLinkTable::medalRecords, std::move(link));
}

Value MessageCenterLinks::medalRecordToDictionary(const Value& record) {
  auto link = linkedMessageCenterLink(&MessageCenterLinkTable::medalRecords);
  // Each member is tested separately, so a link that sets only the name still gets this fallback.
  // Without a callback a dictionary comes back unchanged, while a string gives nil.
  if (link.toDictionary) return link.toDictionary(record);
  return record.isDictionary() ? record : Value();
}

Value MessageCenterLinks::medalRecordFromDictionary(const Value& dictionary) {
  auto link = linkedMessageCenterLink(&MessageCenterLinkTable::medalRecords);
  if (link.fromDictionary) return link.fromDictionary(dictionary);
  return dictionary.isDictionary() ? dictionary : Value();
}

std::string MessageCenterLinks::medalRecordName(const Value& record) {
  auto link = linkedMessageCenterLink(&MessageCenterLinkTable::medalRecords);
  return link.name ? link.name(record) : std::string();
}

void MessageCenterLinks::linkAppModuleGrid(AppModuleGridLink link) {
  installMessageCenterLink(&MessageCenterLinkTable::appModuleGrid, std::move(link));
}

void MessageCenterLinks::doClickButtonWithId(int moduleId, const std::string& fromString) {
  auto link = linkedMessageCenterLink(&MessageCenterLinkTable::appModuleGrid);
  if (link.doClickButtonWithId) link.doClickButtonWithId(moduleId, fromString);
}

void MessageCenterLinks::onButtonClickAnalysis(const std::string& analysis, const std::string& from, int type) {
  auto link = linkedMessageCenterLink(&MessageCenterLinkTable::appModuleGrid);
  if (link.onButtonClickAnalysis) link.onButtonClickAnalysis(analysis, from, type);
}

void MessageCenterLinks::onIntroductionViewButtonClickAnalysis(const std::string& analysis, const std::string& from,
                                                               int type) {
  auto link = linkedMessageCenterLink(&MessageCenterLinkTable::appModuleGrid);
  if (link.onIntroductionViewButtonClickAnalysis) link.onIntroductionViewButtonClickAnalysis(analysis, from, type);
}

void MessageCenterLinks::linkTopTipHide(std::function<void()> topViewHide) {
  installMessageCenterLink(&MessageCenterLinkTable::topViewHide, std::move(topViewHide));
}

void MessageCenterLinks::topViewHide() {
  // The copy lives in the condition variable until the call ends, so the callback may install
  // another link meanwhile.
  if (auto hide = linkedMessageCenterLink(&MessageCenterLinkTable::topViewHide)) hide();
}

namespace {

// Runs with the table's mutex held. A struct link is represented by a single member: the medal
// link by its dictionary conversion, the grid link by its button press.
std::vector<ports::Item> messageCenterLinksItems() {
  MessageCenterLinkTable& table = messageCenterLinks();
  std::lock_guard lock(table.mutex);
  std::vector<ports::Item> items;
  ports::note(items, "MessageCenterLinks::linkAppModules", table.appModules);
  ports::note(items, "MessageCenterLinks::linkMedalRecords", table.medalRecords.toDictionary);
  ports::note(items, "MessageCenterLinks::linkAppModuleGrid", table.appModuleGrid.doClickButtonWithId);
  ports::note(items, "MessageCenterLinks::linkTopTipHide", table.topViewHide);
  return items;
}

// The initialiser is run for its side effect at static initialisation. The function is passed, not
// its result, so the slots are read when it is called.
[[maybe_unused]] const bool kMessageCenterLinksDeclared =
    ports::declare("MessageCenterLinks", messageCenterLinksItems);

}  // namespace
