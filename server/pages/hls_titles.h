// The song titles of an HLS stream. HLS is not relayed, so the player page reads them
// itself: hls.js hands it the ID3 tags it finds in the segments (MPEG-TS timed metadata,
// the tag in front of packed audio), the page's own ID3 reader takes the title out of
// them, and each new title is shown when its part of the stream plays, through the same
// view as the relayed stations' titles (the song on air, the last ten with their times).
#pragma once

#include <string>

namespace station {

// The page's script (plain JavaScript, no markup around it). It defines two names:
//   sintoniaId3.title(bytes)   the title in one ID3 sample (a Uint8Array, or an array of
//                              byte values): "Artist - Title" when the tag has both
//                              (TPE1, TIT2), either alone, else a TXXX frame named
//                              StreamTitle or title; "" when none. Cleaned as the relay
//                              cleans ICY titles, and never longer.
//   sintoniaId3.clean(points)  that cleaning, of an array of code points.
//   sintoniaHlsTitles(audio, show)
//                              returns {add(samples), due()}: add takes hls.js metadata
//                              samples ({pts, data}); each new title waits until audio's
//                              currentTime reaches its pts (at once without one), then
//                              show({in_onda, recenti: [{titolo, ora}]}) is called with
//                              the title on air and the last ten, newest first, ora in
//                              seconds since the epoch.
const std::string &hls_titles_script();

} // namespace station
