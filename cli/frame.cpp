#include "cli/frame.h"

#include <cctype>
#include <cstdio>
#include <iomanip>
#include <sstream>

#include "app/describe.h"
#include "app/device_session.h"
#include "app/errors.h"
#include "app/item_names.h"
#include "cli/command.h"
#include "hart/frame.h"
#include "hart/status.h"
#include "host/variable.h"
#include "hostcomm/address.h"
#include "hostcomm/codec.h"
#include "hostcomm/session_host.h"

namespace ddhost {
namespace {

const char* frameTypeText(hart::FrameType type) {
  switch (type) {
    case hart::FrameType::Request:
      return "request";
    case hart::FrameType::Reply:
      return "reply";
    case hart::FrameType::Burst:
      return "burst";
  }
  return "frame";
}

std::string addressText(const hart::Address& a) {
  std::string out = a.primaryMaster ? "primary master" : "secondary master";
  if (a.burst) out += ", burst mode";
  if (!a.isLong) return out + ", polling address " + std::to_string(a.pollingAddress);
  return out + ", manufacturer id " + std::to_string(a.manufacturerId) + " (low 6 bits), " +
         "device type " + std::to_string(a.deviceType) + ", device id " +
         std::to_string(a.deviceId);
}

std::string valueText(const platform::Variant& value) {
  switch (value.type()) {
    case platform::VarType::String:
      return refhost::quoted(value.asString());
    case platform::VarType::R4:
    case platform::VarType::R8: {
      std::ostringstream s;
      s << std::setprecision(9) << value.toDouble();
      return s.str();
    }
    default:
      return value.isNumeric() ? std::to_string(static_cast<long long>(value.toDouble()))
                               : value.describe();
  }
}

class Printer {
 public:
  Printer(std::ostream& out, hostcomm::SessionHost& host) : out_(out), host_(host) {}

  void line(const std::string& label, hart::ByteSpan bytes, const std::string& meaning) {
    const std::string hex = hart::toHex(bytes);
    if (meaning.empty()) {
      out_ << "  " << std::left << std::setw(14) << label << hex << "\n";
      return;
    }
    out_ << "  " << std::left << std::setw(14) << label << std::setw(30) << hex
         << (hex.size() >= 30 ? " " : "") << meaning << "\n";
  }

  // One line per item; items sharing masked bytes show the bytes once.
  void data(const hostcomm::Data& data, bool reply) {
    std::size_t lastOffset = SIZE_MAX;
    for (const hostcomm::ItemValue& entry : data.items) {
      const std::string range = entry.width > 1 ? std::to_string(entry.offset) + "-" +
                                                      std::to_string(entry.offset + entry.width - 1)
                                                : std::to_string(entry.offset);
      const bool shared = entry.offset == lastOffset;
      lastOffset = entry.offset;
      hart::ByteSpan bytes =
          shared ? hart::ByteSpan() : hart::ByteSpan(data.bytes).subspan(entry.offset, entry.width);
      line(shared ? "" : "data " + range, bytes, itemText(entry, reply));
    }
  }

 private:
  std::string itemText(const hostcomm::ItemValue& entry, bool reply) {
    const hostcomm::Item& item = entry.item;
    std::string out = item.label();
    if (item.mask) {
      char mask[24];
      std::snprintf(mask, sizeof mask, " (mask %02X)", item.mask);
      out += mask;
    }
    if (item.info && item.index)
      out += " [INFO, INDEX]";
    else if (item.info)
      out += " [INFO]";
    else if (item.index)
      out += " [INDEX]";
    if (item.isConstant) return out;
    out += " = " + valueText(entry.value);
    const std::string meaning = meaningOf(item, entry.value, reply);
    if (!meaning.empty()) out += " (" + meaning + ")";
    return out;
  }

  std::string meaningOf(const hostcomm::Item& item, const platform::Variant& value, bool reply) {
    if (!value.isNumeric()) return {};
    const auto number = static_cast<std::int32_t>(value.toDouble());
    if (reply && item.variable == "device_status")
      return hart::describeDeviceStatus(static_cast<std::uint8_t>(number));
    if (item.hostKind != 4) return {};  // enumerations only
    host::Ref<host::IVariable> variable =
        host_.session().object<host::IVariable>(item.variable, host::ItemKind::Variable);
    host::Ref<host::IEnumValue> entry = variable ? variable->Type()->EnumValue(number) : nullptr;
    return entry ? defaultLanguage(entry->Description()) : std::string();
  }

  std::ostream& out_;
  hostcomm::SessionHost& host_;
};

hart::Address addressFor(const FrameOptions& options, const hostcomm::CommandInfo& command,
                         hostcomm::SessionHost& host) {
  if (options.pollingAddress)
    return hart::Address::polling(static_cast<std::uint8_t>(*options.pollingAddress));
  if (command.number == 0) return hart::Address::polling(0);
  hart::Result<hart::Address> address = hostcomm::uniqueAddress(host);
  if (!address) throw UsageError(address.error().message + "; give --address N for a short frame");
  return *address;
}

void printFrame(Printer& print, const hart::Frame& frame, const hart::Bytes& bytes) {
  const std::size_t addressEnd = 1 + frame.address.size();
  const hart::ByteSpan all(bytes);
  print.line("delimiter", all.subspan(0, 1),
             std::string(frameTypeText(frame.type)) +
                 (frame.address.isLong ? ", long address" : ", short address"));
  print.line("address", all.subspan(1, frame.address.size()), addressText(frame.address));
  print.line("command", all.subspan(addressEnd, 1), std::to_string(frame.command));
  print.line("byte count", all.subspan(addressEnd + 1, 1),
             std::to_string(frame.data.size()) + " data bytes");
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

  Printer print(out, host);
  const hart::Result<hostcomm::Data> request = hostcomm::encode(*layout->request, host);
  const std::string title = command->name + ": command " + std::to_string(command->number) +
                            ", transaction " + std::to_string(layout->transaction);

  if (!options.decodeHex) {
    if (!request) throw UsageError("cannot build the request: " + request.error().message);
    const hart::Frame frame{hart::FrameType::Request, addressFor(options, *command, host),
                            static_cast<std::uint8_t>(command->number), request->bytes};
    const hart::Bytes bytes = hart::encodeFrame(frame).value();
    out << title << ", request\n  " << hart::toHex(bytes) << "\n";
    printFrame(print, frame, bytes);
    print.data(*request, false);
    print.line("check byte", hart::ByteSpan(bytes).last(1), "");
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
  printFrame(print, *frame, unframed);
  if (frame->command != command->number) {
    err << "ddhost: the frame carries command " << int{frame->command} << ", not "
        << command->number << "\n";
    return kExitFailure;
  }
  if (frame->type == hart::FrameType::Request) {
    hart::Result<hostcomm::Data> data = hostcomm::decode(*layout->request, frame->data);
    if (!data) {
      err << "ddhost: " << data.error().message << "\n";
      return kExitFailure;
    }
    print.data(*data, false);
  } else {
    hart::Result<hostcomm::Reply> reply =
        hostcomm::decodeReply(*layout, frame->data, request ? *request : hostcomm::Data{});
    if (!reply) {
      err << "ddhost: " << reply.error().message << "\n";
      return kExitFailure;
    }
    if (reply->status.commError()) {
      print.line("status", hart::ByteSpan(frame->data).first(2),
                 "communication error: " + hart::describeCommError(reply->status.responseCode));
    } else {
      const std::string text = host.responseText(*command, reply->status.responseCode);
      print.data(reply->data, true);
      out << "  response: " << int{reply->status.responseCode} << " "
          << (text.empty() ? hart::describeResponseCode(reply->status.responseCode) : text) << "\n";
    }
  }
  print.line("check byte", hart::ByteSpan(unframed).last(1), "");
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
