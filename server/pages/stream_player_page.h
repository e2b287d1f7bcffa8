// The player page of an imported station: its real stream in
// <audio autoplay> (an HLS stream through the hls.js player script), what is
// known of the station, and a clear message for a stream this player cannot
// play (Ogg Vorbis, HLS without the player script, a playlist that leads
// nowhere, or a stream that fails while loading).
#pragma once

#include "directory/directory.h"
#include "pages/reply.h"
#include "import/stream_resolver.h"

#include <chrono>
#include <cstdint>

namespace station {

// hls_player: the service has the HLS player script (web_assets.h), so an HLS stream
// plays through it instead of getting its message. relay: a stream the relay takes
// (relay_pages.h) plays through it, with the song on air in the element "titolo-in-onda"
// (its text alone, empty when none is known) and the last ten below.
Reply stream_player_reply(const Station &station, const StationStream &stream,
                          const ResolvedStream &resolved,
                          bool hls_player = false, bool relay = false);

// How long a player page waits for its station's playlist before it tells
// the user that it did not come.
inline constexpr std::chrono::milliseconds kPlaylistWait{6000};

// With the stream resolved through the service's cache: at once when it is
// known, otherwise a page that comes when the playlist has been read.
Reply stream_player_page(const Station &station, const StationStream &stream, std::int64_t now,
                         StreamCache *streams, bool relay = false);

} // namespace station
