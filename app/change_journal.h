#pragma once

#include <memory>
#include <string>

#include "connection/connected_device.h"
#include "refhost/session.h"

namespace ddhost {

// One value a request of ddhost changed on a device (or meant to: `accepted` says whether the
// device took it), in a person's words.
struct DeviceChange {
  std::string url;
  int address = 0;
  connection::DeviceIdentity identity;
  std::string tag;       // as the host holds it, trailing blanks cut
  std::string variable;  // the variable, or the command's name when it carried no value
  std::string label;     // the variable's label, or the command's
  std::string before;    // as the device last told it; "" when it never did
  std::string after;     // as sent
  std::string answer;    // the device's response: "0 No specific error"
  bool accepted = false;
};

// Where changes are recorded (the plant store implements it). A journal that cannot record
// raises, and the command fails after the device already took the change: the person is told
// the trail misses it.
class ChangeJournal {
 public:
  virtual ~ChangeJournal() = default;
  virtual void record(const DeviceChange& change) = 0;
};

// Every request that changes the connected device, from now on, recorded in `journal` as one
// DeviceChange per value it carried that differs from what the device had told (all of them
// when none differs; one for the command when it carries none).
void journalChanges(connection::ConnectedDevice& device, refhost::Session& session,
                    const std::string& url, int address, std::shared_ptr<ChangeJournal> journal);

}  // namespace ddhost
