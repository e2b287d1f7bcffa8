#include "pages/station_search.h"

#include "import/station_fields.h"
#include "pages/query.h"
#include "text/cp1252.h"

#include <algorithm>

namespace station {

namespace {

constexpr std::size_t kMaxFilterText = 40;
constexpr std::int64_t kMaxBitrate = 100000;
constexpr int kBitrates[] = {32, 64, 96, 128, 192, 256, 320};

// The text of a form field as UTF-8 without control characters; nothing when too long.
std::optional<std::string> field(const PageRequest &request, std::string_view key,
                                 std::size_t max_length) {
  const auto raw = text_param(request.params, key, max_length);
  if (!raw)
    return std::nullopt;
  std::string text = *raw;
  std::replace(text.begin(), text.end(), '+', ' ');
  text = cp1252_to_utf8(text);
  for (char &c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
      c = ' ';
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos)
    return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string query_string(const StationSearch &search, int page) {
  const auto &q = search.query;
  const auto encode = [](const std::string &utf8) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : utf8_to_cp1252(utf8)) {
      const auto byte = static_cast<unsigned char>(c);
      if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
          (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_')
        out += c;
      else {
        out += '%';
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
      }
    }
    return out;
  };
  return "cerca=" + encode(q.text) + "&paese=" + encode(q.country) + "&lingua=" +
         encode(q.language) + "&genere=" + encode(q.tag) + "&codec=" + encode(q.codec) +
         "&bitrate=" + std::to_string(q.min_bitrate) + "&pagina=" + std::to_string(page);
}

std::string text_input(std::string_view id, std::string_view label, std::string_view value,
                       std::size_t max_length, int size) {
  return "<label for=\"" + std::string(id) + "\">" + std::string(label) + "</label> <input id=\"" +
         std::string(id) + "\" type=\"text\" name=\"" + std::string(id) + "\" maxlength=\"" +
         std::to_string(max_length) + "\" size=\"" + std::to_string(size) + "\" value=\"" +
         html_escape(value) + "\">\r\n";
}

} // namespace

bool StationSearch::asked() const {
  return !query.text.empty() || !query.country.empty() || !query.language.empty() ||
         !query.tag.empty() || !query.codec.empty() || query.min_bitrate > 0;
}

std::optional<StationSearch> read_station_search(const PageRequest &request) {
  StationSearch search;
  const auto text = field(request, "cerca", kMaxSearchText);
  const auto country = field(request, "paese", kMaxFilterText);
  const auto language = field(request, "lingua", kMaxFilterText);
  const auto tag = field(request, "genere", kMaxFilterText);
  const auto codec = field(request, "codec", kMaxFilterText);
  if (!text || !country || !language || !tag || !codec)
    return std::nullopt;
  search.query.text = *text;
  search.query.country = country_code(*country);
  search.query.language = *language;
  search.query.tag = *tag;
  search.query.codec = *codec;
  search.query.min_bitrate = int_param(request.params, "bitrate", 0, kMaxBitrate).value_or(0);
  search.page = static_cast<int>(int_param(request.params, "pagina", 1, kMaxSearchPage).value_or(1));
  search.query.limit = kSearchPageSize;
  search.query.offset = (search.page - 1) * kSearchPageSize;
  return search;
}

std::string station_search_form(std::string_view action, const StationSearch &search) {
  const auto &q = search.query;
  std::string form = "<form method=\"get\" action=\"" + html_escape(action) +
                     "\">\r\n<div class=\"ricerca\">\r\n";
  form += text_input("cerca", "Nome", q.text, kMaxSearchText, 16);
  form += text_input("paese", "Paese", q.country, 2, 2);
  form += text_input("lingua", "Lingua", q.language, kMaxFilterText, 8);
  form += text_input("genere", "Genere", q.tag, kMaxFilterText, 8);
  form += text_input("codec", "Codec", q.codec, kMaxFilterText, 4);
  form += "<label for=\"bitrate\">Bitrate minimo</label> <select id=\"bitrate\" name=\"bitrate\">"
          "<option value=\"0\">qualsiasi</option>";
  for (const int rate : kBitrates)
    form += "<option value=\"" + std::to_string(rate) + "\"" +
            (q.min_bitrate == rate ? " selected" : "") + ">" + std::to_string(rate) +
            " kbit/s</option>";
  form += "</select>\r\n<input type=\"submit\" value=\"Cerca\">\r\n</div>\r\n</form>";
  return form;
}

std::string station_search_results(const StationPage &page, const StationSearch &search,
                                   std::string_view action, std::string_view link_prefix) {
  const std::int64_t pages = (page.total + kSearchPageSize - 1) / kSearchPageSize;
  std::string markup = "<p id=\"conteggio\">" + std::to_string(page.total) +
                       (page.total == 1 ? " emittente trovata" : " emittenti trovate");
  if (pages > 1)
    markup += " (pagina " + std::to_string(search.page) + " di " + std::to_string(pages) + ")";
  markup += ".</p>\r\n";
  if (!page.stations.empty() || page.total == 0)
    markup += station_links(page.stations, link_prefix) + "\r\n";
  std::string links;
  if (search.page > 1 && page.total > 0)
    links += "<a rel=\"prev\" href=\"" + html_escape(action) + "?" +
             html_escape(query_string(search, std::min<std::int64_t>(search.page - 1, pages))) +
             "\">&laquo; Precedenti</a> ";
  if (search.page < pages)
    links += "<a rel=\"next\" href=\"" + html_escape(action) + "?" +
             html_escape(query_string(search, search.page + 1)) + "\">Successive &raquo;</a>";
  if (!links.empty())
    markup += "<p class=\"pagine\">" + links + "</p>";
  return markup;
}

StationPage run_station_search(Directory &directory, const StationSearch &search) {
  return directory.find(search.query);
}

} // namespace station
