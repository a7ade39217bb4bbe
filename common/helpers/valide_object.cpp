/*
 * Each check tests the value's kind before its count or text, so a value of another kind answers
 * false without its contents being read.
 */
#include "common/helpers/valide_object.h"

bool ValideObject::isArrayClassOfObject(const platform::Value& object) {
  return object.isArray() && object.count() > 0;
}

bool ValideObject::isStringClassOfObject(const platform::Value& object) {
  return object.isText() && !object.text().empty();
}

bool ValideObject::isStringClassOfObjectCanEmpty(const platform::Value& object) { return object.isText(); }

bool ValideObject::isDictionaryClassOfObject(const platform::Value& object) {
  return object.isDictionary() && object.count() > 0;
}
