/*
 * Tests a TCP port by really binding and listening on it with a throwaway IPv4 socket; the Socket
 * wrapper closes the descriptor when the probe returns and when fail throws.
 */
#include "launcher/platform/port_probe.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace vellora::desktop {
namespace {

class Socket {
 public:
  // fd_ is -1 when socket() fails; probe_listening_port checks that before use, and the destructor
  // skips closing it.
  Socket() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket() {
    if (fd_ >= 0) ::close(fd_);
  }
  int fd() const { return fd_; }

 private:
  int fd_;
};

[[noreturn]] void fail(int error) {
  throw std::system_error(error, std::system_category());
}

}  // namespace

void probe_listening_port(const std::string& host, int port) {
  Socket socket;
  if (socket.fd() < 0) fail(errno);
  // Like the backend's own listener: a port held only by closing connections counts as free.
  const int enable = 1;
  ::setsockopt(socket.fd(), SOL_SOCKET, SO_REUSEADDR, &enable, sizeof enable);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  // host must be a numeric IPv4 address; a name such as localhost makes inet_pton answer 0,
  // reported as EINVAL.
  if (::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) fail(EINVAL);
  if (::bind(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    fail(errno);
  if (::listen(socket.fd(), 1) != 0) fail(errno);
}

}  // namespace vellora::desktop
