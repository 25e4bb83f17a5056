// Who sent a request that came through the server's own reverse proxies: X-Forwarded-For read
// from the right, only as far as the hops the server trusts.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "server/address_range.h"

namespace server {

// The address the per-address limits count a request by. `peer` is the connection's own
// address; `forwarded` the X-Forwarded-For fields in the order they came. Unless the peer lies
// in one of `trusted`, the peer is the answer and the field is ignored, since anyone can write
// it. From a trusted peer the list is walked from its right end, where that proxy appended the
// address it saw: the first address not itself a trusted proxy is the client. An entry that is
// no address stops the walk at the hop before it.
std::string client_address(std::string_view peer, std::span<const std::string_view> forwarded,
                           std::span<const AddressRange> trusted);

}  // namespace server
