// The decoded query of a request, and the form of a urlencoded POST body.
#pragma once

#include <map>
#include <string>

namespace station {

// Key to value, in the order sent for equal keys; the same type as httplib::Params.
using QueryParams = std::multimap<std::string, std::string>;

} // namespace station
