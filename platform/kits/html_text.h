// The small HTML subset that the tooltip and the HTML static show: bold (<B>, <STRONG>),
// italic (<I>, <EM>), underline (<U>), colour (<FONT COLOR="name or #RRGGBB">), line
// breaks (<BR>) and the entities &bull; &amp; &lt; &gt; &quot; &nbsp; and &#N; / &#xN;.
// Tag names go without regard to case; a closing tag may be written with a backslash
// ("<\B>") as well as with a slash. Unknown tags are dropped, unknown entities and a '<'
// that starts no tag stay as text, and white space collapses to one blank as in HTML.
// Texts are UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types/wintypes.h"

namespace platform::kits {

struct HtmlStyle {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  std::optional<COLORREF> color;  // none: the control's text colour
  bool operator==(const HtmlStyle&) const = default;
};

// A piece of text in one style, or a line break (no text).
struct HtmlRun {
  std::string text;
  HtmlStyle style;
  bool line_break = false;
  bool operator==(const HtmlRun&) const = default;
};

std::vector<HtmlRun> ParseHtml(std::string_view html);

// The runs' text with each break as "\n" (what a reader of the markup sees).
std::string PlainText(const std::vector<HtmlRun>& runs);

}  // namespace platform::kits
