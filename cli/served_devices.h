#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "host/data_model.h"
#include "simulator/transmitter.h"
#include "transport/multidrop.h"
#include "transport/transport.h"

namespace ddhost {

// Where `ddhost serve` writes one line per request; lines from the server's threads never mix.
class ServeLog {
 public:
  explicit ServeLog(std::ostream* requests) : requests_(requests) {}
  // A line about one request or session, unless --quiet.
  void write(const std::string& line);
  // A line that is always written (the announcement, the goodbye).
  void always(std::ostream& out, const std::string& line);

 private:
  std::ostream* requests_;
  std::mutex mutex_;
};

// The transmitter with one log line per request: command and response code, or silence. On a
// loop a device logs only the requests meant for it, its tag first.
class LoggedDevice final : public transport::Responder {
 public:
  LoggedDevice(simulator::Transmitter& device, ServeLog& log, std::string label)
      : device_(device), log_(log), label_(std::move(label)) {}
  transport::Answer answer(hart::ByteSpan request) override;
  transport::Answer damaged(const hart::Frame& heard, std::uint8_t commErrors) override;
  // Burst frames go out unlogged: one line each would drown the requests.
  transport::Answer burst() override { return device_.burst(); }

 private:
  void note();

  simulator::Transmitter& device_;
  ServeLog& log_;
  std::string label_;  // empty: the only device, which logs every request
};

// What `ddhost serve` puts on the wire: one transmitter holding the values (at the polling
// address they give), or `drops` of them on a multi-drop loop at polling addresses 1 to
// `drops`, each with its own identity, behind one Responder.
class ServedDevices {
 public:
  ServedDevices(host::Ref<host::IDDDataModel> driver, const simulator::Transmitter::Values& values,
                const simulator::Options& options, std::size_t drops, ServeLog& log);

  transport::Responder& responder() { return *front_; }
  // "the simulated transmitter", "3 simulated transmitters at polling addresses 1-3 (LOOP-01 to
  // LOOP-03)".
  std::string describe() const;

 private:
  std::vector<std::unique_ptr<simulator::Transmitter>> devices_;
  std::vector<std::unique_ptr<LoggedDevice>> logged_;
  std::unique_ptr<transport::Multidrop> loop_;
  transport::Responder* front_ = nullptr;
  std::size_t drops_ = 0;
};

}  // namespace ddhost
