#include "plant/link_pool.h"

namespace plant {

std::shared_ptr<connection::DeviceLink> LinkPool::link(const ddhost::DeviceArgs& args,
                                                       std::ostream& err) {
  if (std::shared_ptr<connection::DeviceLink> held = links_[args.url].lock()) return held;
  // Plant devices are reached over a line or a server, never simulated in this process.
  std::shared_ptr<connection::DeviceLink> opened = ddhost::openLink(args, {}, err);
  links_[args.url] = opened;
  return opened;
}

}  // namespace plant
