// The web search strip of the client's search window: a text field and a
// button in 377 x 40 pixels. The results open in a new window, which the
// client hands to the user's browser.
//
// The search window rests at the bottom right of the screen, and so does the
// news ticker (250 x 200), which stays above it: while both show, the ticker
// covers all but the left 127 pixels of this page. The field and "Cerca" keep
// to those 127 pixels, so that neither is hidden nor is what is typed.
#include "pages/pages.h"
#include "pages/site_layout.h"

namespace station {

namespace {

constexpr std::size_t kMaxQuery = 200;

constexpr std::string_view kStripStyle =
    "html,body{margin:0;padding:0;overflow:hidden}"
    "body{width:377px;height:40px;background:#f6f8fc;font:12px Tahoma,Verdana,sans-serif}"
    "form{margin:0;width:124px;height:40px;display:flex;align-items:center;gap:3px;"
    "padding:0 0 0 3px;box-sizing:border-box}"
    "input[type=text]{flex:1;min-width:0;height:22px;font:inherit;padding:0 3px;"
    "border:1px solid #9db3d9;background:#fff;box-sizing:border-box}"
    "input[type=submit]{flex:none;height:24px;font:inherit;padding:0 5px}";

} // namespace

Reply web_search_page(const PageRequest &, PageContext &) {
  // The page is Windows-1252; the query goes out as UTF-8, as the search
  // engine reads it.
  Reply reply =
      html_reply(200, "Cerca nel web - Sintonia",
                 "<form method=\"get\" action=\"https://www.google.com/search\" target=\"_blank\" "
                 "accept-charset=\"UTF-8\"><input type=\"text\" name=\"q\" maxlength=\"" +
                     std::to_string(kMaxQuery) +
                     "\" aria-label=\"Cerca nel web\" title=\"Cerca nel web\">"
                     "<input type=\"submit\" value=\"Cerca\"></form>",
                 kStripStyle);
  reply.cache_control = kSectionCacheControl;
  return reply;
}

} // namespace station
