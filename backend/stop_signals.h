#pragma once
// SIGTERM and SIGINT as a request to stop cleanly rather than an immediate end.
namespace vellora {

class StopSignals {
 public:
  // From here on the two signals no longer end the process; the first that arrives is kept for
  // wait(). A second one ends the process at once, as without this object.
  StopSignals();
  // Gives both signals their default effect back.
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Blocks until a stop signal arrives (true) or cancel() is called (false).
  bool wait();
  // Ends a wait() in progress or to come; callable from any thread.
  void cancel();
  // Asks for the stop a signal asks for: wait() answers true. Callable from any thread.
  void request_stop();
};

}  // namespace vellora
