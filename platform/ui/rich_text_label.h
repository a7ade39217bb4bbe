#pragma once
// A label whose text is rich: runs with their own font and colour (rich_text.h), set as runs or
// as markup ("<font color=\"#7BC13C\">80%</font> charged"). text() is the plain text without
// markup, so everything that reads a label's text (copying, accessibility, tests) sees what the
// person reads. The label's font and text colour are the base for runs without their own; the
// alignment, lines, line breaks and shadow apply as to any label.
//
// Setting a plain text through Label::setText drops the runs: the label then shows that text
// like a plain label.
//
// Main thread only.

#include <string_view>

#include "platform/graphics/rich_text.h"
#include "platform/ui/label.h"

namespace platform {

class RichTextLabel : public Label {
 public:
  explicit RichTextLabel(const Rect& frame = {});

  // Parsed with the label's present font as the base.
  void setMarkup(std::string_view markup);
  void setRichText(RichText text);
  // The runs shown; empty once a plain text replaced them.
  RichText richText() const;

  Size sizeThatFits(Size size) const override;
  void drawTextInRect(GraphicsContext& context, const Rect& rect) override;

 private:
  // The runs still describe the text shown.
  bool showsRuns() const { return !runs_.runs().empty() && runs_.plainText() == text(); }

  RichText runs_;
};

}  // namespace platform
