#pragma once
// Rules that server items carry ("exp": a predicate text saying for which users and devices the
// item applies) and the merge of the applicable items into lists at the positions the server asks
// for ("p").
//
// A rule reads three roots and nothing else: "environment" (a fresh copy of the medal usage
// counters, through common/ports/medal_counters_port.h), "info" (a new CommonJudgeInfo) and
// "setting" (the settings store, read in place). Each answers only the keys it defines, read-only,
// through the closed predicate evaluator: a rule cannot call code. A syntax error, an undefined key
// or a path that leads nowhere makes the rule NO.

#include "platform/foundation/value.h"

class PredicateUtility {
 public:
  // YES exactly when the rule text holds. Nil, empty and non-text rules are NO.
  static bool predicateCheck(const platform::Value& rule);

  // The dictionaries that apply (no "exp", or an "exp" that holds), in their order; nil for an
  // empty input. An item that is not a dictionary never applies.
  static platform::Value checkEligibleObject(const platform::Array& items);

  // The first item, then each later item that has a "p", placed after the last item whose
  // position is smaller (a missing "p" counts as 0), else at the front; equal positions end in
  // reverse input order.
  static platform::Array ascendingOrderArray(const platform::Array& items);

  // The target with the applicable items inserted, in ascending order, at their positions: at the
  // front for 0 or less, at the index within the list, appended past its end.
  static platform::Array mergeArray(const platform::Array& items, const platform::Array& target);
};
