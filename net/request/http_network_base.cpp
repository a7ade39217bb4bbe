/*
 * Sends one GET and lets the delegate judge the answer before it is handed on. start() places the
 * item in the in-flight store, and either ending takes it out again, so the requester need not
 * keep a pointer to it. A successful answer is offered as bytes, then text, then JSON until one
 * check gives a verdict; the form that was judged is the form passed on.
 */
#include "net/request/http_network_base.h"

#include "net/request/in_flight.h"
#include "platform/foundation/json.h"

std::shared_ptr<kHttpNetWorkBase> kHttpNetWorkBase::create() {
  return std::shared_ptr<kHttpNetWorkBase>(new kHttpNetWorkBase());
}

kHttpNetWorkBase::~kHttpNetWorkBase() {
  // The request object points back here with a bare pointer and may be held elsewhere through
  // httpObject().
  if (httpObject_) httpObject_->setDelegate(nullptr);
}

void kHttpNetWorkBase::start(const std::string& url) {
  InFlight<kHttpNetWorkBase>::hold(shared_from_this());
  httpObject_ = httpRequestWithASI::create();
  httpObject_->setURL(url);
  httpObject_->setDelegate(this);
  httpObject_->start();
}

platform::Value kHttpNetWorkBase::jsonStringToObject(const std::optional<std::string>& text) {
  return text ? platform::parseJSON(*text) : platform::Value();
}

void kHttpNetWorkBase::requestFinished(kHttpRequest& request) {
  // Holds what may be the last reference until this method returns, as the delegate is still to be
  // called with this item.
  std::shared_ptr<kHttpNetWorkBase> keep = InFlight<kHttpNetWorkBase>::release(this);
  const int status = request.responseStatusCode();
  if (status < 200 || status >= 300) return handOn(platform::Value(), kCompleteFailed);

  const platform::Data body = request.responseData().value_or(platform::Data());
  platform::Value object(body);
  std::optional<bool> good = delegate_ ? delegate_->checkResponseData(*this, body) : std::nullopt;
  if (!good && delegate_) {
    const std::optional<std::string> text = request.responseStringWithUtf8();
    good = delegate_->checkResponseString(*this, text.value_or(std::string()));
    // Asks whether the text check gave a verdict, not whether it was favourable: refused text is
    // also handed on as text.
    if (good) {
      object = text ? platform::Value(*text) : platform::Value();
    } else {
      object = jsonStringToObject(text);
      good = delegate_->checkResponseJson(*this, object);
      // No form was checked, so the raw bytes go on, not the JSON parsed for the last question.
      if (!good) object = platform::Value(body);
    }
  }
  // An answer nobody judged counts as good.
  handOn(object, good.value_or(true) ? kCompleteGood : kCompleteRefused);
}

void kHttpNetWorkBase::requestFailed(kHttpRequest&) {
  std::shared_ptr<kHttpNetWorkBase> keep = InFlight<kHttpNetWorkBase>::release(this);
  handOn(platform::Value(), kCompleteFailed);
}

void kHttpNetWorkBase::handOn(const platform::Value& object, int completeType) {
  if (delegate_) delegate_->responseObject(*this, object, completeType);
}
