#pragma once
// A view whose labels keep the fonts they were given when a screen sets its words in one font
// (common::setWordFont): the ad banner and the home tab's tip strip draw their own faces. The
// font walk stops at such a view, and its later siblings keep theirs too.

class KeepsOwnFonts {
 public:
  virtual ~KeepsOwnFonts() = default;
};
