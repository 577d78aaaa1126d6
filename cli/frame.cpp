#include "cli/frame.h"

#include <cctype>
#include <vector>

#include "app/device_session.h"
#include "app/errors.h"
#include "app/frame_fields.h"
#include "app/item_names.h"
#include "cli/command.h"
#include "hart/frame.h"
#include "hostcomm/address.h"
#include "hostcomm/codec.h"
#include "hostcomm/session_host.h"

namespace ddhost {
namespace {

void printFields(std::ostream& out, const std::vector<FrameField>& fields) {
  for (const FrameField& field : fields) printField(out, field);
}

hart::Address addressFor(const FrameOptions& options, const hostcomm::CommandInfo& command,
                         hostcomm::SessionHost& host) {
  if (options.pollingAddress)
    return hart::Address::polling(static_cast<std::uint8_t>(*options.pollingAddress));
  if (command.number == 0) return hart::Address::polling(0);
  hart::Result<hart::Address> address = hostcomm::uniqueAddress(host);
  if (!address) throw UsageError(address.error().message + "; give --address N for a short frame");
  return *address;
}

}  // namespace

int runFrame(const ModuleOptions& module, const ValueOptions& values, const FrameOptions& options,
             std::ostream& out, std::ostream& err) {
  DeviceSession device(module, chooseValues(values), err);
  hostcomm::SessionHost host(device.session());
  const std::optional<hostcomm::CommandInfo> command = host.findCommand(options.command);
  if (!command) {
    // A name gets the closest command names; a number that no command has is said as such.
    if (!options.command.empty() && !std::isdigit(static_cast<unsigned char>(options.command[0])))
      requireItem(device.session(), options.command, host::ItemKind::Command);
    throw UsageError("no command '" + options.command + "' in the description");
  }
  if (options.pollingAddress && (*options.pollingAddress < 0 || *options.pollingAddress > 15))
    throw UsageError("the polling address is 0 to 15");
  hart::Result<hostcomm::TransactionLayout> layout = host.layout(*command, options.transaction);
  if (!layout) throw UsageError(layout.error().message);
  for (const std::string& message : device.session().errors())
    err << "ddhost: warning: " << message << "\n";

  const hart::Result<hostcomm::Data> request = hostcomm::encode(*layout->request, host);
  const std::string title = command->name + ": command " + std::to_string(command->number) +
                            ", transaction " + std::to_string(layout->transaction);

  if (!options.decodeHex) {
    if (!request) throw UsageError("cannot build the request: " + request.error().message);
    const hart::Frame frame{hart::FrameType::Request, addressFor(options, *command, host),
                            static_cast<std::uint8_t>(command->number), request->bytes};
    const hart::Bytes bytes = hart::encodeFrame(frame).value();
    out << title << ", request\n  " << hart::toHex(bytes) << "\n";
    printFields(out, headerFields(frame, bytes));
    printFields(out, dataFields(*request, false, host));
    printField(out, {"check byte", {bytes.back()}, ""});
    return kExitOk;
  }

  const std::optional<hart::Bytes> bytes = hart::parseHex(*options.decodeHex);
  if (!bytes) throw UsageError("--decode takes hex bytes, such as \"86 91 95 04 A3 F1 01 ...\"");
  const hart::Result<hart::Frame> frame = hart::decodeFrame(*bytes);
  if (!frame) {
    err << "ddhost: not a frame: " << frame.error().message << "\n";
    return kExitFailure;
  }
  std::size_t start = 0;
  while (start < bytes->size() && (*bytes)[start] == 0xFF) ++start;
  const hart::Bytes unframed(bytes->begin() + static_cast<std::ptrdiff_t>(start), bytes->end());
  out << title << ", " << frameTypeText(frame->type) << "\n  " << hart::toHex(unframed) << "\n";
  printFields(out, headerFields(*frame, unframed));
  if (frame->command != command->number) {
    err << "ddhost: the frame carries command " << int{frame->command} << ", not "
        << command->number << "\n";
    return kExitFailure;
  }
  hart::Result<DecodedData> data =
      decodeData(*frame, *layout, request ? *request : hostcomm::Data{}, host, *command);
  if (!data) {
    err << "ddhost: " << data.error().message << "\n";
    return kExitFailure;
  }
  printFields(out, data->fields);
  if (data->responseCode) out << "  response: " << data->response << "\n";
  printField(out, {"check byte", {unframed.back()}, ""});
  return kExitOk;
}

}  // namespace ddhost

namespace ddhost {
namespace {

class FrameCommand : public Command {
 public:
  CLI::App* define(CLI::App& app, GlobalOptions& global) override {
    global_ = &global;
    CLI::App* command = app.add_subcommand(
        "frame", "The request frame of a command with the current values, or a reply decoded");
    command->add_option("COMMAND", options_.command, "Command name or number");
    command->add_option("--command", command_, "Command name or number (same as COMMAND)");
    command->add_option("--transaction", options_.transaction, "Transaction number");
    command->add_option("--address", options_.pollingAddress,
                        "Short frame to this polling address (default: the long address from "
                        "the identity values; polling address 0 for command 0)");
    command->add_option("--decode", options_.decodeHex, "A captured frame (hex) to decode");
    addValueOptions(*command, values_);
    addModuleOption(*command, global.module);
    return command;
  }
  int run(std::ostream& out, std::ostream& err) override {
    if (options_.command.empty()) options_.command = command_;
    if (options_.command.empty()) throw UsageError("frame needs a COMMAND");
    return runFrame(global_->moduleOptions(), values_.options(), options_, out, err);
  }

 private:
  GlobalOptions* global_ = nullptr;
  ValueArgs values_;
  FrameOptions options_;
  std::string command_;
};

}  // namespace

std::unique_ptr<Command> makeFrameCommand() {
  return std::make_unique<FrameCommand>();
}

}  // namespace ddhost
