#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "connection/transactions.h"
#include "hostcomm/session_host.h"

// Which read transactions bring a set of variables: the fewest requests on the wire, planned
// from the command descriptions the driver computes, and what they cost on a HART loop.
namespace connection {

// How long frames take on the line: bytes of 11 bits (start, 8 data, parity, stop) at
// 1200 bit/s, each frame after its preambles. Gaps between frames are not counted.
struct LineModel {
  int requestPreambles = 5;
  int responsePreambles = 5;
  double bitsPerSecond = 1200;
  int bitsPerByte = 11;

  // The preambles the device asks for (request_preambles) and answers with (response_preambles)
  // when the host holds sensible values for them, else 5 each.
  static LineModel of(refhost::Session& session);

  // Whole frames: preambles, delimiter, address (1 byte for a polling address, 5 for a long
  // one), command, byte count, the data field (a reply's with its two status bytes) and the
  // check byte.
  std::size_t requestFrame(std::size_t data, bool longAddress) const;
  std::size_t replyFrame(std::size_t data, bool longAddress) const;
  double seconds(std::size_t bytes) const;
};

// One request on the wire and what its reply can bring.
struct PlannedRead {
  // The transactions the request stands for: more than one when several arrays share the
  // element number, and the device answers with the parameter that is valid in its
  // configuration (the host decodes the reply as the one valid under the values it holds).
  std::vector<Binding> bindings;
  std::vector<std::string> brings;  // every variable its reply can store, each once
  bool identification = false;      // command 0 to the polling address, in the short frame
  std::size_t requestBytes = 0;     // whole frames
  std::size_t replyBytes = 0;       // the longest of the bindings' replies

  bool ambiguous() const { return bindings.size() > 1; }
  // "144 #25" style summary for plans and progress: "read_pv (1)", "... element 64".
  std::string describe() const;
};

struct LineFigures {
  std::size_t transactions = 0;
  std::size_t requestBytes = 0;
  std::size_t replyBytes = 0;
  double seconds = 0;
};

struct ReadPlan {
  std::vector<PlannedRead> reads;       // in sending order
  std::vector<std::string> covered;     // the wanted variables some read brings
  std::vector<std::string> unreadable;  // wanted variables that no read command brings
  bool proven = false;                  // no plan with fewer reads (or as few, cheaper) exists
  LineFigures figures;
};

struct PlanRequest {
  std::vector<std::string> wanted;
  // Command 0 to the polling address first (always sent to identify the device).
  bool identification = false;
};

// The read transactions of the description, enumerated once, and plans over them.
class ReadPlanner {
 public:
  explicit ReadPlanner(hostcomm::SessionHost& host);

  // Every variable some read transaction brings, in the description's registration order.
  const std::vector<std::string>& readable() const { return readable_; }
  const std::vector<Binding>& bindings() const { return bindings_; }

  // The fewest requests that bring every wanted variable (ties: the least line time). Reads
  // that share an element number are sent after the others, so that the values that decide
  // how to decode them are read first.
  ReadPlan plan(const PlanRequest& request) const;
  // Every readable variable, after the identification.
  ReadPlan everything() const;
  // One transaction per read command and per array element, as a host without a plan would.
  LineFigures naive() const;

  // The line model with the preambles the host holds now.
  LineModel line() const { return LineModel::of(host_.session()); }

 private:
  hostcomm::SessionHost& host_;
  std::vector<Binding> bindings_;
  std::vector<std::string> readable_;
};

}  // namespace connection
