#include "pages/hls_titles.h"

#include "relay/icy_reader.h"

#include <string_view>

namespace station {

namespace {

// Every length in a tag is checked against the bytes that came: a tag or frame that says
// it is longer than its sample ends the reading there. Frames that are compressed or
// encrypted are passed over. Text in ISO-8859-1 or UTF-8 is read as the relay reads ICY
// titles (well-formed UTF-8 as it is, anything else as Latin-1: encoders label UTF-8 as
// Latin-1 often enough); UTF-16 with its byte order mark, or big-endian without one.
constexpr std::string_view kScript = R"js(var sintoniaId3 = (function () {
  'use strict';
  var MAX_CHARS = @MAX_CHARS@;

  function shown(cp) {
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return false;
    if ((cp >= 0x200B && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202E) ||
        (cp >= 0x2066 && cp <= 0x2069) || cp === 0xFEFF) return false;
    if (cp >= 0xFFF9 && cp <= 0xFFFB) return false;
    return true;
  }
  function blank(cp) {
    return cp === 0x20 || cp === 0x09 || cp === 0x0D || cp === 0x0A || cp === 0xA0;
  }
  function fromPoint(cp) {
    if (cp < 0x10000) return String.fromCharCode(cp);
    cp -= 0x10000;
    return String.fromCharCode(0xD800 + (cp >> 10), 0xDC00 + (cp & 0x3FF));
  }

  // Control and direction-changing characters dropped, blanks folded to one space, ends
  // trimmed, at most MAX_CHARS characters. add() says whether more is wanted.
  function Cleaner() {
    var out = [], count = 0, pendingBlank = false;
    this.add = function (cp) {
      if (count >= MAX_CHARS) return false;
      if (blank(cp)) {
        pendingBlank = count > 0;
        return true;
      }
      if (!shown(cp)) return true;
      if (pendingBlank && count + 1 < MAX_CHARS) {
        out.push(' ');
        ++count;
      }
      pendingBlank = false;
      out.push(fromPoint(cp));
      ++count;
      return count < MAX_CHARS;
    };
    this.text = function () { return out.join(''); };
  }
  function clean(points) {
    var cleaner = new Cleaner();
    for (var i = 0; i < points.length && cleaner.add(points[i]); ++i) {}
    return cleaner.text();
  }
  function cleanString(text) {
    var points = [];
    for (var i = 0; i < text.length; ++i) {
      var unit = text.charCodeAt(i);
      if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.length) {
        var low = text.charCodeAt(i + 1);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          points.push(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
          ++i;
          continue;
        }
      }
      points.push(unit);
    }
    return clean(points);
  }

  // The UTF-8 sequence at b[i] (before `end`): [code point, length], or null when it is
  // malformed (overlong, a surrogate, beyond U+10FFFF, cut short).
  function utf8At(b, i, end) {
    var lead = b[i], length, cp, min;
    if (lead < 0x80) return [lead, 1];
    if ((lead & 0xE0) === 0xC0) { length = 2; cp = lead & 0x1F; min = 0x80; }
    else if ((lead & 0xF0) === 0xE0) { length = 3; cp = lead & 0x0F; min = 0x800; }
    else if ((lead & 0xF8) === 0xF0) { length = 4; cp = lead & 0x07; min = 0x10000; }
    else return null;
    if (end - i < length) return null;
    for (var k = 1; k < length; ++k) {
      if ((b[i + k] & 0xC0) !== 0x80) return null;
      cp = cp * 64 + (b[i + k] & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return null;
    return [cp, length];
  }

  // The text of b[from, end) in the frame's encoding, cleaned.
  function decode(encoding, b, from, end) {
    var cleaner = new Cleaner(), i, at;
    if (encoding === 0 || encoding === 3) {
      var utf8 = true;
      for (i = from; i < end; i += at[1])
        if (!(at = utf8At(b, i, end))) { utf8 = false; break; }
      if (utf8) {
        for (i = from; i < end && cleaner.add((at = utf8At(b, i, end))[0]); i += at[1]) {}
      } else {
        for (i = from; i < end && cleaner.add(b[i]); ++i) {}
      }
      return cleaner.text();
    }
    var big = true;
    if (encoding === 1 && end - from >= 2) {
      if (b[from] === 0xFF && b[from + 1] === 0xFE) { big = false; from += 2; }
      else if (b[from] === 0xFE && b[from + 1] === 0xFF) from += 2;
    }
    var high = -1;
    for (i = from; i + 1 < end; i += 2) {
      var unit = big ? b[i] * 256 + b[i + 1] : b[i + 1] * 256 + b[i];
      if (unit >= 0xD800 && unit <= 0xDBFF) {
        high = unit; // a lone one is dropped
        continue;
      }
      var cp = unit;
      if (unit >= 0xDC00 && unit <= 0xDFFF) {
        if (high < 0) continue;
        cp = 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00);
      }
      high = -1;
      if (!cleaner.add(cp)) break;
    }
    return cleaner.text();
  }

  // Where the string that starts at b[from] ends: its terminator (one zero byte, or two
  // on a two-byte boundary in UTF-16), or `end`.
  function stringEnd(encoding, b, from, end) {
    if (encoding === 1 || encoding === 2) {
      for (var i = from; i + 1 < end; i += 2)
        if (b[i] === 0 && b[i + 1] === 0) return i;
      return end;
    }
    for (var j = from; j < end; ++j)
      if (b[j] === 0) return j;
    return end;
  }
  function terminatorLength(encoding) { return encoding === 1 || encoding === 2 ? 2 : 1; }

  // The strings of a text frame's b[from, end) (several in a row are one value each),
  // joined with " / "; the first 64 strings at most.
  function values(encoding, b, from, end) {
    var parts = [], length = 0, strings = 0;
    while (from < end && length < MAX_CHARS && strings++ < 64) {
      var stop = stringEnd(encoding, b, from, end);
      var text = decode(encoding, b, from, stop);
      if (text) {
        parts.push(text);
        length += text.length + 3;
      }
      from = stop + terminatorLength(encoding);
    }
    return cleanString(parts.join(' / '));
  }

  function known(encoding) { return encoding >= 0 && encoding <= 3; }

  // The bytes with every 0xFF 0x00 made 0xFF again.
  function resynchronised(b) {
    var out = new Uint8Array(b.length), n = 0;
    for (var i = 0; i < b.length; ++i) {
      out[n++] = b[i];
      if (b[i] === 0xFF && i + 1 < b.length && b[i + 1] === 0) ++i;
    }
    return out.subarray(0, n);
  }
  function syncsafe(b, at) {
    if ((b[at] | b[at + 1] | b[at + 2] | b[at + 3]) & 0x80) return -1;
    return ((b[at] * 128 + b[at + 1]) * 128 + b[at + 2]) * 128 + b[at + 3];
  }
  function u32(b, at) { return ((b[at] * 256 + b[at + 1]) * 256 + b[at + 2]) * 256 + b[at + 3]; }
  function frameId(b, at, length) {
    var id = '';
    for (var i = 0; i < length; ++i) {
      var c = b[at + i];
      if (!((c >= 0x41 && c <= 0x5A) || (c >= 0x30 && c <= 0x39))) return '';
      id += String.fromCharCode(c);
    }
    return id;
  }

  // The title of one tag's frames (`body`: what follows the tag's header, as many bytes
  // of it as came): {title, artist, stream} as found.
  function readFrames(major, flags, body, found) {
    if (major < 4 && (flags & 0x80)) body = resynchronised(body);
    var at = 0;
    if (flags & 0x40) {
      if (major === 2) return; // a compressed tag
      if (body.length < 4) return;
      var extended = major === 3 ? u32(body, 0) + 4 : syncsafe(body, 0);
      if (extended < 6 || extended > body.length) return;
      at = extended;
    }
    var idLength = major === 2 ? 3 : 4, headLength = major === 2 ? 6 : 10;
    while (at + headLength <= body.length) {
      var id = frameId(body, at, idLength);
      if (!id) return; // padding, or junk
      var size = major === 2 ? (body[at + 3] * 256 + body[at + 4]) * 256 + body[at + 5]
               : major === 3 ? u32(body, at + 4) : syncsafe(body, at + 4);
      var start = at + headLength;
      if (size < 0 || size > body.length - start) return;
      at = start + size;
      var frameFlags = major === 2 ? 0 : body[start - 1];
      var data = body.subarray(start, start + size);
      if (major === 3) {
        if (frameFlags & 0xC0) continue; // compressed, encrypted
        if (frameFlags & 0x20) data = data.subarray(1);
      } else if (major === 4) {
        if (frameFlags & 0x0C) continue;
        if (frameFlags & 0x40) data = data.subarray(1);
        if (frameFlags & 0x01) data = data.subarray(4);
        if ((frameFlags & 0x02) || (flags & 0x80)) data = resynchronised(data);
      }
      if (data.length < 1 || !known(data[0])) continue;
      var encoding = data[0];
      if (id === 'TIT2' || id === 'TT2') {
        found.title = values(encoding, data, 1, data.length);
      } else if (id === 'TPE1' || id === 'TP1') {
        found.artist = values(encoding, data, 1, data.length);
      } else if (id === 'TXXX' || id === 'TXX') {
        var nameEnd = stringEnd(encoding, data, 1, data.length);
        var name = decode(encoding, data, 1, nameEnd).toLowerCase();
        if (name === 'streamtitle' || name === 'title')
          found.stream = values(encoding, data, nameEnd + terminatorLength(encoding), data.length);
      }
    }
  }

  // The title in one ID3 sample: of the last of its tags that names one.
  function title(sample) {
    var b = sample instanceof Uint8Array ? sample
          : sample instanceof ArrayBuffer || Array.isArray(sample) ? new Uint8Array(sample)
          : new Uint8Array(0);
    var result = '';
    for (var p = 0; p + 10 <= b.length;) {
      if (b[p] !== 0x49 || b[p + 1] !== 0x44 || b[p + 2] !== 0x33) break; // "ID3"
      var major = b[p + 3], flags = b[p + 5], size = syncsafe(b, p + 6);
      if (major < 2 || major > 4 || b[p + 4] === 0xFF || size < 0) break;
      var found = {title: '', artist: '', stream: ''};
      readFrames(major, flags, b.subarray(p + 10, Math.min(b.length, p + 10 + size)), found);
      var text = found.title || found.artist
        ? cleanString([found.artist, found.title].filter(Boolean).join(' - '))
        : found.stream;
      if (text) result = text;
      p += 10 + size + (major === 4 && (flags & 0x10) ? 10 : 0);
    }
    return result;
  }

  return {title: title, clean: clean};
})();

function sintoniaHlsTitles(audio, show) {
  'use strict';
  var RECENT = 10, WAITING = 100;
  // In order of time; arrays are made anew rather than shifted and sorted in place, which
  // some engines get wrong.
  var waiting = [], onAir = '', recent = [], lastAdded = '', shownAt = -Infinity;
  function announce(entry) {
    if (entry.pts > shownAt) shownAt = entry.pts;
    if (entry.text === onAir) return;
    onAir = entry.text;
    recent = [{titolo: onAir, ora: Math.floor(Date.now() / 1000)}].concat(recent).slice(0, RECENT);
    show({in_onda: onAir, recenti: recent.slice()});
  }
  // The titles whose time has come, in turn.
  function due() {
    var now = Number(audio.currentTime), n = 0;
    while (n < waiting.length && !(waiting[n].pts > now)) ++n;
    var ready = waiting.slice(0, n);
    waiting = waiting.slice(n);
    for (var i = 0; i < ready.length; ++i) announce(ready[i]);
  }
  function add(samples) {
    if (!samples || typeof samples.length !== 'number') return;
    for (var i = 0; i < samples.length && i < WAITING; ++i) {
      var sample = samples[i];
      if (!sample) continue;
      var text;
      try {
        text = sintoniaId3.title(sample.data);
      } catch (e) {
        continue;
      }
      if (!text || text === lastAdded) continue;
      var pts = Number(sample.pts);
      if (!isFinite(pts)) pts = -Infinity; // no time: at once
      else if (pts < shownAt) continue; // a part already played, read again
      lastAdded = text;
      var at = waiting.length;
      while (at > 0 && waiting[at - 1].pts > pts) --at;
      waiting = waiting.slice(0, at).concat([{pts: pts, text: text}], waiting.slice(at));
      if (waiting.length > WAITING) waiting = waiting.slice(waiting.length - WAITING);
    }
    due();
  }
  if (audio && audio.addEventListener) {
    audio.addEventListener('timeupdate', due);
    audio.addEventListener('seeked', due);
  }
  return {add: add, due: due};
}
)js";

std::string make_script() {
  std::string script;
  for (const char c : kScript) {
    if (c == '\n')
      script += '\r';
    script += c;
  }
  constexpr std::string_view kMark = "@MAX_CHARS@";
  script.replace(script.find(kMark), kMark.size(), std::to_string(kMaxTitleChars));
  return script;
}

} // namespace

const std::string &hls_titles_script() {
  static const std::string script = make_script();
  return script;
}

} // namespace station
