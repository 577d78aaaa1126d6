#pragma once

#include <vector>

#include "transport/transport.h"

namespace transport {

// Several devices behind one Responder, as on a multi-drop loop or behind a gateway in front of
// one: every request reaches each device in turn, and the first that answers (the one the
// request addresses) gives the reply; the others stay silent. Devices in burst mode take turns
// with their burst frames. The devices outlive it.
class Multidrop final : public Responder {
 public:
  explicit Multidrop(std::vector<Responder*> devices) : devices_(std::move(devices)) {}

  Answer answer(hart::ByteSpan request) override;
  Answer damaged(const hart::Frame& heard, std::uint8_t commErrors) override;
  // The burst frame of the next device in burst mode after the one that burst last.
  Answer burst() override;

 private:
  std::vector<Responder*> devices_;
  std::size_t nextBurst_ = 0;
};

}  // namespace transport
