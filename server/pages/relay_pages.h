// The relay of stations' streams on the mirrors (relay/relay_hub.h):
//   /relay/N          the sound of station N, relayed as its station sends it
//   /relay/N/titoli   the song on air and the last ten with their times, as JSON:
//                     {"in_onda":"...","recenti":[{"titolo":"...","ora":<epoch s>},...]}
// A station plays through the relay when its stream (after its playlist) is a direct
// http(s) address other than one of this service's own tones.
#pragma once

#include "directory/directory.h"
#include "import/stream_resolver.h"
#include "net/address_policy.h"
#include "relay/title_board.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace station {

// How long a listener of the relay waits for the station's playlist and answer before it
// is told that the station does not answer.
inline constexpr std::chrono::milliseconds kRelayWait{12000};

// Whether this resolved stream plays through the relay.
bool relayed_stream(const ResolvedStream &resolved);

// Where the relay may connect for a station: imported stations may be on the user's own
// network; stations copied from the community directory are on the open internet only.
Reach relay_reach(const StationStream &stream);

std::string relay_path(std::int64_t station_id);
std::string relay_titles_path(std::int64_t station_id);

// The JSON of the titles endpoint, ASCII only (every other character as \uXXXX).
std::string titles_json(const StationTitles &titles);

} // namespace station
