#include "model/layout/ot_object.h"

#include <cstring>

#include "model/base/strings.h"

OT_OBJECT::~OT_OBJECT() { StrFree(&text); }

OT_TAGOBJECT::~OT_TAGOBJECT() { StrFree(&comment); }

OT_FEATURE_INFO::OT_FEATURE_INFO(const char* tagText) {
  for (int i = 0; i < 4 && tagText != nullptr && tagText[i] != 0; i++) tag[i] = tagText[i];
}

OT_FEATURE_INFO::OT_FEATURE_INFO(const char* tagText, const char* featureText)
    : OT_FEATURE_INFO(tagText) {
  text = StrDup(featureText);
}

OT_FEATURE_INFO::OT_FEATURE_INFO(const OT_FEATURE_INFO& other) {
  std::memcpy(tag, other.tag, 4);
  text = StrDup(other.text);
  comment = StrDup(other.comment);
}

void OT_FEATURE_INFO::SetText(const char* featureText) { StrAssign(&text, featureText); }

void OT_TAGOBJECT::SetText(const char* commentText) {
  StrFree(&comment);
  if (commentText != nullptr) comment = StrDup(commentText);
}

OT_SCRIPT::~OT_SCRIPT() {
  for (int32_t i = 0; i < languages.count; i++) delete languages.data[i];
  languages.RemoveAll();
  delete default_language;
}

void OT_LOOKUP_SUBTABLE::GetLengths(int32_t* consumed, int32_t* produced) const {
  if (consumed != nullptr) *consumed = 1;
  if (produced != nullptr) *produced = 1;
}

OT_LOOKUP::~OT_LOOKUP() {
  for (int32_t i = 0; i < subtables.count; i++) delete subtables.data[i];
  subtables.RemoveAll();
}
