#pragma once
// Whether a TCP port can be listened on at this moment.
#include <string>

namespace vellora::desktop {

// Binds a listening socket on host:port and closes it at once. Throws std::system_error when
// that fails.
void probe_listening_port(const std::string& host, int port);

}  // namespace vellora::desktop
