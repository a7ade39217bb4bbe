// The replies of the older market's request source: checked, parsed, stored in the market model,
// read back and handed to the delegates.
#include <algorithm>

#include "common/helpers/utility_helper.h"
#include "market/data/catalogue/data_manager.h"
#include "market/data/catalogue/market_app_record.h"
#include "market/data/older/data_source.h"
#include "market/data/older/foreign_market_data_source_helper.h"
#include "platform/foundation/debug_check.h"
#include "platform/foundation/json.h"

namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;

int dataClassOf(int kind) {
  switch (kind) {
    case DataSource::kIdentify_TimeLimitList:
    case DataSource::kIdentify_AppDetail:
    case DataSource::kIdentify_AppInfoUpdate:
    case DataSource::kIdentify_NewFlag:
    case DataSource::kIdentify_PollTimeLimitList:
    case DataSource::kIdentify_UploadLog:
      return 1;
    default:
      return 2;
  }
}

Value dictionaryOf(const Value& parsed) { return parsed.isDictionary() ? parsed : Value(); }

Value arrayOf(const Value& parsed) { return parsed.isArray() ? parsed : Value(); }

// The records of a list reply: its "data" when that is an array.
Array listOf(const Value& reply) { return reply["data"].arrayItems(); }

// The last page of a paged list answers -2 when the server has sent every app it counts, -1 when
// it holds more than it lists.
int lastPageMark(std::int64_t count, std::int64_t total) { return count == total ? -2 : -1; }

// Pages count from 0 and hold 30 apps: page 1 of 60 gives 30 + 30 >= 60 and is the last, page 0 of
// 100 gives 30 >= 100 and is not. 30LL makes the sum 64-bit, so a large page does not overflow
// int.
bool isLastPage(int page, std::int64_t total) { return 30LL * page + 30 >= total; }

// The text between the first "result=" and the first "time" after it.
std::optional<std::string> uploadResult(const std::string& text) {
  static constexpr std::string_view kResult = "result=";
  const std::size_t start = text.find(kResult);
  if (start == std::string::npos) return std::nullopt;
  const std::size_t from = start + kResult.size();
  const std::size_t end = text.find("time", from);
  if (end == std::string::npos) return std::nullopt;
  return text.substr(from, end - from);
}

}  // namespace

// What answerFor makes of a reply. Nil data makes handleReply post kErrorRejected, except for the
// poll, where nil is a valid answer.
struct DataSource::Answer {
  Value data;
  int subInfo = -1;
};

// Gives nil for text with nothing to read in it, so that callers need one test only. The length
// test already drops "{}" and "[]"; the count test catches longer spellings, such as "{   }".
Value DataParser::parser(std::string_view text, int kind) {
  if (text.size() < 4) return {};
  Value value = platform::parseJSON(text);
  if (value.isNil() || kind == 0 || kind == 17 || kind > 20) return {};
  if ((value.isArray() || value.isDictionary()) && value.count() == 0) return {};
  return value;
}

// Compares two day replies by id, read as an integer so that 12 and "12" are the same app. An app
// of the old reply that is gone from the new one is not reported. Nil means that the new reply has
// no records; a nil old reply makes each record new.
Value DataSource::getNewApplicationInfomation(const Value& newReply, const Value& oldReply) {
  const Array fresh = listOf(newReply);
  if (fresh.empty()) return {};
  const Array old = listOf(oldReply);
  Array added;
  Array updated;
  // Prices compare in the catalogue's form: the stored day reads back as texts, a reply may send
  // numbers.
  for (const Value& record : fresh) {
    const std::int64_t id = record["id"].integerValue();
    const auto match = std::find_if(old.begin(), old.end(), [&](const Value& stored) {
      return stored["id"].integerValue() == id;
    });
    if (match == old.end()) {
      added.push_back(record["id"]);
    } else if (!(market_record::storedForm((*match)["p"]) == market_record::storedForm(record["p"]))) {
      updated.push_back(record["id"]);
    }
  }
  return Value(Dictionary{{"new_application_array", Value(std::move(added))},
                          {"new_updated_application_array", Value(std::move(updated))},
                          {"data", newReply}});
}

// What is needed is read before release, since dropping the held pointer can destroy the request.
// With neither an error type nor an oversized answer, the request is dropped without a word to the
// delegates.
void DataSource::requestFailed(kHttpRequest& request) {
  const int kind = request.tag();
  const int errorType = request.httpRequestErrorType();
  const bool tooLarge = request.answerWasTooLarge();
  release(request);
  // A reply past the limit ends at the transport: the request failed, as any other the client ends.
  if (tooLarge || errorType != 0) postErrorInfoToDelegateIdentify(kind, kErrorFailed);
}

// Takes what it needs from the request, releases it and only then judges the answer. The status
// comes before the text, so a 503 without a body is kErrorFailed and not kErrorEmptyReply.
void DataSource::requestFinished(kHttpRequest& request) {
  const int kind = request.tag();
  const int status = request.responseStatusCode();
  const Value userInfo = request.userInfo();
  const std::optional<std::string> text = request.responseStringWithUtf8();
  release(request);
  if (status < 200 || status > 299) return postErrorInfoToDelegateIdentify(kind, kErrorFailed);
  if (!text || text->empty()) return postErrorInfoToDelegateIdentify(kind, kErrorEmptyReply);
  handleReply(kind, *text, userInfo);
}

// Clears the delegate first, so that a request still held elsewhere no longer calls back here.
// After the erase the caller's reference may dangle.
void DataSource::release(kHttpRequest& request) {
  request.setDelegate(nullptr);
  std::erase_if(inFlight_, [&](const auto& held) { return held.get() == &request; });
}

void DataSource::handleReply(int kind, const std::string& text, const Value& userInfo) {
  if (!ForeignMarketDataSourceHelper::checkReturnData(text, kind)) {
    return postErrorInfoToDelegateIdentify(kind, kErrorRejected);
  }
  if (kind < 1 || kind > 20 || kind == 11 || kind == 17) return postErrorInfoToDelegateIdentify(kind, kErrorRejected);
  const Value parsed = DataParser::parser(text, kind);
  Answer answer = answerFor(kind, parsed, text, userInfo);
  const bool answersEvenNothing = kind == kIdentify_PollTimeLimitList;
  if (answer.data.isNil() && !answersEvenNothing) return postErrorInfoToDelegateIdentify(kind, kErrorRejected);
  postInfoToDelegatesIdentify(kind, kErrorNone, answer.data, dataClassOf(kind), answer.subInfo);
}

// Where a case reads its answer back from the model, the store has to come first: the delegates
// then get the catalogue's form of the records and not the reply's.
DataSource::Answer DataSource::answerFor(int kind, const Value& parsed, const std::string& text,
                                         const Value& userInfo) {
  DataManager& model = DataManager::sharedSingleton();
  const Value subInfoValue = userInfo["s"];
  // The "s" of the request's user info is a day, a page, an album id or a search's number,
  // depending on the kind; without it the sub-information is -1.
  const int subInfo = subInfoValue.isNil() ? -1 : subInfoValue.intValue();
  const Value reply = dictionaryOf(parsed);
  switch (kind) {
    case kIdentify_TimeLimitList:
      return limitFreeAnswer(reply, subInfo);
    // A list reply that is no array, or an empty one (the parser gives nothing for it), stores
    // nothing and answers what is stored.
    case kIdentify_CircleShowList:
      model.addCircleShowAppList(arrayOf(parsed));
      return {Value(model.getCircleShowList()), subInfo};
    case kIdentify_AlbumsList:
      model.addAlbumsList(arrayOf(parsed));
      return {Value(model.getAlbumsList()), subInfo};
    case kIdentify_AlbumDetailList: {
      const std::string albumId = subInfoValue.stringValue();
      if (listOf(reply).empty()) return {};
      model.addAlbumDetailList(reply["data"], albumId);
      return {model.getAlbumDetail(albumId), subInfo};
    }
    case kIdentify_TopRankingList:
    case kIdentify_NecessaryList:
    case kIdentify_SelectionList:
      return pagedAnswer(kind, reply, subInfo);
    case kIdentify_GameCategoryList:
      model.addGameCategoryList(arrayOf(parsed));
      return {model.getGameCategoryList(), subInfo};
    case kIdentify_ApplicationCategoryList:
      model.addApplicationCategoryList(arrayOf(parsed));
      return {model.getApplicationCategoryList(), subInfo};
    case kIdentify_CategoryList:
      return categoryAnswer(reply, userInfo);
    // No list, or none at all, is an empty result: the search found nothing.
    case kIdentify_SearchResult:
      model.addSearchAppList(Value(listOf(reply)));
      return {Value(listOf(reply)), subInfo};
    case kIdentify_AppDetail:
    case kIdentify_AppInfoUpdate:
      if (reply.isNil()) return {};
      model.addAppInfoWithAppDic(reply);
      return {model.getAppInfoWithAppID(market_record::idText(reply["id"])), subInfo};
    case kIdentify_AppRecommand:
      if (reply.isNil()) return {};
      model.addGuessAppsArray(Value(listOf(reply)));
      return {Value(listOf(reply)), subInfo};
    case kIdentify_NewFlag:
      // A reply that is no dictionary reads "pos1" as 0: still an answer.
      return {Value(0), model.checkHaveNewFlag(reply["pos1"].integerValue()) ? 1 : 0};
    case kIdentify_PollTimeLimitList:
      // Nil data is posted with kErrorNone here: a poll for another day than 0, or a reply that is
      // no dictionary, is no error.
      if (reply.isNil() || subInfo != 0) return {Value(), subInfo};
      // The poll compares but does not store, so the same differences come up again until a day-0
      // list reply replaces the stored day.
      return {getNewApplicationInfomation(reply, model.getTimeLimitAppWithDay(0)), subInfo};
    case kIdentify_UploadLog:
      if (std::optional<std::string> result = uploadResult(text)) return {Value(*result), subInfo};
      return {};
    case kIdentify_Search_hotwords:
      if (reply.isNil()) return {};
      return {reply["data"], subInfo};
    default:
      return {};
  }
}

// Day 0 answers the comparison with the stored day 0 and then replaces every stored day; a day-0
// reply without records compares nothing, gets error 4, and keeps what is stored.
DataSource::Answer DataSource::limitFreeAnswer(const Value& reply, int day) {
  DataManager& model = DataManager::sharedSingleton();
  if (reply.isNil()) return {};
  if (day != 0) {
    model.addTimeLimitAppsList(reply, day);
    return {model.getTimeLimitAppWithDay(day), day};
  }
  // Compared before the store below; the other way round the reply would be measured against
  // itself and nothing in it would be new.
  Value comparison = getNewApplicationInfomation(reply, model.getTimeLimitAppWithDay(0));
  if (!listOf(reply).empty()) model.addTimeLimitAppsList(reply, 0);
  return {std::move(comparison), day};
}

// Stores a page of one of the three paged lists and reads it back. A reply without records skips
// the store and answers the stored page under the requested number.
DataSource::Answer DataSource::pagedAnswer(int kind, const Value& reply, int page) {
  DataManager& model = DataManager::sharedSingleton();
  Array records = listOf(reply);
  if (!records.empty()) {
    const std::int64_t total = reply["total"].integerValue();
    const std::int64_t count = reply["count"].integerValue();
    if (kind == kIdentify_SelectionList) {
      const Value replacements = UtilityHelper::getRecommendDictionary(reply["data_replace"]);
      for (Value& record : records) {
        // Done before the store, so the model holds the items as replaced. The records are a local
        // copy; the reply itself stays as it came.
        record = UtilityHelper::getActualItem(record, replacements[market_record::idText(record["id"])]);
      }
    }
    if (kind == kIdentify_TopRankingList) model.addTopRankingList(Value(records), page);
    if (kind == kIdentify_NecessaryList) model.addNecessaryList(Value(records), page);
    if (kind == kIdentify_SelectionList) model.addSelectionList(Value(records), page);
    // The mark may replace the page only after the store, which needs the real number. From here
    // on it is both the key for the read below and the sub-information: page 1 with total 60 and
    // count 45 becomes -1.
    if (isLastPage(page, total)) page = lastPageMark(count, total);
  }
  if (kind == kIdentify_TopRankingList) return {Value(model.getTopRankingAppListWithPageNum(page)), page};
  if (kind == kIdentify_NecessaryList) return {Value(model.getNecessaryAppListWithPageNum(page)), page};
  return {Value(model.getSelectionAppListWithPageNum(page)), page};
}

DataSource::Answer DataSource::categoryAnswer(const Value& reply, const Value& userInfo) {
  DataManager& model = DataManager::sharedSingleton();
  int page = userInfo["s"].intValue();
  // The code packs genre and style into one number, with the style as the last digit: 60142 is
  // genre 6014 with style 2. A style must therefore stay between 0 and 9.
  const std::int64_t code = userInfo["c"].integerValue();
  const auto genreId = static_cast<std::uint32_t>(code / 10);
  const int style = static_cast<int>(code % 10);
  std::int64_t subInfo = code;
  const Array records = listOf(reply);
  if (!records.empty()) {
    const std::int64_t total = reply["total"].integerValue();
    const std::int64_t count = reply["count"].integerValue();
    model.addCategoryList(Value(records), genreId, style, page);
    if (isLastPage(page, total)) {
      page = lastPageMark(count, total);
      // The delegates learn of the last page from the sign alone: 60142 becomes -60142, whether
      // the mark is -1 or -2.
      subInfo = -code;
    }
  }
  Value data(Dictionary{});
  data.set("data", model.getCategoryID(genreId, style, page));
  // The "count" handed out is the reply's "total"; the reply's own "count" serves only to choose
  // the mark.
  data.set("count", reply["total"]);
  return {std::move(data), static_cast<int>(subInfo)};
}

// Main thread only. Expired delegates are dropped first, then the calls run over a copy of the
// list, so a delegate that changes the list during its call does not upset the loop. The locked
// pointer keeps each delegate alive while it is called.
void DataSource::postInfoToDelegatesIdentify(int kind, int error, const Value& data, int dataClass, int subInfo) {
  BC_DCHECK_MAIN_THREAD();
  std::erase_if(arrDelegates_, [](const auto& held) { return held.expired(); });
  const std::vector<std::weak_ptr<DataSourceDelegate>> delegates = arrDelegates_;
  for (const auto& held : delegates) {
    if (auto delegate = held.lock()) delegate->dataSource(*this, kind, error, data, dataClass, subInfo);
  }
}

void DataSource::postErrorInfoToDelegateIdentify(int kind, int error) {
  postInfoToDelegatesIdentify(kind, error, Value(), 0, -1);
}
